#include "messages/html/text_passes.h"

#include "messages/html/markup.h"

namespace vemo::html {
namespace {

constexpr bool IsLineBreak(char16_t c) noexcept {
    return c == u'\n' || c == u'\r' || c == u'\f' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

bool StartsKeptEntity(StringView text) noexcept {
    constexpr StringView kKeptEntities[] = {u"&amp;", u"&gt;", u"&lt;", u"&quot;"};
    return std::ranges::any_of(kKeptEntities, [&](StringView entity) { return StartsWithNoCase(text, entity); });
}

void AppendEscaped(String& out, StringView text) {
    for (const char16_t c : text) {
        switch (c) {
            case u'&': out += u"&amp;"; break;
            case u'"': out += u"&quot;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            default: out += c;
        }
    }
}

String WithoutEmptyElements(StringView text, StringView name) {
    const String closingTag = u"</" + String(name) + u'>';
    String out;
    out.reserve(text.size());
    TagScanner scanner(text);
    while (const auto step = scanner.Next()) {
        out += step->text;
        if (LeadingName(step->tag) == name && scanner.Rest().starts_with(closingTag)) {
            scanner.Next();
        } else {
            ((out += u'<') += step->tag) += u'>';
        }
    }
    out += scanner.Rest();
    return out;
}

}  // namespace

String EscapeComments(StringView text) {
    constexpr StringView kOpen = u"<!--";
    constexpr StringView kClose = u"-->";
    String out;
    out.reserve(text.size());
    for (std::size_t open; (open = text.find(kOpen)) != StringView::npos;) {
        const std::size_t body = open + kOpen.size();
        const std::size_t close = text.find(kClose, body);
        if (close == StringView::npos) break;
        out += text.substr(0, body);
        AppendEscaped(out, text.substr(body, close - body));
        text.remove_prefix(close);
    }
    out += text;
    return out;
}

String RepairBrackets(StringView text) {
    String out;
    out.reserve(text.size());
    bool inTag = false;
    std::size_t afterLastTag = 0;
    const auto closeTag = [&] {
        out += u'>';
        afterLastTag = out.size();
        inTag = false;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'>') {
            if (inTag && (c == u'<' || IsLineBreak(c))) closeTag();
            inTag = inTag || c == u'<';
            out += c;
        } else if (i > 0 && !IsLineBreak(text[i - 1])) {
            if (!inTag) out.insert(afterLastTag, 1, u'<');
            closeTag();
        }
    }
    if (inTag) closeTag();
    return out;
}

String RemoveEmptyInlineElements(String text) {
    for (const StringView name : {u"a", u"b", u"em", u"i", u"strong"}) text = WithoutEmptyElements(text, name);
    return text;
}

String EscapeTextAndEntities(StringView text) {
    String out;
    out.reserve(text.size());
    bool inTag = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'<' || c == u'>') inTag = c == u'<';
        if ((c == u'&' && !StartsKeptEntity(text.substr(i))) || (c == u'"' && !inTag)) {
            AppendEscaped(out, text.substr(i, 1));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace vemo::html

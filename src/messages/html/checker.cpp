#include "messages/html/checker.h"

#include "messages/html/markup.h"

namespace vemo::html {
namespace {

/// White space to a browser. The vertical tab is none.
constexpr StringView kSpaces = u"\t\n\f\r ";

bool IsSeparator(char16_t c) noexcept { return c == u'/' || kSpaces.find(c) != StringView::npos; }

/// Takes one character from the front of a value, decoding the references that can spell a scheme or its colon.
char16_t TakeDecoded(StringView& value) noexcept {
    constexpr StringView kColon = u"&colon;";
    constexpr int kBeyondAscii = 0x80;
    char16_t decoded = value.front();
    std::size_t length = 1;
    if (value.starts_with(kColon)) {
        decoded = u':';
        length = kColon.size();
    } else if (value.starts_with(u"&#")) {
        const int base = StartsWithNoCase(value, u"&#x") ? 16 : 10;
        int code = 0;
        for (std::size_t i = base == 16 ? 3 : 2; i < value.size() && DigitValue(value[i], base) >= 0; ++i) {
            code = std::min(code * base + DigitValue(value[i], base), kBeyondAscii);
            decoded = static_cast<char16_t>(code);
            length = i + 1 + value.substr(i + 1).starts_with(u';');
        }
    }
    value.remove_prefix(length);
    return decoded;
}

bool IsCleanUrl(StringView value) {
    String upToColon;
    while (!value.empty() && !upToColon.ends_with(u':')) upToColon += TakeDecoded(value);
    return !HasForbiddenScheme(upToColon);
}

/// Takes the value that follows an "=". There is none when it is unclosed, missing, or cut by a stray character.
std::optional<StringView> TakeValue(StringView& rest) noexcept {
    if (!rest.empty() && IsQuote(rest.front())) {
        const std::size_t close = rest.find(rest.front(), 1);
        if (close == StringView::npos) return std::nullopt;
        const StringView value = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        return value;
    }
    const StringView value = rest.substr(0, rest.find_first_of(kSpaces));
    if (value.empty() || std::ranges::any_of(value, EndsUnquotedValue)) return std::nullopt;
    rest.remove_prefix(value.size());
    return value;
}

/// Reads attributes from left to right, as a browser does. Whatever else follows a name fails as a nameless attribute.
bool AreCleanAttributes(StringView rest, const Element& element) {
    while (!rest.empty()) {
        if (IsSeparator(rest.front())) {
            rest.remove_prefix(1);
            continue;
        }
        const StringView name = LeadingName(rest);
        if (!element.Allows(name)) return false;
        rest.remove_prefix(name.size());
        if (!rest.starts_with(u'=')) continue;
        rest.remove_prefix(1);
        const auto value = TakeValue(rest);
        if (!value || (IsUrlAttribute(name) && !IsCleanUrl(*value))) return false;
    }
    return true;
}

/// A browser ignores what follows the name of a closing tag, unless that lengthens the name, as in `</p-menu>`, or a
/// quote makes it read on beyond the ">".
bool IsCleanClosingRest(StringView rest) noexcept {
    return rest.empty() || (IsSeparator(rest.front()) && std::ranges::none_of(rest, IsQuote));
}

bool IsCleanTag(StringView tag, const AllowedElements& allowed) {
    for (StringView rest = tag; !rest.empty(); rest.remove_prefix(1)) {
        if (allowed.MayEndRawText(rest)) return false;
    }
    if (IsComment(tag)) return true;
    const bool closing = tag.starts_with(u'/');
    const StringView name = LeadingName(tag.substr(closing));
    const auto element = allowed.Find(name);
    if (!element) return false;
    const StringView rest = tag.substr(closing + name.size());
    return closing ? IsCleanClosingRest(rest) : AreCleanAttributes(rest, *element);
}

}  // namespace

bool IsClean(StringView text, const AllowedElements& allowed) {
    TagScanner scanner(text);
    while (const auto step = scanner.Next()) {
        if (!IsCleanTag(step->tag, allowed)) return false;
    }
    for (StringView rest = scanner.Rest(); !rest.empty(); rest.remove_prefix(1)) {
        if (StartsMarkup(rest)) return false;
    }
    return true;
}

}  // namespace vemo::html

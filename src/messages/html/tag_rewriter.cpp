/*
 * Rewrites a text so that the tags left in it are of allowed elements and have allowed attributes.
 * TagScanner cuts the text up; what lies between tags is copied as it is, and each tag is written
 * anew from its parsed pieces or dropped. Opened elements are counted by name, so that stray
 * closing tags can be left out and missing ones added at the end. The text and the allowed
 * elements are referred to by views, so both must outlive the walk.
 */
#include "messages/html/tag_rewriter.h"

#include <vector>

#include "hubkit/hash.h"
#include "messages/html/markup.h"
#include "messages/html/text_passes.h"

namespace vemo::html {
namespace {

/// The letters and digits with which a text ends.
StringView TrailingName(StringView text) noexcept {
    // Searches backwards, and base() turns the reverse position into the start of the name: "
    // width=5 src" gives "src".
    return {std::find_if_not(text.rbegin(), text.rend(), IsNameCharacter).base(), text.end()};
}

String SanitizeUrl(StringView value) {
    String url = EscapeTextAndEntities(value);
    // Whatever stands before the first colon is taken as a scheme ("/p?t=1:2" becomes "#:2"): pages cleaned before
    // must come out the same.
    if (HasForbiddenScheme(url)) url.replace(0, url.find(u':'), u"#");
    return url;
}

// Serves a single text: the output, the counts and the scratch list belong to one walk.
class TagRewriter {
public:
    explicit TagRewriter(const AllowedElements& allowed) noexcept : m_allowed(allowed) {}

    String Rewrite(StringView text) && {
        m_out.reserve(text.size());
        TagScanner scanner(text);
        while (const auto step = scanner.Next()) {
            m_out += step->text;
            SanitizeTag(step->tag);
        }
        // The tail comes before the added closing tags, since it still belongs to the elements
        // that are open.
        WriteTail(scanner.Rest());
        // Open elements are closed in the order of the table, not of their nesting: stored texts have that form.
        for (const auto* open : m_openCounts.InChainOrder()) {
            for (std::size_t i = 0; i < open->second; ++i) WriteClosingTag(open->first);
        }
        // A member is not moved from implicitly, so without std::move the whole output would be
        // copied.
        return std::move(m_out);
    }

private:
    void SanitizeTag(StringView tag) {
        if (IsComment(tag)) {
            ((m_out += u'<') += tag) += u'>';
            return;
        }
        const bool closing = tag.starts_with(u'/');
        const StringView name = LeadingName(tag.substr(closing));
        // An element that is not allowed loses its tags, but the text between them stays. An
        // opening tag has no slash in front, so its attributes start right after the name.
        if (const auto element = m_allowed.Find(name))
            closing ? Close(*element) : Open(*element, tag.substr(name.size()));
    }

    void Open(const Element& element, StringView rest) {
        // The final slash is taken as self-closing even after an unquoted value: "href=x/" leaves
        // the value "x".
        const bool slash = rest.ends_with(u'/');
        (m_out += u'<') += element.name;
        WriteAttributes(element, rest.substr(0, rest.size() - slash));
        // "br" is written as "<br />" with or without a slash, and "<span/>" as "<span />". "<b/>"
        // becomes "<b>" and is counted, because a container is opened in spite of the slash.
        if (!element.isContainer && (element.isVoid || slash)) {
            m_out += u" />";
        } else {
            m_out += u'>';
            const std::size_t* count = m_openCounts.Lookup(element.name);
            m_openCounts.SetAt(element.name, count ? *count + 1 : 1);
        }
    }

    void Close(const Element& element) {
        std::size_t* count = m_openCounts.Lookup(element.name);
        // A closing tag without an open partner is dropped. Only the number per name is compared,
        // not the nesting, so "<b><i></b></i>" passes in that order.
        if (element.isVoid || !count || *count == 0) return;
        --*count;
        WriteClosingTag(element.name);
    }

    void WriteClosingTag(StringView name) { ((m_out += u"</") += name) += u'>'; }

    /// The quoted attributes come first, then the unquoted ones that lie between them.
    void WriteAttributes(const Element& element, StringView rest) {
        m_unquotedParts.clear();
        // Looks for a name, an equals sign and a closed quoted value. In ` width=5 src="a.png"
        // alt=b` the first sign has no quote, so the search moves on; src is written, " width=5 "
        // is set aside and the search restarts at " alt=b". The result has the order src, width,
        // alt.
        for (std::size_t from = 0, equals; (equals = rest.find(u'=', from)) != StringView::npos;) {
            const StringView name = TrailingName(rest.substr(0, equals));
            const char16_t quote = equals + 1 < rest.size() ? rest[equals + 1] : u' ';
            const std::size_t close = !name.empty() && IsQuote(quote) ? rest.find(quote, equals + 2) : StringView::npos;
            from = equals + 1;
            // An equals sign that starts no quoted value stays in the remainder, where the
            // unquoted pass meets it again.
            if (close == StringView::npos) continue;
            WriteAttribute(element, name, rest.substr(equals + 2, close - equals - 2));
            m_unquotedParts.push_back(rest.substr(0, equals - name.size()));
            rest.remove_prefix(close + 1);
            from = 0;
        }
        for (const StringView part : m_unquotedParts) WriteUnquotedAttributes(element, part);
        WriteUnquotedAttributes(element, rest);
    }

    void WriteUnquotedAttributes(const Element& element, StringView part) {
        for (std::size_t equals; (equals = part.find(u'=')) != StringView::npos;) {
            const StringView name = TrailingName(part.substr(0, equals));
            part.remove_prefix(equals + 1);
            // The name must touch the equals sign: in "width = 5" a space comes between, so
            // nothing is written.
            if (name.empty()) continue;
            const StringView value(part.begin(), std::ranges::find_if(part, EndsUnquotedValue));
            // The value ends at white space or a quote. One that begins with a quote, as after an
            // unclosed `width="5`, is therefore empty and gets dropped.
            if (!value.empty()) WriteAttribute(element, name, value);
            part.remove_prefix(value.size());
        }
    }

    void WriteAttribute(const Element& element, StringView name, StringView value) {
        if (!element.Allows(name)) return;
        // Only URLs are inspected: the pages that hosts stored keep their styles as they were written.
        m_out += u' ';
        for (const char16_t c : name) m_out += ToLower(c);
        // The replaced URL is a temporary, which lives until WriteValue has returned.
        IsUrlAttribute(name) ? WriteValue(SanitizeUrl(value)) : WriteValue(value);
    }

    void WriteValue(StringView value) {
        m_out += u"=\"";
        for (; !value.empty(); value.remove_prefix(1)) {
            // Values are written in double quotes whatever enclosed them before, so a double quote
            // from a single-quoted value would end the attribute early.
            if (value.front() == u'"') {
                m_out += u"&quot;";
            } else if (m_allowed.MayEndRawText(value)) {
                m_out += u"&lt;";
            } else {
                m_out += value.front();
            }
        }
        m_out += u'"';
    }

    /// A tag that is never closed here would be closed by the page around the fragment.
    void WriteTail(StringView tail) {
        // "<b" at the end becomes "&lt;b", while the sign in "1 < 2" stays, since a space after it
        // starts no markup.
        for (; !tail.empty(); tail.remove_prefix(1)) StartsMarkup(tail) ? m_out += u"&lt;" : m_out += tail.front();
    }

    const AllowedElements& m_allowed;
    String m_out;
    // Keys are views of names in the fixed table or in m_allowed, not of the parsed text, so
    // differently cased tags share one count. An entry that falls to zero stays and adds no
    // closing tag.
    Hash<StringView, std::size_t> m_openCounts;
    // Kept as a member so that its memory is reused from tag to tag.
    std::vector<StringView> m_unquotedParts;
};

}  // namespace

String WalkTags(StringView text, const AllowedElements& allowed) { return TagRewriter(allowed).Rewrite(text); }

}  // namespace vemo::html

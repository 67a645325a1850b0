// How the sanitiser and the checker read a text. Every scan is linear, whatever the input.
#pragma once

#include <optional>

#include "platform/text/text.h"

namespace vemo::html {

/// Cuts a text into tags and what lies between them. A tag runs from a "<" to the next ">", quotes or not.
class TagScanner {
public:
    struct Step {
        StringView text;  ///< What came before the tag. It holds no "<".
        StringView tag;   ///< Without its brackets.
    };

    explicit TagScanner(StringView text) noexcept : m_rest(text) {}

    std::optional<Step> Next() noexcept {
        const std::size_t open = m_rest.find(u'<');
        const std::size_t close = m_rest.find(u'>', open);
        if (close == StringView::npos) return std::nullopt;
        const Step step{m_rest.substr(0, open), m_rest.substr(open + 1, close - open - 1)};
        m_rest.remove_prefix(close + 1);
        return step;
    }

    /// What has not been read. After the last tag it may hold a "<" that is never closed.
    StringView Rest() const noexcept { return m_rest; }

private:
    StringView m_rest;
};

constexpr bool IsNameCharacter(char16_t c) noexcept { return IsAsciiLetter(c) || IsDigit(c); }
constexpr bool IsQuote(char16_t c) noexcept { return c == u'"' || c == u'\''; }

/// A quote, or white space in the wide sense of Unicode.
constexpr bool EndsUnquotedValue(char16_t c) noexcept {
    constexpr StringView kWideSpaces = u"\u0085\u00A0\u1680\u2028\u2029\u202F\u205F\u3000";
    if (c < 0x80) return IsQuote(c) || IsAsciiSpace(c);
    return (c >= 0x2000 && c <= 0x200A) || kWideSpaces.find(c) != StringView::npos;
}

/// The letters and digits with which a text begins.
constexpr StringView LeadingName(StringView text) noexcept {
    return {text.begin(), std::ranges::find_if_not(text, IsNameCharacter)};
}

constexpr bool IsComment(StringView tag) noexcept { return tag.starts_with(u"!--") && tag.substr(3).ends_with(u"--"); }

/// Whether a browser would take the start of a text for the start of a tag or comment.
constexpr bool StartsMarkup(StringView text) noexcept {
    if (text.size() < 2 || text[0] != u'<') return false;
    return IsAsciiLetter(text[1]) || text[1] == u'/' || text[1] == u'!' || text[1] == u'?';
}

constexpr bool IsUrlAttribute(StringView name) noexcept {
    return EqualsNoCase(name, u"href") || EqualsNoCase(name, u"src");
}

/// Whatever comes before the first colon counts as a scheme, so that no way of spelling one can get past.
constexpr bool HasForbiddenScheme(StringView url) noexcept {
    const std::size_t colon = url.find(u':');
    if (colon == 0 || colon == StringView::npos) return false;
    const StringView scheme = url.substr(0, colon);
    return !EqualsNoCase(scheme, u"http") && !EqualsNoCase(scheme, u"https") && !EqualsNoCase(scheme, u"mailto");
}

}  // namespace vemo::html

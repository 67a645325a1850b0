#include "engines/vbscript/lexer.h"

#include <charconv>
#include <cmath>

namespace vemo::vbscript {
namespace {

using enum Token::Kind;

constexpr StringView kLineEnds = u"\r\n";
constexpr StringView kSigns[] = {u"<=", u">=", u"<>", u"(", u")", u",", u".",  u":", u"=",
                                 u"<",  u">",  u"+",  u"-", u"*", u"/", u"\\", u"^", u"&"};

bool IsWordUnit(char16_t c) noexcept { return IsAsciiLetter(c) || IsDigit(c) || c == u'_'; }

class Lexer {
public:
    Lexer(StringView code, std::size_t block) noexcept : m_rest(code), m_position{block} {}

    std::vector<Token> All() {
        std::vector<Token> tokens;
        do {
            SkipBlanks();
            tokens.push_back(Next());
        } while (tokens.back().kind != EndOfText);
        return tokens;
    }

private:
    char16_t Peek(std::size_t ahead = 0) const noexcept { return ahead < m_rest.size() ? m_rest[ahead] : u'\0'; }

    StringView Take(std::size_t count) noexcept {
        const StringView taken = m_rest.substr(0, count);
        m_rest.remove_prefix(taken.size());
        m_position.column += static_cast<LONG>(taken.size());
        return taken;
    }

    /// The length of the run of accepted units from `start` on, with `start` itself.
    template <class Accept>
    std::size_t RunEnd(std::size_t start, Accept accept) const noexcept {
        while (accept(Peek(start))) ++start;
        return start;
    }

    [[noreturn]] void Refuse(StringView description) const { throw ScriptError{String(description), m_position}; }

    bool TakeLineEnd() noexcept {
        if (Peek() != u'\r' && Peek() != u'\n') return false;
        Take(m_rest.starts_with(kLineEnds) ? 2 : 1);
        ++m_position.line;
        m_position.column = 0;
        return true;
    }

    void SkipBlanks() {
        Take(m_rest.find_first_not_of(u" \t"));
        while (Peek() == u'_') {
            Take(m_rest.find_first_not_of(u" \t", 1));
            if (!TakeLineEnd()) Refuse(u"Invalid character");
            Take(m_rest.find_first_not_of(u" \t"));
        }
        if (Peek() == u'\'' || (StartsWithNoCase(m_rest, u"rem") && !IsWordUnit(Peek(3))))
            Take(m_rest.find_first_of(kLineEnds));
    }

    Token Next() {
        const SourcePosition start = m_position;
        const char16_t c = Peek();
        if (m_rest.empty()) return {EndOfText, start};
        if (TakeLineEnd()) return {EndOfLine, start};
        if (c == u'[') return {Word, start, {}, String(Enclosed(u']'))};
        if (IsAsciiLetter(c)) {
            const StringView word = Take(RunEnd(0, IsWordUnit));
            return {Word, start, MakeLower(word), String(word)};
        }
        if (auto value = NextLiteral()) return {Literal, start, {}, {}, std::move(*value)};
        for (const StringView sign : kSigns) {
            if (m_rest.starts_with(sign)) return {Sign, start, String(Take(sign.size()))};
        }
        Refuse(u"Invalid character");
    }

    std::optional<Value> NextLiteral() {
        if (Peek() == u'"') return Text();
        if (Peek() == u'#') return DateLiteral();
        if (IsDigit(Peek()) || (Peek() == u'.' && IsDigit(Peek(1)))) return Number();
        return StartsWithNoCase(m_rest, u"&h") ? Hexadecimal() : std::nullopt;
    }

    /// What stands between the present unit and the next `close` of the line.
    StringView Enclosed(char16_t close) {
        const std::size_t end = m_rest.find_first_of(String(kLineEnds) + close, 1);
        if (Peek(end) != close) Refuse(close == u'"' ? u"Unterminated string constant" : u"Syntax error");
        return Take(end + 1).substr(1, end - 1);
    }

    Value Text() {
        String text(Enclosed(u'"'));
        while (Peek() == u'"') text.append(1, u'"').append(Enclosed(u'"'));
        return text;
    }

    Value DateLiteral() {
        Variant date;
        if (FAILED(date.ConvertFrom(Variant(Enclosed(u'#')), VT_DATE, LOCALE_ENGLISH_US))) Refuse(u"Syntax error");
        return Date{date.date};
    }

    Value Number() {
        const std::size_t wholeEnd = RunEnd(0, IsDigit);
        std::size_t end = Peek(wholeEnd) == u'.' ? RunEnd(wholeEnd + 1, IsDigit) : wholeEnd;
        const std::size_t exponent = end + (Peek(end + 1) == u'+' || Peek(end + 1) == u'-' ? 2 : 1);
        if (ToLower(Peek(end)) == u'e' && IsDigit(Peek(exponent))) end = RunEnd(exponent, IsDigit);

        const double number = AsDouble(m_rest.substr(0, end));
        if (std::isinf(number)) Refuse(u"Invalid number");
        Take(end);
        return end == wholeEnd && number <= INT32_MAX ? WholeValue(static_cast<LONG>(number), kMayBeInteger) : number;
    }

    /// Nothing when the "&" is the operator, before a name that starts with "h".
    std::optional<Value> Hexadecimal() {
        const std::string digits = ToUtf8(m_rest.substr(2, RunEnd(2, IsWordUnit) - 2));
        ULONG bits = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
        if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        Take(2 + digits.size());
        return bits <= UINT16_MAX ? Value(static_cast<SHORT>(bits)) : Value(static_cast<LONG>(bits));
    }

    StringView m_rest;
    SourcePosition m_position;
};

}  // namespace

std::vector<Token> Tokenize(StringView code, std::size_t block) { return Lexer(code, block).All(); }

}  // namespace vemo::vbscript

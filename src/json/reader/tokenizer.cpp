#include "json/reader/tokenizer.h"

#include "json/text/escaping.h"
#include "module/report_error.h"

namespace vemo::json {
namespace {

using enum ParseState;

constexpr StringView kStateNames[] = {u"Empty",
                                      u"startOfObject",
                                      u"startOfArray",
                                      u"inPropertyName",
                                      u"inPropertyNameDelimiter",
                                      u"inPropertyValue",
                                      u"inPropertyValueDelimiter",
                                      u"inArrayValue",
                                      u"inArrayValueDelimiter",
                                      u"endOfObject",
                                      u"endOfArray"};

constexpr StringView kCutText = u"Unexpected end of file";
constexpr StringView kChunkFailed = u"ReadChunk failed";
constexpr std::size_t kMostContext = 50;
constexpr char16_t kByteOrderMark = 0xFEFF;

constexpr bool EndsScalar(char16_t unit) noexcept {
    return unit == u',' || unit == u']' || unit == u'}' || IsWhiteSpace(unit);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Literal kLiterals[] = {{u"true", vemoJSONBoolean, 1},
                                 {u"false", vemoJSONBoolean, 0},
                                 {u"null", vemoJSONNull, kNaN},
                                 // A number, as the quoted "NaN" of our writer is: hosts read texts of older writers
                                 // with it bare.
                                 {u"NaN", vemoJSONNumber, kNaN}};

/// The literal in its usual spelling that `text` begins with, or null. The text ends in a zero unit, which no literal
/// holds: compared unit by unit, nothing beyond it is read.
const Literal* UsualLiteral(const char16_t* text) noexcept {
    for (const Literal& literal : kLiterals) {
        std::size_t at = 0;
        while (at < literal.text.size() && text[at] == literal.text[at]) ++at;
        if (at == literal.text.size() && EndsScalar(text[at])) return &literal;
    }
    return nullptr;
}

/// A lack of memory is no fault of the text, and keeps its code.
constexpr HRESULT AsParseFailure(HRESULT result) noexcept { return result == E_OUTOFMEMORY ? result : E_UNEXPECTED; }

}  // namespace

void Tokenizer::Clear() noexcept {
    std::vector<ParseState> open = std::move(m_at.open);
    open.clear();
    m_at = {};
    m_at.open = std::move(open);
    m_window.Clear();
}

HRESULT Tokenizer::Start(BSTR text, bool copy) {
    Clear();
    StringView units = View(text);
    const bool isEmpty = units.empty();
    if (units.starts_with(kByteOrderMark)) units.remove_prefix(1);
    copy ? m_window.Copy(units) : m_window.Borrow(units);
    return isEmpty ? S_FALSE : Read();
}

HRESULT Tokenizer::Start(IStream& stream) {
    const ComPtr<IStream> kept(&stream);  // The old window may be its only holder.
    Clear();
    const HRESULT result = m_window.Open(stream);
    if (result == S_FALSE) {
        m_at.pastEnd = true;
        return S_OK;
    }
    switch (m_window.LastFault()) {
        case TextWindow::Fault::UnknownEncoding:
            return ReportError(m_owner, result, u"Could not determine encoding", IJSONReader::kIID);
        case TextWindow::Fault::InvalidUtf8:
            return Fail(u"Input buffer is empty or contains invalid UTF8 characters.", result);
        default: return FAILED(result) ? result : Read();
    }
}

HRESULT Tokenizer::OpenContainer(ParseState start) {
    const ParseState state = m_at.state;
    if (state != Empty && state != StartOfArray && state != InPropertyNameDelimiter && state != InArrayValueDelimiter)
        return Fail(start == StartOfObject ? u"Unexpected '{'" : u"Unexpected '['");
    m_at.open.push_back(start);
    m_at.state = start;
    m_at.type = start == StartOfObject ? vemoJSONStartOfObject : vemoJSONStartOfArray;
    return S_OK;
}

inline void Tokenizer::LeaveValue() noexcept { m_at.state = m_at.open.empty() ? Empty : m_at.open.back(); }

inline HRESULT Tokenizer::CloseContainer(ParseState start) {
    const bool isObject = start == StartOfObject;
    const ParseState state = m_at.state;
    if (state == (isObject ? InPropertyValue : InArrayValue) || state == EndOfObject || state == EndOfArray)
        LeaveValue();
    if (m_at.state != start) return Fail(isObject ? u"Unexpected '}'" : u"Unexpected ']'");
    m_at.open.pop_back();
    m_at.state = isObject ? EndOfObject : EndOfArray;
    m_at.type = isObject ? vemoJSONEndOfObject : vemoJSONEndOfArray;
    return S_OK;
}

inline bool Tokenizer::TakeComma() noexcept {
    const ParseState state = m_at.state;
    if (state != InPropertyValue && state != InArrayValue && state != EndOfObject && state != EndOfArray) return false;
    LeaveValue();
    if (m_at.state == Empty) return false;
    m_at.state = m_at.state == StartOfObject ? InPropertyValueDelimiter : InArrayValueDelimiter;
    return true;
}

inline bool Tokenizer::EnterValue() noexcept {
    const ParseState state = m_at.state;
    if (state != InPropertyNameDelimiter && state != StartOfArray && state != InArrayValueDelimiter) return false;
    m_at.state = state == InPropertyNameDelimiter ? InPropertyValue : InArrayValue;
    return true;
}

inline HRESULT Tokenizer::ScanScalar(bool skip) {
    // No scalar at the top level: hosts rely on a document being an object or an array.
    if (!EnterValue()) return Fail(u"Expected to find comma, colon or start of array");
    const char16_t* const text = m_window.Data() + m_at.start;
    if (skip) return ScanAnyScalar(skip);
    if (!IsDigit(*text) && *text != u'-') {
        const Literal* const literal = UsualLiteral(text);
        if (!literal) return ScanAnyScalar(skip);
        m_at.end = m_at.start + literal->text.size();
        TakeLiteral(*literal);
        return S_OK;
    }
    const char16_t* const end = ParseShortNumber(text, m_window.Data() + m_window.Size(), m_at.number);
    if (!end || !EndsScalar(*end)) return ScanAnyScalar(skip);
    m_at.end = end - m_window.Data();
    m_at.type = vemoJSONNumber;
    return S_OK;
}

HRESULT Tokenizer::Advance(bool skip) {
    if (m_at.pastEnd) return Fail(u"Attempted to read past the end of input data");
    if (m_at.start >= m_window.Size()) return m_window.IsComplete() ? EndOfInput() : Fail(kCutText);
    return NextToken(skip);
}

// Every call in here ends the scan, so that the units between tokens cost no saving of registers.
inline HRESULT Tokenizer::NextToken(bool skip) {
    for (;;) {
        m_at.start = m_at.end++;
        switch (const char16_t unit = m_window.Data()[m_at.start]) {
            case u'{': return OpenContainer(StartOfObject);
            case u'[': return OpenContainer(StartOfArray);
            case u'}': return CloseContainer(StartOfObject);
            case u']': return CloseContainer(StartOfArray);
            case u'"':
            // Single quotes too: scripts that hosts hand over write their strings so.
            case u'\'': return ScanString(unit);
            case u',':
                if (!TakeComma()) return Fail(u"Unexpected ','");
                break;
            case u':':
                if (m_at.state != InPropertyName) return Fail(u"Unexpected ':'");
                m_at.state = InPropertyNameDelimiter;
                break;
            case 0: return AtZeroUnit(skip);
            default:
                if (!IsWhiteSpace(unit)) return ScanScalar(skip);
        }
    }
}

HRESULT Tokenizer::AtZeroUnit(bool skip) {
    if (m_at.start < m_window.Size()) {
        // Text may be padded with zero units, but only after the document.
        if (!m_at.open.empty()) return Fail(kCutText);
        m_at.start = m_at.end = m_window.Size();
        return S_OK;
    }
    m_at.end = m_at.start;
    if (m_window.IsComplete()) return EndOfInput();
    if (const HRESULT result = Refill(); FAILED(result)) return Fail(kChunkFailed, AsParseFailure(result));
    return NextToken(skip);  // Once for each chunk that a token or a gap between tokens spans.
}

HRESULT Tokenizer::ScanString(char16_t quote) {
    if (m_at.state == StartOfObject || m_at.state == InPropertyValueDelimiter) {
        m_at.state = InPropertyName;
    } else if (!EnterValue()) {
        return Fail(u"Unexpected single or double quote");
    }

    m_at.hasEscapes = false;
    return ScanStringOn(quote);
}

// As in the scan between tokens, every call ends the string's scan.
inline HRESULT Tokenizer::ScanStringOn(char16_t quote) {
    for (;;) {
        const char16_t* const text = m_window.Data();
        const std::size_t size = m_window.Size();
        m_at.end = FindQuoteOrBackslash(text + m_at.end, text + size, quote) - text;
        // Both a closing quote and a backslash need a unit after them.
        if (m_at.end + 1 >= size) return StringRunsOut(quote);
        if (text[m_at.end++] == quote) break;
        m_at.hasEscapes = true;
        ++m_at.end;
    }
    m_at.type = vemoJSONString;
    return S_OK;
}

HRESULT Tokenizer::StringRunsOut(char16_t quote) {
    if (m_window.IsComplete()) {
        const bool closed = m_window.Data()[std::exchange(m_at.end, m_window.Size())] == quote;
        return Fail(closed ? kCutText : u"Unexpected end of file while looking for closing single or double quote");
    }
    if (const HRESULT result = Refill(); FAILED(result)) return Fail(kChunkFailed, AsParseFailure(result));
    return ScanStringOn(quote);  // Once for each chunk that the string spans.
}

HRESULT Tokenizer::ScanAnyScalar(bool skip) {
    for (;;) {
        const char16_t* const text = m_window.Data();
        m_at.end =
            std::find_if(text + m_at.end, text + m_window.Size(), [](char16_t unit) { return EndsScalar(unit); }) -
            text;
        if (m_at.end < m_window.Size()) return skip ? S_OK : ClassifyScalar();
        if (m_window.IsComplete()) return Fail(kCutText);
        if (const HRESULT result = Refill(); FAILED(result)) return Fail(kChunkFailed, result);
    }
}

void Tokenizer::TakeLiteral(const Literal& literal) noexcept {
    m_at.type = literal.type;
    m_at.number = {.value = literal.value, .form = ParsedNumber::Form::NotANumber};
}

HRESULT Tokenizer::ClassifyScalar() {
    const StringView text = Text();
    if (const StringView digits = text.substr(text[0] == u'-'); !digits.empty() && IsDigit(digits[0])) {
        const HRESULT result = ParseNumber(text, m_at.number);
        if (FAILED(result)) return Fail(u"invalid double value", AsParseFailure(result));
        m_at.type = vemoJSONNumber;
        return S_OK;
    }
    // In any case: hosts read texts that older writers gave, with "True" and "NULL" in them.
    for (const Literal& literal : kLiterals) {
        if (!EqualsNoCase(text, literal.text)) continue;
        TakeLiteral(literal);
        return S_OK;
    }
    return Fail(u"Unrecognized token type");
}

/// Keeps the token in progress, and nothing before it.
HRESULT Tokenizer::Refill() {
    m_at.end -= m_at.start;
    return m_window.Refill(std::exchange(m_at.start, 0));
}

/// A document that stops inside a container is cut, not ended.
HRESULT Tokenizer::EndOfInput() {
    if (!m_at.open.empty()) return Fail(kCutText);
    m_at.pastEnd = true;
    m_at.type = vemoJSONNoToken;
    m_at.number = {};
    return S_FALSE;
}

StringView Tokenizer::UnescapedContent() {
    const StringView text = Text();
    if (text.size() < 2) return {};  // After a failure the type may be that of an earlier token.
    const StringView body = text.substr(1, text.size() - 2);
    return m_at.hasEscapes ? UnescapeJSONString(body, m_unescaped) : body;
}

HRESULT Tokenizer::RefuseName() const {
    // No empty name: hosts look members up by name, and an empty one has never been found.
    return Fail(m_at.state != InPropertyName ? u"Expected property name" : u"GetToken failed");
}

HRESULT Tokenizer::MoveTo(Position position) noexcept {
    if (position.end > m_window.Size()) return E_INVALIDARG;
    m_at = std::move(position);
    return S_OK;
}

HRESULT Tokenizer::Fail(StringView fault, HRESULT result) const {
    const char16_t* const text = m_window.Data();
    std::size_t from = m_at.start > 0 ? m_at.start - 1 : 0;
    while (from > 0 && IsWhiteSpace(text[from])) --from;

    String description(fault);
    description.append(u"; state : ").append(kStateNames[static_cast<int>(m_at.state)]).append(u"; buffer : ");
    description.append(text + from, std::min(m_window.Size() - m_at.start, kMostContext));
    return ReportError(m_owner, result, description, IJSONReader::kIID);
}

}  // namespace vemo::json

#include "json/writer/emitter.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include "hubkit/js_time.h"
#include "hubkit/stream_io.h"
#include "json/text/double_text.h"
#include "json/text/escaping.h"
#include "json/type_mapper.h"
#include "vemo/json.h"

namespace vemo::json {
namespace {

/// Takes the next piece of a text, so that the room set aside for it stays small. A surrogate pair stays together.
StringView TakePiece(StringView& text) noexcept {
    constexpr std::size_t kPieceSize = 4096;
    const bool splitsPair = text.size() > kPieceSize && IsHighSurrogate(text[kPieceSize - 1]);
    const StringView piece = text.substr(0, kPieceSize - splitsPair);
    text.remove_prefix(piece.size());
    return piece;
}

}  // namespace

void Emitter::Reset() noexcept {
    m_inside = Container::None;
    m_outer.clear();
    m_needsComma = false;
    m_formatted = false;
    m_indent = kDefaultIndent;
}

void Emitter::BreakLine() {
    const std::size_t spaces = m_indent * m_outer.size();
    m_out.Append('\n');
    m_out.EndAt(std::fill_n(m_out.Room(spaces), spaces, ' '));
}

void Emitter::AppendQuoted(StringView text) {
    m_out.Append('"');
    while (!text.empty()) {
        const StringView piece = TakePiece(text);
        m_out.EndAt(EscapeJSONString(piece, m_out.Room(piece.size() * kMostBytesPerEscapedUnit)));
    }
    m_out.Append('"');
}

void Emitter::AppendRaw(StringView text) {
    while (!text.empty()) {
        const StringView piece = TakePiece(text);
        m_out.EndAt(EncodeUtf8(piece, m_out.Room(piece.size() * 3)));
    }
}

/// Writes what comes before a member's or an element's value.
inline HRESULT Emitter::BeginItem(const Name& name) {
    // No empty name, as our reader takes none: hosts read back every text that we write.
    if (name && name->empty()) return E_INVALIDARG;
    RETURN_IF_FAILED(m_out.FlushIfFull());
    if (std::exchange(m_needsComma, true)) m_out.Append(',');
    if (m_formatted) BreakLine();
    if (name) {
        AppendQuoted(*name);
        // Spaced on both sides: hosts compare formatted texts with those that older writers gave.
        m_formatted ? m_out.Append(" : ") : m_out.Append(':');
    }
    return S_OK;
}

inline HRESULT Emitter::BeginValue(const Name& name) {
    // No scalar at the top level: readers of our texts rely on each one opening with a bracket.
    return m_inside == (name ? Container::Object : Container::Array) ? BeginItem(name) : E_INVALIDARG;
}

HRESULT Emitter::Start(const Name& name, Container container) {
    if (name.has_value() != (m_inside == Container::Object)) return E_UNEXPECTED;
    // Top-level values follow each other with no comma: hosts that stream records write one document each.
    if (m_inside != Container::None) RETURN_IF_FAILED(BeginItem(name));
    m_out.Append(container == Container::Object ? '{' : '[');
    m_outer.push_back(m_inside);
    m_inside = container;
    m_needsComma = false;
    return S_OK;
}

HRESULT Emitter::End(Container container) {
    if (m_inside != container) return E_UNEXPECTED;
    m_inside = m_outer.back();
    m_outer.pop_back();
    m_needsComma = true;
    // Also after an empty container, which takes two lines: hosts compare formatted texts with older writers' ones.
    if (m_formatted) BreakLine();
    m_out.Append(container == Container::Object ? '}' : ']');
    return S_OK;
}

HRESULT Emitter::Bare(const Name& name, std::string_view bytes) {
    RETURN_IF_FAILED(BeginValue(name));
    m_out.Append(bytes);
    return S_OK;
}

/// Unchecked, and empty for a null text: hosts write pieces of JSON they made, a name now and its value later.
HRESULT Emitter::Raw(const Name& name, StringView text) {
    RETURN_IF_FAILED(BeginValue(name));
    AppendRaw(text);
    return S_OK;
}

HRESULT Emitter::Stream(const Name& name, IStream& stream) {
    std::string bytes;
    RETURN_IF_FAILED(Rewind(stream));
    RETURN_IF_FAILED(ReadToEnd(stream, bytes));
    return bytes.empty() ? S_FALSE : Bare(name, bytes);
}

HRESULT Emitter::Text(const Name& name, StringView text) {
    RETURN_IF_FAILED(BeginValue(name));
    AppendQuoted(text);
    return S_OK;
}

template <class Format>
HRESULT Emitter::Number(const Name& name, Format format) {
    RETURN_IF_FAILED(BeginValue(name));
    m_out.EndAt(format(m_out.Room(kNumberTextRoom)));
    return S_OK;
}

/// JSON has neither NaN nor infinities. A negative zero needs its point, or readers take it for the integer 0.
/// The quoted "NaN" and the largest double stay: the hosts' own readers take both back as what was written.
template <class Format>
HRESULT Emitter::Real(const Name& name, double value, Format format) {
    if (std::isnan(value)) return Bare(name, "\"NaN\"");
    if (value == 0 && std::signbit(value)) return Bare(name, "-0.0");
    return Number(name, [&](char* out) { return format(std::clamp(value, -DBL_MAX, DBL_MAX), out); });
}

HRESULT Emitter::Signed(const Name& name, LONGLONG value) {
    return Number(name, [&](char* out) { return std::to_chars(out, out + kNumberTextRoom, value).ptr; });
}

HRESULT Emitter::Unsigned(const Name& name, ULONGLONG value) {
    return Number(name, [&](char* out) { return std::to_chars(out, out + kNumberTextRoom, value).ptr; });
}

HRESULT Emitter::Float(const Name& name, float value) { return Real(name, value, AppendFloat); }

HRESULT Emitter::Double(const Name& name, double value) {
    return m_maxDecimals <= kMostDecimals ? Rounded(name, value, m_maxDecimals) : Real(name, value, AppendDouble);
}

HRESULT Emitter::Rounded(const Name& name, double value, LONG decimals) {
    if (decimals < 0 || decimals > kMostDecimals) return Double(name, value);
    // The limit binds members only: callers that write coordinates rely on an element keeping its decimals.
    if (name) decimals = std::min<LONG>(decimals, m_maxDecimals);
    return Real(name, value, [=](double finite, char* out) { return FormatDouble(finite, decimals, out); });
}

HRESULT Emitter::Date(const Name& name, DATE value, bool asText) {
    if (!asText) {
        return Real(name, ConvertToJStime(value), [](double milliseconds, char* out) {
            return std::to_chars(out, out + kNumberTextRoom, milliseconds, std::chars_format::general, 17).ptr;
        });
    }
    BString text;
    RETURN_IF_FAILED(CallTypeMapper(&IXMLTypeMapper::DateToString, value, text.put()));
    return Text(name, text.view());
}

HRESULT Emitter::Bytes(const Name& name, SAFEARRAY* bytes) {
    // With the type mapper's line breaks: hosts decode the text with that mapper, which passes over them.
    BString text;
    RETURN_IF_FAILED(CallTypeMapper(&IXMLTypeMapper::BinaryToString, &bytes, text.put()));
    return Text(name, text.view());
}

HRESULT Emitter::Nested(const Name& name, IUnknown* object) {
    BString text;
    HRESULT result = E_INVALIDARG;
    if (const auto members = Query<IJSONObject>(object)) {
        result = members->ToJSONString(nullptr, text.put());
    } else if (const auto elements = Query<IJSONArray>(object)) {
        result = elements->ToJSONString(nullptr, text.put());
    }
    if (FAILED(result)) return result == E_OUTOFMEMORY ? result : E_INVALIDARG;
    return Raw(name, text.view());
}

HRESULT Emitter::Value(const Name& name, const VARIANT& value) {
    switch (value.vt) {
        case VT_EMPTY:
        case VT_NULL: return Bare(name, "null");
        case VT_BOOL: return Bare(name, value.boolVal ? "true" : "false");
        case VT_UI1: return Signed(name, value.bVal);
        case VT_I2: return Signed(name, value.iVal);
        case VT_I4: return Signed(name, value.lVal);
        case VT_I8: return Signed(name, value.llVal);
        case VT_R4: return Float(name, value.fltVal);
        case VT_R8: return Double(name, value.dblVal);
        case VT_DATE: return Date(name, value.date, kDateAsNumber);
        case VT_BSTR: return Text(name, View(value.bstrVal));
        case VT_UNKNOWN: return Nested(name, value.punkVal);
        case VT_ARRAY | VT_UI1: return Bytes(name, value.parray);
        default: return E_INVALIDARG;
    }
}

}  // namespace vemo::json

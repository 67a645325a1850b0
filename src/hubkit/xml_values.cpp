#include "hubkit/xml_values.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "hubkit/base64.h"
#include "hubkit/datetime_helper.h"
#include "hubkit/safe_array.h"

namespace vemo {
namespace {

constexpr int kDoubleDigits = 17;
constexpr auto kFloatNaN = std::bit_cast<float>(0x7FC00000U);
// Its lowest bit set, as older readers gave it: hosts compare the values that they read bit for bit.
constexpr auto kDoubleNaN = std::bit_cast<double>(0x7FF8000000000001ULL);

char* Put(std::string_view text, char* out) noexcept { return std::ranges::copy(text, out).out; }

template <class Real>
char* FormatReal(Real value, char* out, char* end) noexcept {
    if (std::isnan(value)) return Put("NaN", out);
    if (std::isinf(value)) return Put(value > 0 ? "INF" : "-INF", out);
    if constexpr (std::is_same_v<Real, double>) {
        return std::to_chars(out, end, value, std::chars_format::general, kDoubleDigits).ptr;
    } else {
        // The shortest text that reads back to the same single, with at most nine digits.
        char* last = std::to_chars(out, end, value).ptr;
        std::replace(out, last, 'e', 'E');
        return last;
    }
}

/// `separator`, then `value` in at least `width` digits.
char* PutField(char separator, WORD value, std::ptrdiff_t width, char* out) noexcept {
    if (separator) *out++ = separator;
    std::array<char, 8> digits;
    char* const last = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out = std::fill_n(out, std::max<std::ptrdiff_t>(0, width - (last - digits.data())), '0');
    return std::copy(digits.data(), last, out);
}

/// Null for a date that has no text.
char* FormatDate(DATE date, char* out) noexcept {
    const auto fields = DatetimeHelper::FromOADate(date);
    if (!fields) return nullptr;
    const SYSTEMTIME& time = *fields;
    out = PutField(0, time.wYear, 4, out);
    out = PutField('-', time.wMonth, 2, out);
    out = PutField('-', time.wDay, 2, out);
    out = PutField('T', time.wHour, 2, out);
    out = PutField(':', time.wMinute, 2, out);
    out = PutField(':', time.wSecond, 2, out);
    return time.wMilliseconds > 0 ? PutField('.', time.wMilliseconds, 3, out) : out;
}

/// The short way for a number as we write it. Whatever else a text may hold is left to `Convert`.
template <class T>
bool ParsePlain(StringView text, T& number) noexcept {
    std::array<char, 32> narrow;
    if (text.empty() || text.size() > narrow.size() || !IsDigit(text.back())) return false;
    char* end = std::ranges::transform(text, narrow.data(), [](char16_t c) { return c < 0x80 ? char(c) : '?'; }).out;
    const auto [stop, error] = std::from_chars(narrow.data(), end, number);
    return error == std::errc() && stop == end;
}

HRESULT Convert(StringView text, VARTYPE type, Variant& value) {
    return value.ConvertFrom(Variant(text), type, LOCALE_ENGLISH_US);
}

template <class T>
HRESULT Assign(Variant& value, VARTYPE type, T bits) noexcept {
    value = Variant(type, bits);
    return S_OK;
}

template <class T>
HRESULT ParseNumber(StringView text, VARTYPE type, Variant& value) {
    T number{};
    return ParsePlain(text, number) ? Assign(value, type, number) : Convert(text, type, value);
}

template <class T>
HRESULT ParseReal(StringView text, VARTYPE type, T notANumber, Variant& value) {
    constexpr T kInfinity = std::numeric_limits<T>::infinity();
    if (text == u"NaN") return Assign(value, type, notANumber);
    if (text == u"INF" || text == u"1.#INF") return Assign(value, type, kInfinity);
    if (text == u"-INF" || text == u"-1.#INF") return Assign(value, type, -kInfinity);
    const HRESULT result = ParseNumber<T>(text, type, value);
    return FAILED(result) && result != E_OUTOFMEMORY ? E_INVALIDARG : result;
}

// XML Schema collapses the blanks around every value but a string. Other texts are no Boolean, "True" neither.
HRESULT ParseBoolean(StringView text, Variant& value) noexcept {
    constexpr StringView kBlanks = u" \t\r\n";
    const std::size_t start = text.find_first_not_of(kBlanks);
    text = start == text.npos ? StringView() : text.substr(start, text.find_last_not_of(kBlanks) + 1 - start);
    if (text == u"true" || text == u"1") return Assign(value, VT_BOOL, VARIANT_TRUE);
    if (text == u"false" || text == u"0") return Assign(value, VT_BOOL, VARIANT_FALSE);
    return DISP_E_TYPEMISMATCH;
}

// The leading digits only ("12abc" is 12, "abc" is 0): documents of older writers hold such bytes.
HRESULT ParseByte(StringView text, Variant& value) noexcept {
    const LONG number = AsLong(text);
    return std::in_range<BYTE>(number) ? Assign(value, VT_UI1, BYTE(number)) : E_INVALIDARG;
}

HRESULT ParseDate(StringView text, Variant& value) {
    // Lifts a fraction that falls just short of its millisecond, so that each of a minute's 60,000 reads back.
    constexpr double kNudge = 5.787037037037037e-9;
    if (text.size() < 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' ||
        text[16] != u':') {
        return E_INVALIDARG;
    }
    // A zone that follows is passed over: hosts' documents hold local times, whatever suffix older writers gave them.
    const double seconds = AsDouble(text.substr(17));
    if (!(seconds >= 0 && seconds < 60)) return E_INVALIDARG;
    const auto milliseconds = std::min<WORD>(WORD((seconds - std::floor(seconds) + kNudge) * 1000), 999);

    const auto field = [&](std::size_t position) {
        const LONG number = AsLong(text.substr(position));
        return std::in_range<WORD>(number) ? WORD(number) : WORD(UINT16_MAX);
    };
    const auto date =
        DatetimeHelper::ToOADate({field(0), field(5), 0, field(8), field(11), field(14), WORD(seconds), milliseconds});
    return date ? Assign(value, VT_DATE, *date) : E_INVALIDARG;
}

// Whatever is no digit is passed over: hosts decode texts with line breaks and padding of every kind.
HRESULT ParseBytes(StringView text, Variant& value) noexcept {
    Variant bytes;
    RETURN_IF_FAILED(SafeArray::ToVariant(VT_UI1, nullptr, Base64DecodedSize(text), &bytes));
    Base64Decode(text, static_cast<char*>(bytes.parray->pvData));
    value = std::move(bytes);
    return S_OK;
}

}  // namespace

HRESULT XmlScalarText::Format(const VARIANT& value) noexcept {
    char* const out = m_text.data();
    char* const end = out + m_text.size();
    char* last = nullptr;
    switch (value.vt) {
        case VT_BOOL: last = Put(value.boolVal ? "true" : "false", out); break;
        case VT_UI1: last = std::to_chars(out, end, value.bVal).ptr; break;
        case VT_I2: last = std::to_chars(out, end, value.iVal).ptr; break;
        case VT_UI2: last = std::to_chars(out, end, value.uiVal).ptr; break;
        case VT_I4: last = std::to_chars(out, end, value.lVal).ptr; break;
        case VT_UI4: last = std::to_chars(out, end, value.ulVal).ptr; break;
        case VT_I8: last = std::to_chars(out, end, value.llVal).ptr; break;
        case VT_R4: last = FormatReal(value.fltVal, out, end); break;
        case VT_R8: last = FormatReal(value.dblVal, out, end); break;
        case VT_DATE: last = FormatDate(value.date, out); break;
        default: break;
    }
    m_length = last ? last - out : 0;
    return last ? S_OK : E_INVALIDARG;
}

HRESULT XmlScalarText::CopyTo(BSTR* text) const noexcept {
    std::array<char16_t, sizeof m_text> wide;
    std::ranges::copy(view(), wide.data());
    return CopyOut({wide.data(), m_length}, text);
}

HRESULT ParseXmlValue(StringView text, VARTYPE type, Variant& value) noexcept try {
    switch (type) {
        case VT_BOOL: return ParseBoolean(text, value);
        case VT_UI1: return ParseByte(text, value);
        case VT_I2: return ParseNumber<SHORT>(text, type, value);
        case VT_UI2: return ParseNumber<USHORT>(text, type, value);
        case VT_I4: return ParseNumber<LONG>(text, type, value);
        case VT_UI4: return ParseNumber<ULONG>(text, type, value);
        case VT_I8: return ParseNumber<LONGLONG>(text, type, value);
        case VT_R4: return ParseReal(text, type, kFloatNaN, value);
        case VT_R8: return ParseReal(text, type, kDoubleNaN, value);
        case VT_DATE: return ParseDate(text, value);
        case VT_BSTR: return Assign(value, type, BString(text).detach());
        case kByteArrayType: return ParseBytes(text, value);
        default: return E_INVALIDARG;
    }
}
CATCH_RETURN

std::string_view XmlBytesOf(const SAFEARRAY* array) noexcept {
    if (!array || !array->pvData) return {};
    return {static_cast<const char*>(array->pvData), std::size_t{array->cbElements} * array->rgsabound[0].cElements};
}

}  // namespace vemo

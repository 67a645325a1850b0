/*
 * Converts between VARIANTs and compact values in both directions. VariantToValue sends non-null
 * objects to ObjectToValue and the rest to PlainToValue; ValueToVariant creates COM objects for
 * bytes and offset dates and leaves the other kinds to PlainToVariant. Dates become whole
 * milliseconds on a linear axis, and upper-case GUID text becomes a GUID in text byte order.
 * Several types merge on the way in, so a round trip can change the VARTYPE.
 */
#include "collections/vector/value_conversions.h"

#include <bit>
#include <cmath>

#include "hubkit/stream_io.h"
#include "vemo/time.h"

namespace vemo {

using namespace ZELB;

namespace {

constexpr LONGLONG kMillisecondsPerDay = 86'400'000;
constexpr double kHalfMillisecondInDays = 5.787037037037037e-9;

/// To the nearest millisecond on a linear axis. The fraction of a negative date counts forward from its midnight.
LONGLONG OleDateToMilliseconds(DATE date) noexcept {
    constexpr double kDay = kMillisecondsPerDay;
    const double rounded = date >= 0 ? date + kHalfMillisecondInDays : date - kHalfMillisecondInDays;
    // Written as a negated "less than" so that NaN, which fails every comparison, also ends as
    // kNoDate. It also keeps the casts below within the range of LONGLONG.
    if (!(std::abs(rounded * kDay) < 0x1p63)) return kNoDate;
    const double days = std::trunc(rounded);
    // Rounding has carried a negative date over its next midnight. For -1.999999999, the last
    // moment of day -1, `rounded` passes -2, but the nearest midnight is that of day 0, so the
    // result is (-1 + 1) days = 0. Without this line it would be day -2.
    if (date < 0 && days != std::trunc(date)) return (static_cast<LONGLONG>(date) + 1) * kMillisecondsPerDay;

    const auto fraction = static_cast<LONGLONG>(rounded * kDay - days * kDay);
    const LONGLONG midnight = static_cast<LONGLONG>(days) * kMillisecondsPerDay;
    LONGLONG time = 0;
    // For -1.25 the midnight is -86,400,000 and `fraction` is -21,600,000; negating it gives
    // -64,800,000, which is 06:00 on day -1.
    return __builtin_add_overflow(midnight, rounded >= 0 ? fraction : -fraction, &time) ? kNoDate : time;
}

DATE MillisecondsToOleDate(LONGLONG time) noexcept {
    if (time == kNoDate) return std::nan("");
    const double days = static_cast<double>(time) / kMillisecondsPerDay;
    // Floor, not truncation, finds the midnight before a negative time: -64,800,000 is -0.75 days,
    // so `whole` is -1, `fraction` is 0.25 and the result is -1.25.
    const double whole = std::floor(days);
    const double fraction = (days * 1000 - whole * 1000) / 1000;  // Stored dates have this rounding.
    return time >= 0 ? whole + fraction : whole - fraction;
}

// Swapping twice restores the GUID, so both directions use this one function. Data4 is an array of
// bytes and has no byte order to change.
GUID WithSwappedFields(GUID guid) noexcept {
    guid.Data1 = __builtin_bswap32(guid.Data1);
    guid.Data2 = __builtin_bswap16(guid.Data2);
    guid.Data3 = __builtin_bswap16(guid.Data3);
    return guid;
}

/// Only a text that comes back the same becomes a GUID: readers of saved vectors find lower-case text as they stored
/// it.
Value TextToValue(StringView text) {
    // Text that does not parse falls back to GUID_NULL, so it shares a path with the text of the
    // null GUID itself: both stay text.
    const GUID guid = ParseGuid(text).value_or(GUID_NULL);
    const bool isGuid = guid != GUID_NULL && std::ranges::all_of(text, [](char16_t c) { return ToUpper(c) == c; });
    return isGuid ? Value(ToTextOrder(guid)) : Value::OfText(ToUtf8(text));
}

HRESULT ObjectToValue(IUnknown& object, Value& value) {
    // A blob or a timestamp is stored by its content, and the object itself is not kept. Any other
    // object is stored as its interface pointer.
    if (const auto blob = Query<IMemoryBlobStream>(&object)) {
        value = Value::OfBytes(BytesOf(*blob));
    } else if (const auto timestamp = Query<ITimestampOffset>(&object)) {
        DATE time = 0;
        SHORT offset = 0;
        RETURN_IF_FAILED(timestamp->get_Timestamp(&time));
        RETURN_IF_FAILED(timestamp->get_OffsetInMinutes(&offset));
        value = Value(DateOffset{OleDateToMilliseconds(time), offset});
    } else {
        value = Value(&object);
    }
    return S_OK;
}

Value PlainToValue(const VARIANT& variant) {
    switch (variant.vt) {
        case VT_EMPTY: return {};
        case VT_NULL: return Value(KindNull);
        // Widened to 16 bits with its sign, so -5 stays -5, but nothing records that it was a
        // VT_I1.
        case VT_I1: return Value(KindInt16, SHORT{variant.cVal});
        case VT_I2:
        case VT_BOOL: return Value(KindInt16, variant.iVal);  // Saved vectors hold a switch as the number -1 or 0.
        case VT_I4:
        case VT_INT: return Value(KindInt32, variant.lVal);
        case VT_I8: return Value(KindInt64, variant.llVal);
        case VT_R4: return Value(KindFloat, variant.fltVal);
        case VT_R8: return Value(KindDouble, variant.dblVal);
        case VT_DATE: return Value(KindDate, OleDateToMilliseconds(variant.date));
        case VT_BSTR: return TextToValue(View(variant.bstrVal));
        // Unsigned, currency, decimal and dispatch values were never kept; stored vectors hold them as errors.
        default: return Value(KindError);
    }
}

BString Utf8ToBstr(std::string_view text) {
    // The message, misspelling and all, is the one the family's libraries have always thrown; hosts see E_OUTOFMEMORY.
    if (text.size() > INT32_MAX) throw std::length_error("Input string is larget than the maximum size of BSTR!");
    return BString(ToUtf16(text));
}

HRESULT BytesToVariant(std::string_view bytes, Variant& variant) noexcept {
    ComPtr<IMemoryBlobStream> blob;
    RETURN_IF_FAILED(CreateBlobStream(bytes, blob));
    variant = Variant(blob.get());
    return S_OK;
}

HRESULT DateOffsetToVariant(const DateOffset& date, Variant& variant) noexcept {
    ComPtr<ITimestampOffset> timestamp;
    RETURN_IF_FAILED(CreateInstanceAs(timestamp, CLSID_TimestampOffset));
    RETURN_IF_FAILED(timestamp->put_Timestamp(MillisecondsToOleDate(date.time)));
    RETURN_IF_FAILED(timestamp->put_OffsetInMinutes(date.offset));
    // Assigned last, so a failure above leaves the caller's variant as it was.
    variant = Variant(timestamp.get());
    return S_OK;
}

Variant PlainToVariant(const Value& value) {
    switch (value.Kind()) {
        case KindDate: {
            const auto time = value.As<LONGLONG>();
            // A missing date goes out as VT_NULL, and reading that back gives KindNull, not a
            // date.
            return time == kNoDate ? Variant(VT_NULL, 0) : Variant(VT_DATE, MillisecondsToOleDate(time));
        }
        case KindShortText:
        case KindText: return Variant(Utf8ToBstr(value.Text()));
        case KindGuid: return Variant(GuidText(FromTextOrder(value.Guid())));
        case KindObject: return Variant(value.As<IUnknown*>());
        // The error code is not stored, so whichever value became KindError comes out with S_OK.
        case KindError: return Variant(VT_ERROR, S_OK);
        default: return Variant(VariantTypeOf(value.Kind()), value.As<ULONGLONG>());
    }
}

}  // namespace

HRESULT VariantToValue(const VARIANT& variant, Value& value) {
    // A VT_UNKNOWN with a null pointer fails this test and reaches the default case of
    // PlainToValue, which makes it KindError.
    if (variant.vt == VT_UNKNOWN && variant.punkVal) return ObjectToValue(*variant.punkVal, value);
    value = PlainToValue(variant);
    return S_OK;
}

HRESULT ValueToVariant(const Value& value, Variant& variant) {
    if (value.Kind() == KindShortBytes || value.Kind() == KindBytes) return BytesToVariant(value.Bytes(), variant);
    if (value.Kind() == KindDateOffset) return DateOffsetToVariant(value.Date(), variant);
    variant = PlainToVariant(value);
    return S_OK;
}

VARTYPE VariantTypeOf(ValueKind kind) noexcept {
    // Indexed by the numeric value of the kind, so the entries must stay in the order of
    // ValueKind, and a new kind needs its entry at the same position.
    constexpr VARTYPE kByKind[] = {VT_EMPTY, VT_NULL, VT_ERROR,   VT_I2,   VT_I4,      VT_I8,      VT_R4,   VT_R8,
                                   VT_DATE,  VT_BSTR, VT_UNKNOWN, VT_BSTR, VT_UNKNOWN, VT_UNKNOWN, VT_BSTR, VT_UNKNOWN};
    return kByKind[kind];
}

GuidBytes ToTextOrder(REFGUID guid) noexcept { return std::bit_cast<GuidBytes>(WithSwappedFields(guid)); }

GUID FromTextOrder(const GuidBytes& bytes) noexcept { return WithSwappedFields(std::bit_cast<GUID>(bytes)); }

}  // namespace vemo

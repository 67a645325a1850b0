/*
 * Checks each item against the frame that is open, builds its bytes in memory and hands them to
 * the stream in one write. All output goes through Put, which also moves the frame on; Open and
 * Close use it to stack and restore the frames of nested containers. The counters in m_at follow
 * the numbers that a reader of the bytes gives to strings, objects and traits, so they advance
 * after a successful write and in the order of writing. A stream must be set first, and containers
 * end from the inside out.
 */
#include "json/amf/amf_writer.h"

#include "hubkit/js_time.h"
#include "hubkit/safe_array.h"
#include "hubkit/stream_io.h"

namespace vemo {
namespace {

using amf::Bytes;
using amf::Frame;
using enum Frame::State;

// Handed out for what no later call can refer to, such as the empty string or a date written as a
// number.
constexpr LONG kNoNumber = -1;
// 2^28 - 1, the largest positive value of a signed 29-bit integer; a reader takes higher ones as
// negative.
constexpr ULONG kLargestInteger = 0x0FFFFFFF;

// The low bits of an object's header.
constexpr ULONG kTraitsReference = 0b01;
// From the lowest bit up: the object is inline, its traits are inline, it is externalizable, it is
// dynamic. The count of sealed members stands above these four.
constexpr ULONG kSealedTraits = 0b0011;
constexpr ULONG kExternalizableTraits = 0b0111;
constexpr ULONG kDynamicTraits = 0b1011;

// A null `number` means that the caller does not want it, and is no error.
HRESULT HandOut(LONG taken, LONG* number) noexcept { return number ? CopyOut(taken, number) : S_OK; }

/// A negative count becomes one that no field holds.
constexpr ULONGLONG Count(LONG count) noexcept { return static_cast<ULONG>(count); }

}  // namespace

// The order of the tests decides the result when several fail: a wrong place gives E_UNEXPECTED
// even if a number is also too large.
HRESULT AMFWriter::Put(const Bytes& bytes, const std::optional<Frame>& next) noexcept {
    RETURN_IF_NULL(m_stream);
    if (!next) return E_UNEXPECTED;
    if (!bytes.Fits()) return E_INVALIDARG;
    m_at.frame = *next;
    const std::string_view view = bytes.View();
    // Without bytes just the frame changes, as in EndSealedMembers.
    return view.empty() ? S_OK : HkStreamWrite(*m_stream, view.data(), static_cast<ULONG>(view.size()));
}

HRESULT AMFWriter::Open(const Bytes& bytes, const Frame& nested, LONG* number) {
    // Grown before the write, so that push_back cannot throw once the bytes are in the stream.
    if (m_at.outer.size() == m_at.outer.capacity()) m_at.outer.reserve(m_at.outer.size() * 2 + 8);
    RETURN_IF_FAILED(Put(bytes, m_at.frame.Admits(nested.state) ? m_at.frame.AfterValue() : std::nullopt));
    // Put has already moved the outer frame past this container, so Close can restore it as it is.
    m_at.outer.push_back(std::exchange(m_at.frame, nested));
    // Numbered at its start, so that its own contents can refer back to it.
    return HandOut(m_at.objects++, number);
}

HRESULT AMFWriter::Close(bool allowed, bool endsNames) noexcept try {
    RETURN_IF_FAILED(
        Put(endsNames ? Bytes().InlineText({}) : Bytes(), allowed ? std::optional(m_at.frame) : std::nullopt));
    // `allowed` holds just in states inside a container, so `outer` has a frame to give back here.
    m_at.frame = m_at.outer.back();
    m_at.outer.pop_back();
    return S_OK;
}
CATCH_RETURN

/// The empty string is never referred to.
LONG AMFWriter::NumberString(BSTR text) noexcept { return View(text).empty() ? kNoNumber : m_at.strings++; }

// The copy shares the stream and starts at the same place with the same numbers. After that each
// counts for itself and does not see what the other writes.
HRESULT AMFWriter::Clone(IAMFWriter** clone) noexcept try {
    RETURN_IF_NULL(clone);
    const auto copy = Make<AMFWriter>();
    copy->m_stream = m_stream;
    copy->m_at = m_at;
    return copy.CopyTo(clone);
}
CATCH_RETURN

HRESULT AMFWriter::WriteMarker(Marker marker) noexcept try { return PutValue(Bytes(marker)); }
CATCH_RETURN

// Negative values go out as doubles, as they always have: hosts compare the bytes with files that older writers made.
HRESULT AMFWriter::WriteInteger(LONG value) noexcept try {
    // Count makes a negative value at least 0x80000000, so one comparison sends both negative and
    // too large values to the double. 300 stays an integer: 04 82 2C.
    return Count(value) <= kLargestInteger ? PutValue(Bytes(Marker::Integer).U29(value)) : WriteDouble(value);
}
CATCH_RETURN

HRESULT AMFWriter::WriteDouble(double value) noexcept try { return PutValue(Bytes(Marker::Double).Double(value)); }
CATCH_RETURN

HRESULT AMFWriter::WriteText(Marker marker, BSTR text, LONG* number) noexcept try {
    RETURN_IF_FAILED(PutValue(Bytes(marker).InlineText(View(text))));
    // Strings have numbers of their own; both kinds of XML share theirs with dates, arrays, byte
    // arrays and objects.
    return HandOut(marker == Marker::String ? NumberString(text) : m_at.objects++, number);
}
CATCH_RETURN

HRESULT AMFWriter::WriteDate(DATE value, VARIANT_BOOL asNumber, LONG* number) noexcept try {
    // Exactly VARIANT_TRUE, which is -1; another nonzero value gives a date object.
    if (asNumber == VARIANT_TRUE) {
        RETURN_IF_FAILED(WriteDouble(ConvertToJStime(value)));
        return HandOut(kNoNumber, number);
    }
    // A date has no length: the count of 0 becomes the byte 0x01, which just says that the date
    // follows inline.
    RETURN_IF_FAILED(PutValue(Bytes(Marker::Date).InlineCount(0).Double(ConvertToJStime(value))));
    return HandOut(m_at.objects++, number);
}
CATCH_RETURN

HRESULT AMFWriter::WriteByteArray(SAFEARRAY** bytes, LONG* number) noexcept try {
    RETURN_IF_NULL(bytes && m_stream);
    const SafeArray array(*bytes);
    if (!array) return E_INVALIDARG;
    // The width of an element is tested, not its type, since the elements go out as plain bytes.
    if (array.Dimensions() != 1 || array.get()->cbElements != 1) return E_UNEXPECTED;
    const auto elements = array.Elements<const char>();
    RETURN_IF_FAILED(
        PutValue(Bytes(Marker::ByteArray).InlineCount(elements.size()).Append({elements.data(), elements.size()})));
    return HandOut(m_at.objects++, number);
}
CATCH_RETURN

HRESULT AMFWriter::WriteVariant(VARIANT* value, LONG* number) noexcept {
    // Set first for the cases that have no number; strings and byte arrays replace it on success.
    HandOut(kNoNumber, number);
    RETURN_IF_NULL(value);
    switch (value->vt) {
        case VT_EMPTY: return WriteUndefined();
        case VT_NULL: return WriteNull();
        case VT_BOOL: return WriteBoolean(value->boolVal);
        case VT_UI1: return WriteInteger(value->bVal);
        case VT_I2: return WriteInteger(value->iVal);
        case VT_I4: return WriteInteger(value->lVal);
        case VT_R4: return WriteDouble(value->fltVal);
        case VT_R8: return WriteDouble(value->dblVal);
        // As a number, not a date object: hosts read a variant's date back from older files as milliseconds.
        case VT_DATE: return WriteDate(value->date, VARIANT_TRUE, number);
        case VT_BSTR: return WriteString(value->bstrVal, number);
        case VT_ARRAY | VT_UI1: return WriteByteArray(&value->parray, number);
        // VT_I8 among them: hosts split 64-bit values themselves, and a double would lose their low digits unseen.
        default: return E_INVALIDARG;
    }
}

HRESULT AMFWriter::WriteReference(Marker marker, LONG number) noexcept try {
    RETURN_IF_NULL(m_stream);
    // Tests the range, not the kind: the caller must pair the marker with a number that such an
    // item received. Number 3 goes out as 06.
    if (number < 0 || number >= (marker == Marker::String ? m_at.strings : m_at.objects)) return E_INVALIDARG;
    return PutValue(Bytes(marker).Reference(number));
}
CATCH_RETURN

HRESULT AMFWriter::StartArray(LONG denseCount, LONG* number) noexcept try {
    // A count above 2^28 - 1, or a negative one, does not fit once doubled and gives E_INVALIDARG.
    return Open(Bytes(Marker::Array).InlineCount(Count(denseCount)), {AssociativeName}, number);
}
CATCH_RETURN

HRESULT AMFWriter::EndAssociativePart() noexcept try {
    const bool allowed = m_at.frame.state == AssociativeName;
    return Put(Bytes().InlineText({}), allowed ? std::optional(Frame{DenseElements}) : std::nullopt);
}
CATCH_RETURN

// No end checks that all announced values came: a clone or raw writes may have supplied them.
HRESULT AMFWriter::EndArray() noexcept {
    const Frame::State state = m_at.frame.state;
    // Ending while names are still possible writes the empty name first, so an array without dense
    // elements needs no EndAssociativePart.
    return Close(state == AssociativeName || state == DenseElements, state == AssociativeName);
}

HRESULT AMFWriter::EndObject() noexcept {
    const Frame::State state = m_at.frame.state;
    return Close(state == SealedValues || state == DynamicName || state == Externalizable, m_at.frame.isDynamic);
}

HRESULT AMFWriter::StartObject(BSTR className, LONG* number) noexcept try {
    RETURN_IF_FAILED(
        Open(Bytes(Marker::Object).U29(kExternalizableTraits).InlineText(View(className)), {Externalizable}, number));
    // The traits take a number, as a reader counts them too, but get no entry in startsByTraits: a
    // reference to them gives E_INVALIDARG.
    ++m_at.traits;
    NumberString(className);
    return S_OK;
}
CATCH_RETURN

HRESULT AMFWriter::StartObjectWithTraitsReference(LONG traitsNumber, LONG* number) noexcept try {
    RETURN_IF_NULL(m_stream);
    // Tested ahead of the lookup, so that a wrong place is reported before an unknown number.
    if (!m_at.frame.AfterValue()) return E_UNEXPECTED;
    const auto start = m_at.startsByTraits.find(traitsNumber);
    if (start == m_at.startsByTraits.end()) return E_INVALIDARG;
    // Traits 2 give 2 << 2 | 1 = 9.
    return Open(Bytes(Marker::Object).U29(Count(traitsNumber) << 2 | kTraitsReference), start->second, number);
}
CATCH_RETURN

HRESULT AMFWriter::StartObjectWithTraits(BSTR className, LONG memberCount, VARIANT_BOOL dynamic, LONG* traitsNumber,
                                         LONG* number) noexcept try {
    const Frame start{SealedNames, memberCount, memberCount, dynamic != VARIANT_FALSE};
    // Two sealed members of a dynamic object give 2 << 4 | 11 = 43.
    const ULONGLONG header = Count(memberCount) << 4 | (dynamic ? kDynamicTraits : kSealedTraits);
    RETURN_IF_FAILED(Open(Bytes(Marker::Object).U29(header).InlineText(View(className)), start, number));
    NumberString(className);
    const LONG taken = m_at.traits++;
    // A later object with these traits writes no names, so it starts at its values, with the full
    // count still due.
    m_at.startsByTraits.emplace(taken, start.In(SealedValues));
    return HandOut(taken, traitsNumber);
}
CATCH_RETURN

HRESULT AMFWriter::EndSealedMembers() noexcept {
    Frame values = m_at.frame.In(SealedValues);
    // The names have counted `remaining` down; the values start again from the announced count.
    values.remaining = values.sealedCount;
    return Put(Bytes(), m_at.frame.state == SealedNames ? std::optional(values) : std::nullopt);
}

HRESULT AMFWriter::WriteMemberName(BSTR name, LONG* number) noexcept try {
    RETURN_IF_NULL(m_stream);
    const auto next = m_at.frame.AfterName();
    // Except among the sealed names, the empty name is the mark that ends the members.
    if (next && next->state != SealedNames && View(name).empty()) return E_INVALIDARG;
    RETURN_IF_FAILED(Put(Bytes().InlineText(View(name)), next));
    // An empty sealed name is written but takes no number, so -1 is handed out.
    return HandOut(NumberString(name), number);
}
CATCH_RETURN

HRESULT AMFWriter::WriteMemberNameReference(LONG number) noexcept try {
    RETURN_IF_NULL(m_stream);
    // Values, member names and class names share one numbering, so a name may refer to any of
    // them.
    if (number < 0 || number >= m_at.strings) return E_INVALIDARG;
    return Put(Bytes().Reference(number), m_at.frame.AfterName());
}
CATCH_RETURN

HRESULT AMFWriter::WriteRaw(ULONG value, int size) noexcept try {
    // The frame stays as it is: raw bytes are accepted in every state, and count neither as a
    // value nor as a numbered item.
    return Put(Bytes().BigEndian(value, size), m_at.frame);
}
CATCH_RETURN

HRESULT AMFWriter::WriteRawUTF8(BSTR text) noexcept try {
    const std::string utf8 = ToUtf8(View(text));
    // The length is in UTF-8 bytes, not in UTF-16 units; more than 65535 give E_INVALIDARG with
    // nothing written.
    return Put(Bytes().BigEndian(utf8.size(), sizeof(USHORT)).Append(utf8), m_at.frame);
}
CATCH_RETURN

}  // namespace vemo

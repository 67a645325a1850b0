/*
 * Holds a list of compact values behind COM interfaces, with text and GUID doors beside the
 * `VARIANT` ones. Values are converted on the way in and out, and methods that take an index first
 * test it with `Has`. Copying goes from `Clone` to `Assign` to `CloneValue`, which may enter the
 * `Clone` of a nested vector. `Load` and `Save` go through `Add` and `get_Element`, so a stored
 * element takes the same conversions as one from a caller.
 */
#include "collections/vector/variant_vector.h"

#include "collections/saved_size.h"
#include "collections/vector/value_conversions.h"
#include "collections/vector/value_sort.h"
#include "hubkit/failures.h"
#include "platform/system/stack.h"

namespace vemo {

using namespace ZELB;

namespace {

// `Save` writes this first and `Load` refuses a greater number, so raise it only together with a
// change of the layout.
constexpr SHORT kStreamVersion = 1;

/// A copy that shares no object with the value.
HRESULT CloneValue(const Value& value, Value& copy) {
    // Plain values and null object references have nothing to clone, so assignment is enough.
    if (value.Kind() != KindObject || !value.As<IUnknown*>()) {
        copy = value;
        return S_OK;
    }
    const auto original = Query<IClone>(value.As<IUnknown*>());
    ComPtr<IClone> clone;
    // An object without `IClone` fails the whole copy rather than being shared between the two
    // vectors.
    RETURN_IF_FAILED(original ? original->Clone(clone.put()) : E_NOINTERFACE);
    copy = Value(Query<IUnknown>(clone).get());
    // A `Clone` that reports success but hands out nothing still counts as a failure.
    return clone ? S_OK : E_FAIL;
}

}  // namespace

// Growing appends default values and shrinking drops the last ones. An exception that left a
// `noexcept` method would end the process, so here, as in the other methods that may allocate, the
// function-level `try` turns it into a result code.
HRESULT VariantVector::Resize(ULONGLONG count) noexcept try {
    m_values.resize(count);
    return S_OK;
}
CATCH_RETURN

HRESULT VariantVector::get_Element(ULONGLONG index, VARIANT* element) noexcept try {
    if (!Has(index)) return E_INVALIDARG;
    RETURN_IF_NULL(element);
    Variant variant;
    // The conversion fills a local first, so a failure leaves the caller's `element` untouched.
    // After `detach` the caller owns the content and must clear it.
    RETURN_IF_FAILED(ValueToVariant(m_values[index], variant));
    *element = variant.detach();
    return S_OK;
}
CATCH_RETURN

HRESULT VariantVector::get_ElementGUID(ULONGLONG index, GUID* element) noexcept {
    if (!Has(index)) return E_INVALIDARG;
    RETURN_IF_NULL(element);
    const Value& value = m_values[index];
    // E_ILLEGAL_METHOD_CALL (0x8000000E), which hosts tell apart from a bad index.
    return value.Kind() == KindGuid ? CopyOut(FromTextOrder(value.Guid()), element) : E_ILLEGAL_METHOD_CALL;
}

HRESULT VariantVector::put_Element(ULONGLONG index, VARIANT element) noexcept try {
    return Has(index) ? VariantToValue(element, m_values[index]) : E_INVALIDARG;
}
CATCH_RETURN

HRESULT VariantVector::put_ElementGUID(ULONGLONG index, REFGUID element) noexcept try {
    if (!Has(index)) return E_INVALIDARG;
    // GUIDs are stored in text order, and `get_ElementGUID` turns them back. Whatever stores a
    // GUID here must convert it likewise, as `AddGUID` does.
    m_values[index] = Value(ToTextOrder(element));
    return S_OK;
}
CATCH_RETURN

HRESULT VariantVector::Add(VARIANT element) noexcept try {
    Value value;
    // Converting before the append means that a refused value leaves no empty element behind.
    RETURN_IF_FAILED(VariantToValue(element, value));
    m_values.push_back(std::move(value));
    return S_OK;
}
CATCH_RETURN

HRESULT VariantVector::AddGUID(REFGUID element) noexcept try {
    m_values.emplace_back(ToTextOrder(element));
    return S_OK;
}
CATCH_RETURN

HRESULT VariantVector::RemoveRange(ULONGLONG index, ULONGLONG count) noexcept {
    // `Has` comes first so that the subtraction cannot wrap, and no sum of `index` and `count` is
    // formed that could overflow. With 5 elements and index 3, a count of 2 passes and 3 is
    // refused. Index 5 is refused even with a count of 0.
    if (!Has(index) || count > m_values.size() - index) return E_INVALIDARG;
    const auto first = m_values.begin() + static_cast<std::ptrdiff_t>(index);
    m_values.erase(first, first + static_cast<std::ptrdiff_t>(count));
    return S_OK;
}

HRESULT VariantVector::Sort() noexcept try {
    SortValues(m_values);
    return S_OK;
}
CATCH_RETURN

HRESULT VariantVector::SortUnique() noexcept {
    // `std::unique` merges only neighbours, so equal values must be brought together first: 2, 1,
    // 2 becomes 1, 2, 2 and then 1, 2. When sorting fails, nothing is removed.
    RETURN_IF_FAILED(Sort());
    m_values.erase(std::unique(m_values.begin(), m_values.end()), m_values.end());
    return S_OK;
}

HRESULT VariantVector::get_ElementType(ULONGLONG index, VARTYPE* type, VARIANT_BOOL* isGuid) noexcept {
    if (!Has(index)) return E_INVALIDARG;
    // Tested before `type` is written, so a null `isGuid` does not leave half an answer.
    RETURN_IF_NULL(isGuid);
    const ValueKind kind = m_values[index].Kind();
    RETURN_IF_FAILED(CopyOut(VariantTypeOf(kind), type));
    return CopyOut(kind == KindGuid, isGuid);
}

HRESULT VariantVector::GetStringElement(ULONGLONG index, Utf8View* text) noexcept {
    if (!Has(index)) return E_INVALIDARG;
    // The view is emptied first, so a caller that overlooks the failure for an element that is no
    // text reads an empty one.
    RETURN_IF_FAILED(CopyOut(Utf8View{}, text));
    if (!m_values[index].IsText()) return E_ILLEGAL_METHOD_CALL;
    const std::string_view stored = m_values[index].Text();
    // The view points into the stored element and owns nothing. It must not be used once that
    // element is changed or removed, or the vector has grown.
    return CopyOut(Utf8View{stored.data(), stored.size()}, text);
}

HRESULT VariantVector::PutStringElement(ULONGLONG index, Utf8View text) noexcept try {
    if (!Has(index)) return E_INVALIDARG;
    // A null pointer is accepted for an empty text only.
    if (text.size > 0) RETURN_IF_NULL(text.data);
    m_values[index] = Value::OfText({text.data, text.size});
    return S_OK;
}
CATCH_RETURN

HRESULT VariantVector::AddString(Utf8View text) noexcept try {
    if (text.size > 0) RETURN_IF_NULL(text.data);
    m_values.push_back(Value::OfText({text.data, text.size}));
    return S_OK;
}
CATCH_RETURN

HRESULT VariantVector::Clone(IClone** clone) noexcept try {
    RETURN_IF_NULL(clone);
    *clone = nullptr;
    const auto copy = Make<VariantVector>();
    // On failure `copy` is released here and the caller keeps the null written above.
    RETURN_IF_FAILED(copy->Assign(this));
    return copy.CopyTo(clone);
}
CATCH_RETURN

HRESULT VariantVector::Assign(IClone* source) noexcept try {
    if (!source) return E_INVALIDARG;
    const auto other = ImplementationOf<VariantVector>(source);
    if (!other) return E_NOTIMPL;
    // Must precede the clearing below, which would otherwise empty the source as well.
    if (other.get() == this) return S_OK;

    m_values.clear();                    // Empty when the copying fails: callers test the result, not the contents.
    if (!HasStackRoom()) return E_FAIL;  // A vector may contain itself.
    // The copies gather in a local, so an element that cannot be cloned leaves this vector empty
    // rather than partly filled.
    std::vector<Value> copies;
    copies.reserve(other->m_values.size());
    for (const Value& value : other->m_values) RETURN_IF_FAILED(CloneValue(value, copies.emplace_back()));
    m_values = std::move(copies);
    return S_OK;
}
CATCH_RETURN

HRESULT VariantVector::IsEqual(IClone* other, VARIANT_BOOL* equal) noexcept {
    if (!other) return E_INVALIDARG;
    RETURN_IF_NULL(equal);
    const auto vector = ImplementationOf<VariantVector>(other);
    // The comparison goes by position, so the same values in another order are unequal.
    return vector ? CopyOut(m_values == vector->m_values, equal) : E_NOTIMPL;
}

// S_OK also for another vector, unlike other clones: hosts of the vector read only the flag.
HRESULT VariantVector::IsIdentical(IClone* other, VARIANT_BOOL* identical) noexcept {
    return other ? CopyOut(ImplementationOf<VariantVector>(other).get() == this, identical) : E_INVALIDARG;
}

HRESULT VariantVector::Load(IStream* stream) noexcept {
    RETURN_IF_NULL(stream);
    SHORT version = 0;
    ULONGLONG count = 0;
    RETURN_IF_FAILED(ReadFields(*stream, version));
    // Older versions are read as the current layout; only newer ones are refused.
    if (version > kStreamVersion) return E_FAIL;
    RETURN_IF_FAILED(ReadFields(*stream, count));

    // The header has been read by now, so a stream that fails before this point leaves the old
    // contents in place.
    m_values.clear();
    // A failure keeps what was read: hosts that recover damaged documents take what came before it.
    for (ULONGLONG i = 0; i < count; ++i) {
        Variant element;
        RETURN_IF_FAILED(AsPlainFailure(ReadVariant(*stream, element)));
        // Elements are appended singly and no memory is reserved from `count`, which is only what
        // the stream claims. When it is too high, the loop ends at the first failed read.
        RETURN_IF_FAILED(AsPlainFailure(Add(element)));
    }
    return S_OK;
}

HRESULT VariantVector::Save(IStream* stream, BOOL) noexcept {
    RETURN_IF_NULL(stream);
    // `Load` reads these fields in the same order and widths: a `SHORT`, then a `ULONGLONG`.
    RETURN_IF_FAILED(WriteFields(*stream, kStreamVersion, ULONGLONG{m_values.size()}));
    for (ULONGLONG i = 0; Has(i); ++i) {
        Variant element;
        RETURN_IF_FAILED(get_Element(i, &element));
        RETURN_IF_FAILED(WriteVariant(*stream, element));
    }
    return S_OK;
}

HRESULT VariantVector::GetSizeMax(ULARGE_INTEGER* size) noexcept { return MeasureSavedSize(*this, size); }

}  // namespace vemo

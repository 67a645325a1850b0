// The stored form of a VARIANT: `WriteVariant` and `ReadVariant` of stream_io.h.
#include <vector>

#include "hubkit/stream_io.h"
#include "platform/automation/value_types.h"
#include "platform/system/stack.h"

namespace vemo {
namespace {

/// An element as a `VARIANT` that borrows it.
VARIANT Borrow(VARTYPE type, const void* element) noexcept {
    VARIANT value{};
    std::memcpy(type == VT_VARIANT ? &value : ValueAddress(value, type), element, ElementSize(type));
    if (type != VT_VARIANT) value.vt = type;
    return value;
}

/// The value without its type.
HRESULT WriteScalar(IStream& stream, const VARIANT& value) noexcept {
    if (value.vt == VT_BSTR) return WriteString(stream, View(value.bstrVal));
    if (IsObjectType(value.vt)) return SaveObject(value.punkVal, stream, kKeepDirty);
    if (value.vt == VT_DECIMAL) {
        const DECIMAL& number = value.decVal;
        return WriteFields(stream, USHORT{0}, number.scale, number.sign, number.Hi32, number.Lo64);
    }
    return HkStreamWrite(stream, &value.llVal, static_cast<ULONG>(ElementSize(value.vt)));
}

HRESULT WriteArray(IStream& stream, VARTYPE type, const SAFEARRAY* array) noexcept {
    if (!array) return WriteFields(stream, USHORT{0});
    const std::size_t count = ElementCount(*array);
    if (array->cbElements != ElementSize(type)) return E_INVALIDARG;
    if (count > UINT32_MAX / array->cbElements || !HasStackRoom()) return E_FAIL;

    RETURN_IF_FAILED(WriteFields(stream, array->cDims));
    const SAFEARRAYBOUND* bounds = array->rgsabound;
    for (USHORT i = array->cDims; i-- > 0;) RETURN_IF_FAILED(WriteFields(stream, bounds[i]));
    if (IsPlainType(type) && type != VT_DECIMAL) {
        return HkStreamWrite(stream, array->pvData, static_cast<ULONG>(count * array->cbElements));
    }
    for (std::size_t i = 0; i < count; ++i) {
        const VARIANT element = Borrow(type, static_cast<const char*>(array->pvData) + i * array->cbElements);
        RETURN_IF_FAILED(type == VT_VARIANT ? WriteVariant(stream, element) : WriteScalar(stream, element));
    }
    return S_OK;
}

HRESULT ReadScalar(IStream& stream, VARTYPE type, Variant& value) noexcept {
    VARIANT read{};
    if (type == VT_BSTR) {
        BString text;
        RETURN_IF_FAILED(ReadString(stream, text));
        read.bstrVal = text.detach();
    } else if (IsObjectType(type)) {
        ComPtr<IUnknown> object;
        RETURN_IF_FAILED(LoadObject(object, type == VT_DISPATCH ? IDispatch::kIID : IUnknown::kIID, stream));
        read.punkVal = object.detach();
    } else if (IsPlainType(type)) {
        RETURN_IF_FAILED(HkStreamRead(stream, ValueAddress(read, type), static_cast<ULONG>(ElementSize(type))));
    } else if (type != VT_EMPTY && type != VT_NULL) {
        return E_FAIL;
    }
    read.vt = type;
    value.attach(read);
    return S_OK;
}

/// The array is made only when all its elements have arrived.
HRESULT ReadArray(IStream& stream, VARTYPE type, Variant& value) {
    const std::size_t elementSize = ElementSize(type);
    USHORT dimensions = 0;
    RETURN_IF_FAILED(ReadFields(stream, dimensions));
    if (elementSize == 0 || !HasStackRoom()) return E_FAIL;

    std::vector<SAFEARRAYBOUND> bounds;
    std::size_t size = dimensions > 0 ? elementSize : 0;
    while (bounds.size() < dimensions) {
        RETURN_IF_FAILED(ReadFields(stream, bounds.emplace_back()));
        size *= bounds.back().cElements;
        if (size > UINT32_MAX) return E_FAIL;
    }

    std::string plain;
    std::vector<Variant> owning;
    if (IsPlainType(type)) RETURN_IF_FAILED(ReadBlock(stream, static_cast<ULONG>(size), plain));
    while (!IsPlainType(type) && owning.size() < size / elementSize) {
        Variant& element = owning.emplace_back();
        RETURN_IF_FAILED(type == VT_VARIANT ? ReadVariant(stream, element) : ReadScalar(stream, type, element));
    }

    SAFEARRAY* array = SafeArrayCreate(type, dimensions, bounds.data());
    if (!array && dimensions > 0) return E_OUTOFMEMORY;
    auto* data = static_cast<char*>(array ? array->pvData : nullptr);
    data = std::ranges::copy(plain, data).out;
    for (Variant& element : owning) {
        VARIANT taken = element.detach();
        std::memcpy(std::exchange(data, data + elementSize), type == VT_VARIANT ? &taken : ValueAddress(taken, type),
                    elementSize);
    }
    value = Variant(VT_ARRAY | type, array);
    return S_OK;
}

}  // namespace

HRESULT WriteVariant(IStream& stream, const VARIANT& value) noexcept {
    if (value.vt & VT_BYREF) {
        Variant target;
        RETURN_IF_FAILED(VariantCopyInd(&target, &value));
        return WriteVariant(stream, target);
    }
    const VARTYPE element = value.vt & ~VT_ARRAY;
    const bool hasNoValue = value.vt == VT_EMPTY || value.vt == VT_NULL;
    if (!hasNoValue && (ElementSize(element) == 0 || value.vt == VT_VARIANT)) return DISP_E_BADVARTYPE;
    RETURN_IF_FAILED(WriteFields(stream, value.vt));
    return value.vt & VT_ARRAY ? WriteArray(stream, element, value.parray) : WriteScalar(stream, value);
}

HRESULT ReadVariant(IStream& stream, Variant& value) noexcept try {
    VARTYPE type = VT_EMPTY;
    RETURN_IF_FAILED(ReadFields(stream, type));
    return type & VT_ARRAY ? ReadArray(stream, type & ~VT_ARRAY, value) : ReadScalar(stream, type, value);
}
CATCH_RETURN

}  // namespace vemo

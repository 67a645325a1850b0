#include "hubkit/safe_array.h"

#include "platform/automation/value_types.h"
#include "platform/service.h"

namespace vemo {
namespace {

SAFEARRAY* ArrayOf(const VARIANT& value) noexcept {
    if (!(value.vt & VT_ARRAY)) return nullptr;
    if (!(value.vt & VT_BYREF)) return value.parray;
    return value.pparray ? *value.pparray : nullptr;
}

HRESULT CopyElements(VARTYPE type, const void* source, void* target, std::size_t count) noexcept {
    if (IsPlainType(type)) {
        std::memcpy(target, source, count * ElementSize(type));
        return S_OK;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (type == VT_VARIANT) {
            RETURN_IF_FAILED(VariantCopy(static_cast<VARIANT*>(target) + i, static_cast<const VARIANT*>(source) + i));
        } else if (type == VT_BSTR) {
            const char16_t* text = static_cast<const BSTR*>(source)[i];
            if (text) RETURN_IF_FAILED(CopyOut(text, static_cast<BSTR*>(target) + i));
        } else {
            static_cast<IUnknown**>(target)[i] = Variant(static_cast<IUnknown* const*>(source)[i]).detach().punkVal;
        }
    }
    return S_OK;
}

}  // namespace

SafeArray::SafeArray(const VARIANT& value) noexcept : SafeArray(ArrayOf(value)) {}

SafeArray::SafeArray(SAFEARRAY* array) noexcept : m_array(SUCCEEDED(SafeArrayLock(array)) ? array : nullptr) {}

SafeArray::~SafeArray() {
    if (m_array) SafeArrayUnlock(m_array);
}

std::size_t SafeArray::CountOfSize(std::size_t elementSize) const noexcept {
    return m_array && m_array->pvData && m_array->cbElements == elementSize ? ElementCount(*m_array) : 0;
}

HRESULT SafeArray::ToVariant(VARTYPE type, const void* elements, std::size_t count, VARIANT* out) noexcept {
    RETURN_IF_NULL(out);
    VariantInit(out);
    if (ElementSize(type) == 0) return DISP_E_BADVARTYPE;
    Variant made(VT_ARRAY | type,
                 count <= UINT32_MAX ? SafeArrayCreateVector(type, 0, static_cast<ULONG>(count)) : nullptr);
    if (!made.parray) return E_OUTOFMEMORY;
    if (elements && count > 0) RETURN_IF_FAILED(CopyElements(type, elements, made.parray->pvData, count));
    *out = made.detach();
    return S_OK;
}

}  // namespace vemo

/*
 * Creates, copies, locks and destroys SAFEARRAYs. Each array takes two blocks: a head with the
 * element type, the SAFEARRAY and its bounds, and a separate zeroed block for the elements, which
 * is absent when there are none. The feature bits set by Allocate decide how CopyElements
 * duplicates and ClearElements releases what the elements own. A lock count above zero keeps
 * SafeArrayDestroy from freeing the array.
 */
#include <algorithm>
#include <atomic>
#include <memory>
#include <span>

#include "platform/automation/value_types.h"
#include "platform/service.h"
#include "platform/system/stack.h"
#include "vemo/platform/memory.h"

namespace vemo {
namespace {

// The published feature bits. With FADF_HAVEVARTYPE the element type lies in the four bytes before the array.
constexpr USHORT FADF_HAVEVARTYPE = 0x80;
// These four bits mark elements that own something; without one of them, elements are copied as
// plain bytes and need no release.
constexpr USHORT FADF_BSTR = 0x100;
constexpr USHORT FADF_UNKNOWN = 0x200;
constexpr USHORT FADF_DISPATCH = 0x400;
constexpr USHORT FADF_VARIANT = 0x800;
// The type needs only the last four bytes; the full sixteen keep the SAFEARRAY behind them
// aligned. SafeArrayDestroy steps back by the same amount to find the start of the block.
constexpr std::size_t kHeaderSize = 16;

constexpr USHORT FeaturesOf(VARTYPE type) noexcept {
    return FADF_HAVEVARTYPE | (type == VT_BSTR ? FADF_BSTR : 0) | (type == VT_UNKNOWN ? FADF_UNKNOWN : 0) |
           (type == VT_DISPATCH ? FADF_DISPATCH : 0) | (type == VT_VARIANT ? FADF_VARIANT : 0);
}

template <class T>
std::span<T> Elements(const SAFEARRAY& array) noexcept {
    return {static_cast<T*>(array.pvData), ElementCount(array)};
}

/// `bounds` runs from the last dimension to the first, as the array keeps them.
template <class Iterator>
SAFEARRAY* Allocate(VARTYPE type, USHORT dimensions, Iterator bounds) noexcept {
    std::size_t dataSize = ElementSize(type);
    // A type without an element size cannot be put in an array.
    if (dataSize == 0 || dimensions == 0) return nullptr;
    for (USHORT i = 0; i < dimensions; ++i) {
        // Stops a product that wraps, which would otherwise allocate a block smaller than the
        // bounds promise. One dimension of length 0 makes the size 0.
        if (__builtin_mul_overflow(dataSize, bounds[i].cElements, &dataSize)) return nullptr;
    }

    // SAFEARRAY already has room for one bound, so only the others are added.
    const std::size_t headSize = kHeaderSize + sizeof(SAFEARRAY) + (dimensions - 1) * sizeof(SAFEARRAYBOUND);
    std::unique_ptr<char, HeapDeleter> head(static_cast<char*>(CoTaskMemAlloc(headSize)));
    void* data = head && dataSize ? CoTaskMemAlloc(dataSize) : nullptr;
    if (!head || (dataSize && !data)) return nullptr;
    // Zeroes stand for empty VARIANTs, null strings and null objects, so an array that is only
    // partly filled can still be cleared.
    if (data) std::memset(data, 0, dataSize);

    // The head is released from its owner only now that nothing can fail any more.
    char* place = head.release() + kHeaderSize;
    reinterpret_cast<DWORD*>(place)[-1] = type;
    auto* array =
        new (place) SAFEARRAY{dimensions, FeaturesOf(type), static_cast<ULONG>(ElementSize(type)), 0, data, {}};
    std::copy_n(bounds, dimensions, static_cast<SAFEARRAYBOUND*>(array->rgsabound));
    return array;
}

// The target must come fresh from Allocate with the same type and bounds. After a failure its
// remaining elements are still zero, so the caller can simply destroy it.
HRESULT CopyElements(const SAFEARRAY& source, SAFEARRAY& target) noexcept {
    const std::size_t count = ElementCount(source);
    if (source.fFeatures & FADF_VARIANT) {
        // A VARIANT element may hold an array of its own, so nested copies can use up the stack.
        if (!HasStackRoom()) return E_FAIL;
        for (std::size_t i = 0; i < count; ++i) {
            RETURN_IF_FAILED(VariantCopy(&Elements<VARIANT>(target)[i], &Elements<VARIANT>(source)[i]));
        }
    } else if (source.fFeatures & FADF_BSTR) {
        for (std::size_t i = 0; i < count; ++i) {
            BSTR text = Elements<BSTR>(source)[i];
            BSTR& copy = Elements<BSTR>(target)[i];
            // Copying by byte length keeps embedded nuls and odd lengths. A null string stays null
            // and is not taken for a failed allocation.
            if (text) copy = SysAllocStringByteLen(reinterpret_cast<char*>(text), SysStringByteLen(text));
            if (text && !copy) return E_OUTOFMEMORY;
        }
    } else if (count > 0) {
        std::memcpy(target.pvData, source.pvData, count * source.cbElements);
        if (!(source.fFeatures & (FADF_UNKNOWN | FADF_DISPATCH))) return S_OK;
        // The bytes were copied as they are, so each object now has a second holder and needs a
        // reference for it.
        for (IUnknown* object : Elements<IUnknown*>(target)) {
            if (object) object->AddRef();
        }
    }
    return S_OK;
}

// Leaves the old pointers in the data block, so the block must be freed or overwritten afterwards.
void ClearElements(SAFEARRAY& array) noexcept {
    if (array.fFeatures & FADF_VARIANT) {
        for (VARIANT& value : Elements<VARIANT>(array)) VariantClear(&value);
    } else if (array.fFeatures & FADF_BSTR) {
        for (BSTR text : Elements<BSTR>(array)) SysFreeString(text);
    } else if (array.fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        for (IUnknown* object : Elements<IUnknown*>(array)) {
            if (object) object->Release();
        }
    }
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, const SAFEARRAYBOUND* bounds) noexcept {
    if (!bounds || dimensions > UINT16_MAX) return nullptr;
    // The caller lists the first dimension first, but the array stores the last one first, so
    // lengths {2, 3} are kept as 3, 2.
    return Allocate(type, static_cast<USHORT>(dimensions), std::reverse_iterator(bounds + dimensions));
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lowerBound, ULONG count) noexcept {
    const SAFEARRAYBOUND bound{count, lowerBound};
    return SafeArrayCreate(type, 1, &bound);
}

HRESULT SafeArrayGetVartype(const SAFEARRAY* array, VARTYPE* type) noexcept {
    // Without this flag the four bytes before the array need not hold a type and must not be read.
    if (!array || !type || !(array->fFeatures & FADF_HAVEVARTYPE)) return E_INVALIDARG;
    *type = static_cast<VARTYPE>(reinterpret_cast<const DWORD*>(array)[-1]);
    return S_OK;
}

HRESULT SafeArrayCopy(const SAFEARRAY* array, SAFEARRAY** copy) noexcept {
    if (!copy) return E_INVALIDARG;
    *copy = nullptr;
    // Copying no array succeeds and yields none.
    if (!array) return S_OK;

    VARTYPE type = VT_EMPTY;
    RETURN_IF_FAILED(SafeArrayGetVartype(array, &type));
    // These bounds are already in stored order and are not reversed again, unlike in
    // SafeArrayCreate.
    SAFEARRAY* made = Allocate(type, array->cDims, static_cast<const SAFEARRAYBOUND*>(array->rgsabound));
    if (!made) return E_OUTOFMEMORY;
    const HRESULT result = CopyElements(*array, *made);
    if (FAILED(result)) {
        SafeArrayDestroy(made);
        return result;
    }
    *copy = made;
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) noexcept {
    if (!array) return S_OK;
    // A locked array is left whole, as someone may still hold its data pointer.
    if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    // The elements go first, since both the feature bits and the data block are needed to find
    // what they own.
    ClearElements(*array);
    CoTaskMemFree(array->pvData);
    CoTaskMemFree(reinterpret_cast<char*>(array) - kHeaderSize);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) noexcept {
    if (!array) return E_INVALIDARG;
    ++std::atomic_ref(array->cLocks);
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) noexcept {
    if (!array) return E_INVALIDARG;
    const std::atomic_ref locks(array->cLocks);
    // An unlock without a lock is refused; the unsigned count would wrap, and the array could then
    // not be destroyed.
    if (locks == 0) return E_UNEXPECTED;
    --locks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) noexcept {
    if (!array || !data) return E_INVALIDARG;
    *data = array->pvData;
    // Each successful call adds a lock and needs its own SafeArrayUnaccessData. The pointer is
    // null for an array without elements.
    return SafeArrayLock(array);
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) noexcept { return SafeArrayUnlock(array); }

}  // namespace vemo

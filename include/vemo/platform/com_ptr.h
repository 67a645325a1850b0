// The owner of one reference to an object.
#pragma once

#include <concepts>
#include <utility>

#include "vemo/platform/unknown.h"

namespace vemo {

template <class T>
class ComPtr {
public:
    constexpr ComPtr() noexcept = default;
    constexpr ComPtr(std::nullptr_t) noexcept {}

    /// Takes a reference of its own; see `attach` for taking over the caller's.
    ComPtr(T* object) noexcept : m_object(object) {
        if (m_object) m_object->AddRef();
    }
    ComPtr(const ComPtr& other) noexcept : ComPtr(other.m_object) {}
    ComPtr(ComPtr&& other) noexcept : m_object(other.detach()) {}
    template <std::derived_from<T> U>
    ComPtr(ComPtr<U> other) noexcept : m_object(other.detach()) {}
    ~ComPtr() { reset(); }

    /// The old object is released last, so assigning an object to its only holder is safe.
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }
    friend bool operator==(const ComPtr&, const ComPtr&) = default;
    friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return !a; }

    void reset() noexcept { attach(nullptr); }

    /// Takes over the caller's reference.
    void attach(T* object) noexcept {
        if (T* old = std::exchange(m_object, object)) old->Release();
    }

    /// Gives the reference to the caller.
    [[nodiscard]] T* detach() noexcept { return std::exchange(m_object, nullptr); }

    /// Empties the holder and lends it as an out-argument.
    T** put() noexcept {
        reset();
        return &m_object;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    /// Hands out a new reference, or null.
    template <class U>
    HRESULT CopyTo(U** out) const noexcept {
        if (!out) return E_POINTER;
        *out = ComPtr(*this).detach();
        return S_OK;
    }

private:
    T* m_object = nullptr;
};

/// The object's interface `I`; empty when the object is null or lacks it.
template <class I, class T>
ComPtr<I> Query(T* object) noexcept {
    void* found = nullptr;
    ComPtr<I> result;
    if (object && SUCCEEDED(object->QueryInterface(I::kIID, &found))) result.attach(static_cast<I*>(found));
    return result;
}

template <class I, class T>
ComPtr<I> Query(const ComPtr<T>& object) noexcept {
    return Query<I>(object.get());
}

/// Whether two interfaces belong to one object. Null is no object.
inline bool IsSameObject(IUnknown* a, IUnknown* b) noexcept {
    return a && b && Query<IUnknown>(a) == Query<IUnknown>(b);
}

/// Constructs an object whose count starts at 1. Throws what `new` throws.
template <class T, class... Arguments>
ComPtr<T> Make(Arguments&&... arguments) {
    ComPtr<T> result;
    result.attach(new T(std::forward<Arguments>(arguments)...));
    return result;
}

/// Creates an object by its class identifier. On failure `holder` is empty.
template <class I>
HRESULT CreateInstanceAs(ComPtr<I>& holder, REFCLSID clsid) noexcept {
    return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::kIID, holder.put_void());
}

/// The same, for callers that need no reason: empty on failure.
template <class I>
ComPtr<I> CreateInstanceAs(REFCLSID clsid) noexcept {
    ComPtr<I> holder;
    CreateInstanceAs(holder, clsid);
    return holder;
}

}  // namespace vemo

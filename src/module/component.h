// The base of every class of the library. docs/architecture.md shows how to add one.
#pragma once

#include "module/unknown.h"
#include "platform/text/text.h"
#include "vemo/module.h"
#include "vemo/platform/implements.h"
#include "vemo/platform/variant.h"

namespace vemo {

/// What a class says about itself, as its `kClass`.
struct ClassInfo {
    CLSID id;  ///< GUID_NULL for a class that is not created by identifier.
    const char16_t* name;
    /// Both in double quotes, as in `u"\"vemoSystem.XMLReader\""`: hosts compare them with the quoted texts they know.
    const char16_t* errorSource = nullptr;
    const char16_t* helpFile = nullptr;
};

/// Asks an object for the C++ class `T` behind its interfaces. All have one value and are told apart by address, so
/// no foreign object can answer by chance.
template <class T>
inline constexpr IID kImplementationIID = "{7C1F0E64-93B7-4D25-A6C8-52E0B9D4713A}"_guid;

namespace detail {

template <class Self>
struct NoBase {};

template <class T>
inline constexpr bool kIsComponent = std::is_base_of_v<Unknown, T>;

}  // namespace detail

/// Derives `QueryInterface`, counting and class identity for `Self` from its list of bases.
///
/// Each interface in the list is answered together with those it continues; `Only<I>` leaves those out. The first
/// entry may be another component, which `Self` then extends.
template <class Self, class First, class... Rest>
class Component : public std::conditional_t<detail::kIsComponent<First>, detail::NoBase<Self>, Unknown>,
                  public First,
                  public Rest... {
public:
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override {
        return this->DelegatingQueryInterface(iid, out);
    }
    ULONG AddRef() noexcept override { return this->DelegatingAddRef(); }
    ULONG Release() noexcept override { return this->DelegatingRelease(); }

    HRESULT InternalQueryInterface(REFIID iid, void** out) noexcept override {
        void* face = &iid == &kImplementationIID<Self> ? static_cast<Self*>(this) : nullptr;
        if constexpr (!detail::kIsComponent<First>) face = face ? face : MatchInterface<First>(this, iid);
        ((face = face ? face : MatchInterface<Rest>(this, iid)), ...);
        if (!face || !out) return Parent::InternalQueryInterface(iid, out);
        this->DelegatingAddRef();
        *out = face;
        return S_OK;
    }

    /// Also serves as `IPersist::GetClassID`.
    HRESULT GetClassID(CLSID* clsid) noexcept override { return CopyOut(Self::kClass.id, clsid); }
    const char16_t* GetClassName() const noexcept override { return Self::kClass.name; }
    const char16_t* GetErrorSource() const noexcept override { return Self::kClass.errorSource; }
    const char16_t* GetErrorHelpFile() const noexcept override { return Self::kClass.helpFile; }

protected:
    Component() = default;

    /// Passes constructor arguments on to the component that is extended.
    template <class... Arguments>
    requires detail::kIsComponent<First>
    explicit Component(Arguments&&... arguments) : First(std::forward<Arguments>(arguments)...) {}

private:
    using Parent = std::conditional_t<detail::kIsComponent<First>, First, Unknown>;
};

/// The object as our class `T`, or as a class that extends it; empty for null and for any other object.
template <class T>
ComPtr<T> ImplementationOf(IUnknown* object) noexcept {
    void* found = nullptr;
    ComPtr<T> result;
    if (object && SUCCEEDED(object->QueryInterface(kImplementationIID<T>, &found)))
        result.attach(static_cast<T*>(found));
    return result;
}

}  // namespace vemo

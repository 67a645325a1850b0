// IUnknown derived from a list of interfaces, for the callbacks and other objects that a host hands to the library.
#pragma once

#include <type_traits>

#include "vemo/platform/com_ptr.h"
#include "vemo/platform/counted.h"

namespace vemo {

/// In a list of interfaces: `I` is answered, but not the interfaces that it continues.
template <class I>
struct Only : I {
    using ParentInterface = IUnknown;
};

/// `face` when `iid` names `I` or an interface that it continues (`IUnknown` aside); otherwise null.
template <class I>
IUnknown* MatchInterface(I* face, REFIID iid) noexcept {
    if constexpr (std::is_same_v<I, IUnknown>) {
        return nullptr;
    } else {
        return iid == I::kIID ? face : MatchInterface<typename I::ParentInterface>(face, iid);
    }
}

/// A counted object that answers the given interfaces and cannot be aggregated. Make one with `Make`.
template <class First, class... Rest>
class Implements : public First, public Rest..., public Counted {
public:
    HRESULT QueryInterface(REFIID iid, void** out) noexcept override {
        if (!out) return E_POINTER;
        IUnknown* face = iid == IUnknown::kIID ? AsUnknown() : MatchInterface<First>(this, iid);
        ((face = face ? face : MatchInterface<Rest>(this, iid)), ...);
        *out = face;
        if (!face) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG AddRef() noexcept override { return AddReference(); }
    ULONG Release() noexcept override { return ReleaseReference(); }

    IUnknown* AsUnknown() noexcept { return static_cast<First*>(this); }

protected:
    Implements() = default;
    ~Implements() override = default;
};

}  // namespace vemo

// The root of every interface, and creation of objects by class identifier.
#pragma once

#include "vemo/platform/guid.h"

namespace vemo {

/// An interface is a table of methods in slot order: no data, no overloads and no virtual destructor.
///
/// Unless a method says otherwise: an out-interface carries a reference for the caller, an out-`BSTR` is the caller's
/// to free, a null out-pointer answers E_POINTER, and a failed allocation answers E_OUTOFMEMORY.
struct IUnknown {
    static constexpr IID kIID = "{00000000-0000-0000-C000-000000000046}"_guid;

    /// E_NOINTERFACE and a null `out` for an interface that the object does not have.
    virtual HRESULT QueryInterface(REFIID iid, void** out) noexcept = 0;
    virtual ULONG AddRef() noexcept = 0;
    virtual ULONG Release() noexcept = 0;
};

/// The base clause of every other interface: names the interface that it continues, and its own identifier.
template <class Parent, IID Id>
struct Extends : Parent {
    using ParentInterface = Parent;
    static constexpr IID kIID = Id;
};

struct IClassFactory : Extends<IUnknown, "{00000001-0000-0000-C000-000000000046}"_guid> {
    /// With an `outer` object the new one is aggregated and `iid` must be `IUnknown`, else CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) noexcept = 0;
    /// Keeps the module loaded from a call with true to a call with false.
    virtual HRESULT LockServer(BOOL lock) noexcept = 0;
};

/// Class contexts. Every server runs in-process here, so they make no difference to creation.
enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_ALL = 0x17,
};

/// Creates an object. Looks among the classes of vemoSystem and its script engines, which need no registration, then
/// among the class objects of this process, then in the registry. REGDB_E_CLASSNOTREG when the class is in none.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out) noexcept
    VEMO_PLATFORM_FUNCTION(CoCreateInstance);

/// Offers a class of the host to this process until it is revoked with the cookie. `context` and `flags` are not used.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie) noexcept
    VEMO_PLATFORM_FUNCTION(CoRegisterClassObject);
HRESULT CoRevokeClassObject(DWORD cookie) noexcept VEMO_PLATFORM_FUNCTION(CoRevokeClassObject);

/// The registered programmatic identifier of a class, to be freed with `CoTaskMemFree`; else REGDB_E_CLASSNOTREG.
HRESULT ProgIDFromCLSID(REFCLSID clsid, char16_t** progId) noexcept VEMO_PLATFORM_FUNCTION(ProgIDFromCLSID);

/// The class registered under a programmatic identifier; else CO_E_CLASSSTRING.
HRESULT CLSIDFromProgID(const char16_t* progId, CLSID* clsid) noexcept VEMO_PLATFORM_FUNCTION(CLSIDFromProgID);

}  // namespace vemo

// The identity and lifetime of every object. Classes derive from it through `Component`.
#pragma once

#include "module/lock_count.h"
#include "vemo/platform/counted.h"

namespace vemo {

/// An object's own unknown, which never delegates to an outer object. It has the slots of `IUnknown` under other
/// names, so that one class can implement both.
struct IVEMOInternalUnknown {
    virtual HRESULT InternalQueryInterface(REFIID iid, void** out) noexcept = 0;
    virtual ULONG InternalAddRef() noexcept = 0;
    virtual ULONG InternalRelease() noexcept = 0;
};

/// What `ReportError` asks of the object that reports. Without a source it does not answer `ISupportErrorInfo`.
struct UnknownErrorBase : Counted {
    virtual const char16_t* GetErrorSource() const noexcept { return nullptr; }
    virtual const char16_t* GetErrorHelpFile() const noexcept { return nullptr; }
};

class Unknown : public IVEMOInternalUnknown, public UnknownErrorBase {
public:
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;

    /// Answers `IUnknown`, `IClassID` and `ISupportErrorInfo`.
    HRESULT InternalQueryInterface(REFIID iid, void** out) noexcept override;
    ULONG InternalAddRef() noexcept final { return AddReference(); }
    ULONG InternalRelease() noexcept final { return ReleaseReference(); }

    virtual const char16_t* GetClassName() const noexcept = 0;
    virtual HRESULT GetClassID(CLSID* clsid) noexcept = 0;

    /// The object's identity, without a reference: the outer object when it is aggregated.
    IUnknown* AsUnknown() noexcept { return m_outer ? m_outer : OwnUnknown(); }

    /// For the class factory, before anybody else sees the object. Answers the object's own unknown.
    IUnknown* AggregateInto(IUnknown& outer) noexcept;

protected:
    /// The count starts at 1.
    Unknown() noexcept { ModuleLockCount.Add(this); }
    ~Unknown() override { ModuleLockCount.Remove(this); }

    HRESULT DelegatingQueryInterface(REFIID iid, void** out) noexcept {
        return m_outer ? m_outer->QueryInterface(iid, out) : InternalQueryInterface(iid, out);
    }
    ULONG DelegatingAddRef() noexcept { return m_outer ? m_outer->AddRef() : InternalAddRef(); }
    ULONG DelegatingRelease() noexcept { return m_outer ? m_outer->Release() : InternalRelease(); }

private:
    IUnknown* OwnUnknown() noexcept;
};

}  // namespace vemo

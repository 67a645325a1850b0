// The identity and lifetime of every object. Classes derive from it through `Component`.
#pragma once

#include <atomic>

#include "module/lock_count.h"
#include "vemo/platform/unknown.h"

namespace vemo {

/// An object's own unknown, which never delegates to an outer object. It has the slots of `IUnknown` under other
/// names, so that one class can implement both.
struct IVEMOInternalUnknown {
    virtual HRESULT InternalQueryInterface(REFIID iid, void** out) noexcept = 0;
    virtual ULONG InternalAddRef() noexcept = 0;
    virtual ULONG InternalRelease() noexcept = 0;
};

/// What `ReportError` asks of the object that reports. Without a source it does not answer `ISupportErrorInfo`.
struct UnknownErrorBase {
    virtual const char16_t* GetErrorSource() const noexcept { return nullptr; }
    virtual const char16_t* GetErrorHelpFile() const noexcept { return nullptr; }
};

class Unknown : public IVEMOInternalUnknown, public UnknownErrorBase {
public:
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;

    /// Answers `IUnknown`, `IClassID` and `ISupportErrorInfo`.
    HRESULT InternalQueryInterface(REFIID iid, void** out) noexcept override;
    ULONG InternalAddRef() noexcept final { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG InternalRelease() noexcept final {
        // The last holder has nobody to race with, and is spared the locked instruction.
        const ULONG remaining = ReferenceCount() == 1 ? 0 : m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (remaining == 0) Destroy();
        return remaining;
    }

    virtual const char16_t* GetClassName() const noexcept = 0;
    virtual HRESULT GetClassID(CLSID* clsid) noexcept = 0;

    /// The object's identity, without a reference: the outer object when it is aggregated.
    IUnknown* AsUnknown() noexcept { return m_outer ? m_outer : OwnUnknown(); }

    /// For the class factory, before anybody else sees the object. Answers the object's own unknown.
    IUnknown* AggregateInto(IUnknown& outer) noexcept;

    ULONG ReferenceCount() const noexcept { return m_references.load(std::memory_order_acquire); }

protected:
    /// The count starts at 1.
    Unknown() noexcept { ModuleLockCount.Add(this); }
    virtual ~Unknown() { ModuleLockCount.Remove(this); }

    HRESULT DelegatingQueryInterface(REFIID iid, void** out) noexcept {
        return m_outer ? m_outer->QueryInterface(iid, out) : InternalQueryInterface(iid, out);
    }
    ULONG DelegatingAddRef() noexcept { return m_outer ? m_outer->AddRef() : InternalAddRef(); }
    ULONG DelegatingRelease() noexcept { return m_outer ? m_outer->Release() : InternalRelease(); }

private:
    IUnknown* OwnUnknown() noexcept;
    void Destroy() noexcept;

    IUnknown* m_outer = nullptr;  ///< Not counted: the outer object owns this one.
    std::atomic<ULONG> m_references{1};
};

}  // namespace vemo

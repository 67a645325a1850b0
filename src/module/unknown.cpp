#include "module/unknown.h"

#include <memory>

#include "platform/service.h"
#include "vemo/module.h"
#include "vemo/platform/error_info.h"
#include "vemo/platform/implements.h"
#include "vemo/platform/memory.h"

namespace vemo {

constinit LockCount ModuleLockCount;

namespace {

/// An interface that few callers want, made on request so that objects carry no space for it.
template <class I>
class TearOff : public Implements<I> {
public:
    explicit TearOff(Unknown& owner) noexcept : m_owner(owner) { m_owner.InternalAddRef(); }
    ~TearOff() override { m_owner.InternalRelease(); }

    // Asks the owner itself, also when that is aggregated: hosts that aggregate us reach our own interfaces this way.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept final { return m_owner.InternalQueryInterface(iid, out); }

protected:
    Unknown& m_owner;
};

class ErrorInfoImpl final : public TearOff<ISupportErrorInfo> {
public:
    using TearOff::TearOff;
    HRESULT InterfaceSupportsErrorInfo(REFIID) noexcept override { return S_OK; }
};

class ClassIDImpl final : public TearOff<IClassID> {
public:
    using TearOff::TearOff;
    HRESULT get_CLSID(GUID* clsid) noexcept override { return m_owner.GetClassID(clsid); }

    HRESULT get_ProgID(BSTR* progId) noexcept override {
        RETURN_IF_NULL(progId);
        CLSID clsid{};
        if (FAILED(get_CLSID(&clsid))) return E_FAIL;
        char16_t* text = nullptr;
        RETURN_IF_FAILED(ProgIDFromCLSID(clsid, &text));
        const std::unique_ptr<char16_t, HeapDeleter> owner(text);
        return CopyOut(text, progId);
    }
};

template <class T>
HRESULT HandOutTearOff(Unknown& owner, void** out) noexcept try {
    *out = Make<T>(owner).detach();
    return S_OK;
}
CATCH_RETURN

}  // namespace

HRESULT Unknown::InternalQueryInterface(REFIID iid, void** out) noexcept {
    RETURN_IF_NULL(out);
    *out = nullptr;
    if (iid == IClassID::kIID) return HandOutTearOff<ClassIDImpl>(*this, out);
    if (iid == ISupportErrorInfo::kIID && GetErrorSource()) return HandOutTearOff<ErrorInfoImpl>(*this, out);
    if (iid != IUnknown::kIID) return E_NOINTERFACE;
    InternalAddRef();
    *out = OwnUnknown();
    return S_OK;
}

IUnknown* Unknown::AggregateInto(IUnknown& outer) noexcept {
    m_outer = &outer;
    return OwnUnknown();
}

// The binary contract knows only slots. The cast is out of line so that no caller is compiled knowing the C++ type.
IUnknown* Unknown::OwnUnknown() noexcept {
    return reinterpret_cast<IUnknown*>(static_cast<IVEMOInternalUnknown*>(this));
}

}  // namespace vemo

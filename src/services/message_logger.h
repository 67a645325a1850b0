#pragma once

#include "module/component.h"
#include "vemo/services.h"

namespace vemo {

/// The switches that say whether the library may show dialogs.
class MessageLogger final : public Component<MessageLogger, IMessageLogger3, INamedSettings> {
public:
    static constexpr ClassInfo kClass{CLSID_MessageLogger, u"MessageLogger"};

    /// The setting "DisableUIPopups", which all threads share.
    static bool PopupsDisabled() noexcept;

    // Does nothing: hosts call it on every step of a job and keep their own logs.
    HRESULT LogMessage(LONG, BSTR) noexcept override { return S_OK; }
    HRESULT put_ShowDialogs(VARIANT_BOOL show) noexcept override { return Store(m_showDialogs, show); }
    HRESULT get_ShowDialogs(VARIANT_BOOL* show) noexcept override {
        return CopyOut(PopupsDisabled() ? VARIANT_FALSE : m_showDialogs, show);
    }
    HRESULT put_MessageOption(VARIANT_BOOL option) noexcept override { return Store(m_messageOption, option); }
    HRESULT get_MessageOption(VARIANT_BOOL* option) noexcept override { return CopyOut(m_messageOption, option); }
    HRESULT putref_Target(IUnknown* target) noexcept override { return Store(m_target, target); }
    HRESULT get_Target(IUnknown** target) noexcept override { return m_target.CopyTo(target); }
    HRESULT putref_SecondaryTarget(IUnknown* target) noexcept override { return Store(m_secondaryTarget, target); }
    HRESULT get_SecondaryTarget(IUnknown** target) noexcept override { return m_secondaryTarget.CopyTo(target); }

    HRESULT SetValue(BSTR name, VARIANT value) noexcept override;
    HRESULT GetValue(BSTR name, VARIANT* value) noexcept override;

private:
    VARIANT_BOOL m_showDialogs = VARIANT_TRUE;
    VARIANT_BOOL m_messageOption = VARIANT_FALSE;
    ComPtr<IUnknown> m_target;
    ComPtr<IUnknown> m_secondaryTarget;
};

}  // namespace vemo

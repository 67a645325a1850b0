#pragma once

#include "module/component.h"
#include "platform/registry/reg_key.h"
#include "vemo/transport.h"

namespace vemo {

/// The user's proxy and the credentials for it.
class ProxyServerInfo final : public Component<ProxyServerInfo, IProxyServerInfo2, IProxyServerInfoImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_ProxyServerInfo, u"ProxyServerInfo"};

    HRESULT get_Username(BSTR* name) noexcept override;
    HRESULT put_Username(BSTR name) noexcept override { return Store(m_user, View(name)); }
    HRESULT get_Password(BSTR* password) noexcept override;
    HRESULT put_Password(BSTR password) noexcept override { return Store(m_password, View(password)); }
    HRESULT get_Address(BSTR* address) noexcept override;
    HRESULT put_Address(BSTR address) noexcept override { return Store(m_address, View(address)); }
    HRESULT get_Enabled(VARIANT_BOOL* enabled) noexcept override;
    HRESULT put_Enabled(VARIANT_BOOL enabled) noexcept override { return Store(m_enabled, enabled == VARIANT_TRUE); }
    HRESULT Load() noexcept override { return ReadSettings(HKEY_CURRENT_USER); }
    HRESULT Save() noexcept override { return WriteProxySettings(HKEY_CURRENT_USER, kUserKeyOnly); }

    HRESULT get_ProcessFlag(VARIANT_BOOL* flag) noexcept override;
    HRESULT put_ProcessFlag(VARIANT_BOOL flag) noexcept override;
    HRESULT StoreSessionCredentials() noexcept override;

    HRESULT WriteSettings(HKEY root) noexcept override { return WriteProxySettings(root, kUpdateSystemKey); }
    HRESULT ReadSettings(HKEY root) noexcept override;

private:
    HRESULT GetCredential(const String& own, const String& shared, BSTR* out) noexcept;
    HRESULT ReadAddress(HKEY root, const RegKey& ownKey);
    bool WriteAddress(const RegKey& key, StringView addressName, StringView enabledName) const;
    HRESULT WriteProxySettings(HKEY root, bool updateSystemKey) const noexcept;
    static constexpr bool kUpdateSystemKey = true;
    static constexpr bool kUserKeyOnly = false;

    String m_address;
    bool m_enabled = false;
    String m_user;
    String m_password;
    bool m_loaded = false;
};

}  // namespace vemo

#include "transport/settings/proxy_server_info.h"

#include <mutex>

#include "hubkit/safe_array.h"
#include "transport/settings/encrypt.h"
#include "transport/settings/internet_settings.h"

namespace vemo {
namespace {

constexpr StringView kSystemSettingsKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

std::mutex s_proxyLock;
String s_sessionUser;
String s_sessionPassword;
std::atomic<bool> s_processFlag;

/// Whether address and switch live in our own key and not in the system's. Hosts set it for that alone: every
/// connection uses the same engine either way.
bool IsLibCurlSelected() {
    static const bool selected = ReadInternetSetting(u"UseLibCurl", 0) == 1;
    return selected;
}

}  // namespace

HRESULT ProxyServerInfo::GetCredential(const String& own, const String& shared, BSTR* out) noexcept {
    RETURN_IF_NULL(out);
    RETURN_IF_FAILED(Load());
    const std::scoped_lock lock(s_proxyLock);
    return CopyOut(own.empty() ? shared : own, out);
}

HRESULT ProxyServerInfo::get_Username(BSTR* name) noexcept { return GetCredential(m_user, s_sessionUser, name); }

HRESULT ProxyServerInfo::get_Password(BSTR* password) noexcept {
    return GetCredential(m_password, s_sessionPassword, password);
}

HRESULT ProxyServerInfo::get_Address(BSTR* address) noexcept {
    RETURN_IF_NULL(address);
    RETURN_IF_FAILED(Load());
    return CopyOut(m_address, address);
}

HRESULT ProxyServerInfo::get_Enabled(VARIANT_BOOL* enabled) noexcept {
    RETURN_IF_NULL(enabled);
    RETURN_IF_FAILED(Load());
    return CopyOut(m_enabled, enabled);
}

HRESULT ProxyServerInfo::get_ProcessFlag(VARIANT_BOOL* flag) noexcept { return CopyOut(s_processFlag.load(), flag); }
HRESULT ProxyServerInfo::put_ProcessFlag(VARIANT_BOOL flag) noexcept {
    return Store(s_processFlag, flag == VARIANT_TRUE);
}

HRESULT ProxyServerInfo::StoreSessionCredentials() noexcept {
    const std::scoped_lock lock(s_proxyLock);
    RETURN_IF_FAILED(Store(s_sessionUser, m_user));
    return Store(s_sessionPassword, m_password);
}

HRESULT ProxyServerInfo::ReadSettings(HKEY root) noexcept try {
    // Hosts written for the old object read it lazily: the first read replaces what was put before it.
    if (std::exchange(m_loaded, true)) return S_OK;
    const RegKey key = RegKey::Open(root, kInternetSettingsKey);
    RETURN_IF_FAILED(ReadAddress(root, key));
    if (!key) return S_OK;
    m_user = key.ReadString(u"Username").value_or(String());
    const auto cipher = key.Read(u"Password");
    return cipher && !cipher->data.empty() ? Encrypt::DecryptString(cipher->data, m_password) : S_OK;
} catch (...) {
    m_loaded = false;
    return CurrentExceptionResult();
}

HRESULT ProxyServerInfo::ReadAddress(HKEY root, const RegKey& ownKey) {
    if (!IsLibCurlSelected()) {
        const RegKey key = RegKey::Open(root, kSystemSettingsKey);
        if (!key) return S_OK;
        m_enabled = key.ReadDword(u"ProxyEnable") == 1u || !key.ReadString(u"AutoConfigURL").value_or(u"").empty();
        m_address = key.ReadString(u"ProxyServer").value_or(m_address);
    } else if (ownKey) {
        const auto address = ownKey.ReadString(u"Address");
        if (!address) return E_SETTING_NOT_FOUND;
        m_address = *address;
        const auto enabled = ownKey.ReadDword(u"Enabled");
        if (!enabled) return E_SETTING_NOT_FOUND;
        m_enabled = enabled == 1u;
    }
    return S_OK;
}

bool ProxyServerInfo::WriteAddress(const RegKey& key, StringView addressName, StringView enabledName) const {
    return (m_address.empty() || key.WriteString(addressName, m_address)) && key.WriteDword(enabledName, m_enabled);
}

HRESULT ProxyServerInfo::WriteProxySettings(HKEY root, bool updateSystemKey) const noexcept try {
    Variant cipher;
    if (!m_password.empty()) RETURN_IF_FAILED(Encrypt::EncryptString(m_password, &cipher));
    const bool inOwnKey = IsLibCurlSelected();
    // Hosts written for the old object change the system's proxy only through `WriteSettings`, never by `Save`.

    RegistryBatch batch;
    const RegKey key = RegKey::Create(root, kInternetSettingsKey);
    const bool addressWritten = inOwnKey ? WriteAddress(key, u"Address", u"Enabled")
                                         : !updateSystemKey || WriteAddress(RegKey::Create(root, kSystemSettingsKey),
                                                                            u"ProxyServer", u"ProxyEnable");
    const bool written = addressWritten && key.WriteString(u"Username", m_user) &&
                         key.Write(u"Password", REG_BINARY, SafeArray(cipher).Elements<const BYTE>());
    return written && batch.Commit() ? S_OK : E_SETTING_NOT_WRITTEN;
}
CATCH_RETURN

}  // namespace vemo

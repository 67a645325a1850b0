#include "transport/settings/ssl_info.h"

#include "hubkit/installation.h"
#include "transport/settings/internet_settings.h"

namespace vemo {

String SSLInfo::DefaultCertPath() { return VEMOSxS::GetCurrentInstallDir() + u"/bin/cacerts.pem"; }

HRESULT SSLInfo::WriteSettings(HKEY root) noexcept try {
    RegistryBatch batch;
    const RegKey key = RegKey::Create(root, kInternetSettingsKey);
    const bool written = key.WriteString(u"CertPath", m_certPath) && key.WriteDword(u"VerifyPeer", m_verifyPeer);
    return written && batch.Commit() ? S_OK : E_SETTING_NOT_WRITTEN;
}
CATCH_RETURN

HRESULT SSLInfo::ReadSettings(HKEY root) noexcept try {
    const RegKey key = RegKey::Open(root, kInternetSettingsKey);
    if (!key) return E_FAIL;
    const auto path = key.ReadString(u"CertPath");
    if (!path) return E_SETTING_NOT_FOUND;
    m_certPath = *path;
    const auto verify = key.ReadDword(u"VerifyPeer");
    if (!verify) return E_SETTING_NOT_FOUND;
    m_verifyPeer = verify == 1u;  // Hosts store 0 to switch the check off for every connection.
    return S_OK;
}
CATCH_RETURN

}  // namespace vemo

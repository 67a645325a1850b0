#pragma once

#include "module/component.h"
#include "vemo/transport.h"

namespace vemo {

/// The user's choice of certificate authorities.
class SSLInfo final : public Component<SSLInfo, ISSLInfo, ISSLInfoImpl> {
public:
    static constexpr ClassInfo kClass{CLSID_SSLInfo, u"SSLInfo"};

    /// The installation's own bundle, which need not exist.
    static String DefaultCertPath();

    HRESULT get_VerifyPeer(VARIANT_BOOL* verify) noexcept override { return CopyOut(m_verifyPeer, verify); }
    HRESULT put_VerifyPeer(VARIANT_BOOL verify) noexcept override {
        return Store(m_verifyPeer, verify == VARIANT_TRUE);
    }
    HRESULT get_CertPath(BSTR* path) noexcept override { return CopyOut(m_certPath, path); }
    HRESULT put_CertPath(BSTR path) noexcept override { return Store(m_certPath, View(path)); }
    HRESULT Load() noexcept override { return ReadSettings(HKEY_CURRENT_USER); }
    HRESULT Save() noexcept override { return WriteSettings(HKEY_CURRENT_USER); }

    HRESULT WriteSettings(HKEY root) noexcept override;
    HRESULT ReadSettings(HKEY root) noexcept override;

private:
    bool m_verifyPeer = true;
    String m_certPath = DefaultCertPath();
};

}  // namespace vemo

#pragma once

#include "module/component.h"
#include "vemo/transport.h"

namespace vemo {

/// Gives the family's sign-in code its application identifier and the cipher of stored passwords.
class TovSignonHelper final : public Component<TovSignonHelper, ITovSignonHelper> {
public:
    static constexpr ClassInfo kClass{CLSID_TovSignonHelper, u"TovSignonHelper"};

    HRESULT get_AppID(BSTR proof, BSTR* id, BSTR* second) noexcept override;
    HRESULT EncryptString(BSTR proof, BSTR text, VARIANT* cipher) noexcept override;
    HRESULT DecryptString(BSTR proof, VARIANT cipher, BSTR* text) noexcept override;
};

}  // namespace vemo

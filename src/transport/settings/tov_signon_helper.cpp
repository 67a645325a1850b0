#include "transport/settings/tov_signon_helper.h"

#include "platform/registry/reg_key.h"
#include "transport/settings/encrypt.h"
#include "vemo/caller_proof.h"

namespace vemo {
namespace {

constexpr StringView kSignInKey = u"Software\\VEMO\\Talvik Online\\SignIn\\Bing";
constexpr std::size_t kLongestAppId = 127;

HRESULT CheckCaller(BSTR proof) noexcept { return EqualsNoCase(View(proof), View(kCallerProof)) ? S_OK : E_FAIL; }

}  // namespace

HRESULT TovSignonHelper::get_AppID(BSTR proof, BSTR* id, BSTR* second) noexcept try {
    RETURN_IF_FAILED(CheckCaller(proof));
    RETURN_IF_NULL(id && second);
    // Administrators override every user with the machine's key, so it hides the user's even when it lacks the value.
    RegKey key = RegKey::Open(HKEY_LOCAL_MACHINE, kSignInKey);
    if (!key) key = RegKey::Open(HKEY_CURRENT_USER, kSignInKey);
    const String value = key.ReadString(u"AppID Override").value_or(String());
    BString copy(value.size() <= kLongestAppId ? value : String());
    RETURN_IF_FAILED(CopyOut(StringView(), second));
    *id = copy.detach();
    return S_OK;
}
CATCH_RETURN

HRESULT TovSignonHelper::EncryptString(BSTR proof, BSTR text, VARIANT* cipher) noexcept try {
    RETURN_IF_FAILED(CheckCaller(proof));
    return Encrypt::EncryptString(View(text), cipher);
}
CATCH_RETURN

HRESULT TovSignonHelper::DecryptString(BSTR proof, VARIANT cipher, BSTR* text) noexcept try {
    RETURN_IF_FAILED(CheckCaller(proof));
    RETURN_IF_NULL(text);
    *text = nullptr;
    String plain;
    RETURN_IF_FAILED(Encrypt::DecryptString(cipher, plain));
    return CopyOut(plain, text);
}
CATCH_RETURN

}  // namespace vemo

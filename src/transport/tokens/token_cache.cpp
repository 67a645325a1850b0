#include "transport/tokens/token_cache.h"

#include <mutex>
#include <stdexcept>

#include "platform/crypto/crypto.h"
#include "platform/system/seams.h"
#include "transport/recently_used.h"

namespace vemo {
namespace {

struct CachedToken {
    String value;
    TokenClock::time_point expires;
};

// Not shared: a lookup that hits moves its entry to the front.
std::mutex s_sharedSettingsLock;
// A service that signs many users in, or sees passwords change, would otherwise keep every token it was ever given.
RecentlyUsed<std::string, CachedToken> s_tokenCache(kMostCachedTokens);

String MakeClientId() {
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid))) throw std::runtime_error("no identifier");
    const String braced = GuidText(guid);
    return VEMO_WEB_ROOT + braced.substr(1, braced.size() - 2);
}

}  // namespace

const String& SharedClientId() {
    static const String id = MakeClientId();
    return id;
}

std::string DigestOfFields(std::initializer_list<StringView> fields) {
    std::string bytes;
    for (const StringView field : fields) {
        const std::size_t size = field.size() * sizeof(char16_t);
        bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
        bytes.append(std::string_view(reinterpret_cast<const char*>(field.data()), size));
    }
    return crypto::Sha256(bytes);
}

String FindToken(const std::string& credentialKey) {
    if (credentialKey.empty()) return {};
    const std::scoped_lock lock(s_sharedSettingsLock);
    const CachedToken* found = s_tokenCache.Find(credentialKey);
    if (!found) return {};
    if (found->expires > Now()) return found->value;
    s_tokenCache.Erase(credentialKey);
    return {};
}

void StoreToken(const std::string& credentialKey, StringView token, TokenClock::time_point expires) {
    if (credentialKey.empty() || token.empty()) return;
    const std::scoped_lock lock(s_sharedSettingsLock);
    // A service whose clock is behind ours hands out tokens that look expired here; dropping them would leave the
    // connection without any. The server judges them, and a refusal renews them.
    if (expires <= Now()) expires = TokenClock::time_point::max();
    s_tokenCache.Put(credentialKey, {String(token), expires});
}

}  // namespace vemo

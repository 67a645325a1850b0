#include "transport/tokens/token_cache.h"

#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/crypto/crypto.h"

namespace vemo {
namespace {

std::shared_mutex s_sharedSettingsLock;
// Hosts renew a token when a server refuses it, so one is kept until then and has no expiry of its own.
std::unordered_map<std::string, String> s_tokenCache;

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
    const std::shared_lock lock(s_sharedSettingsLock);
    const auto found = s_tokenCache.find(credentialKey);
    return found == s_tokenCache.end() ? String() : found->second;
}

void StoreToken(const std::string& credentialKey, StringView token) {
    if (credentialKey.empty() || token.empty()) return;
    const std::scoped_lock lock(s_sharedSettingsLock);
    s_tokenCache[credentialKey] = token;
}

}  // namespace vemo

/*
 * Encrypts and decrypts records under a key kept in a file of the user's home folder. A record is
 * a version byte, a nonce, the text and a tag, and Transform works on it in place for both
 * directions. Protecting creates a missing key; unprotecting only reads one, since a new key could
 * not open an old record.
 */
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <climits>

#include "platform/crypto/c_owner.h"
#include "platform/crypto/crypto.h"
#include "platform/system/file.h"
#include "platform/system/places.h"

namespace vemo::crypto {
namespace {

constexpr char kVersion = 1;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// 1 + 12 = 13 bytes, the offset of the text in a record.
constexpr std::size_t kHeadSize = sizeof kVersion + kNonceSize;

// The values go to EVP_CipherInit_ex as they are, where 0 decrypts and 1 encrypts, so the order
// matters.
enum Direction { kDecrypt, kEncrypt };

std::string KeyPath() { return HomeFolder() + "/user.key"; }

std::optional<std::string> ReadKey() {
    // Without a home folder the path would be "/user.key", in the root folder.
    if (HomeFolder().empty()) return std::nullopt;
    std::string key(kKeySize, '\0');
    File file;
    if (!file.Open(ToUtf16(KeyPath()), File::Mode::Read)) return std::nullopt;
    const bool complete = file.Read(key.data(), kKeySize) == kKeySize;
    return complete ? std::optional(std::move(key)) : std::nullopt;
}

/// The key gets its name only when it is complete, and never replaces one that another process made meanwhile.
void CreateKey() {
    if (!CreateHomeFolder()) return;
    const std::string key = RandomBytes(kKeySize);
    const std::string path = KeyPath();
    std::string draft = path + ".XXXXXX";
    File file(mkostemp(draft.data(), O_CLOEXEC));
    if (!file.IsOpen()) return;
    // link fails if the name exists, where rename would replace the key and make records under it
    // unreadable. Flushing first keeps a half-written key from getting the name.
    if (file.WriteAll(key) && file.Flush()) std::ignore = link(draft.c_str(), path.c_str());
    unlink(draft.c_str());
}

/// Encrypts or decrypts the middle of version, nonce, text and tag in place; writes or checks the tag.
bool Transform(const std::string& key, std::string& record, Direction direction) noexcept {
    if (record.size() > INT_MAX) return false;
    auto* const start = reinterpret_cast<BYTE*>(record.data());
    BYTE* const text = start + kHeadSize;
    // For 5 bytes of text the record has 34, the text starts at 13 and the tag at 18. The record
    // must hold at least head and tag, or this points before the text.
    BYTE* const tag = start + record.size() - kTagSize;
    const COwner<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> owner(EVP_CIPHER_CTX_new());
    EVP_CIPHER_CTX* const context = owner.get();
    int written = 0;
    // The order is fixed by GCM: decryption needs the expected tag before the final call, which
    // checks it, and encryption has a tag only after that call. The final call writes no text, so
    // it can be given `tag` as its output.
    return context &&
           EVP_CipherInit_ex(context, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const BYTE*>(key.data()),
                             start + sizeof kVersion, direction) &&
           EVP_CipherUpdate(context, text, &written, text, static_cast<int>(tag - text)) &&
           (direction == kEncrypt || EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, kTagSize, tag)) &&
           EVP_CipherFinal_ex(context, tag, &written) &&
           (direction == kDecrypt || EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, kTagSize, tag));
}

}  // namespace

std::optional<std::string> ProtectForUser(std::string_view plain) {
    auto key = ReadKey();
    if (!key) {
        CreateKey();
        // Read back rather than taken from CreateKey, so that processes racing to make the key all
        // use the one that got the name.
        key = ReadKey();
    }
    std::string record = kVersion + RandomBytes(kNonceSize);
    record.append(plain).append(kTagSize, '\0');
    if (!key || !Transform(*key, record, kEncrypt)) return std::nullopt;
    return record;
}

std::optional<std::string> UnprotectForUser(std::string_view cipher) {
    // The shortest record has 29 bytes and an empty text. Checking the size first also keeps
    // front() off an empty string.
    if (cipher.size() < kHeadSize + kTagSize || cipher.front() != kVersion) return std::nullopt;
    const auto key = ReadKey();
    std::string record(cipher);
    // After a failed check `record` holds text that was not authenticated, so it is dropped.
    if (!key || !Transform(*key, record, kDecrypt)) return std::nullopt;
    return record.substr(kHeadSize, record.size() - kHeadSize - kTagSize);
}

}  // namespace vemo::crypto

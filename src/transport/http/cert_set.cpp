#include "transport/http/cert_set.h"

#include <mutex>
#include <variant>

#include "transport/recently_used.h"

namespace vemo::CertSet {
namespace {

std::mutex s_lock;
RecentlyUsed<String, std::monostate> s_accepted(kMostAccepted);

}  // namespace

void Load(StringView text) {
    const std::scoped_lock lock(s_lock);
    s_accepted.Put(MakeLower(text), {});
}

bool Exists(const std::string& text) {
    const std::scoped_lock lock(s_lock);
    return s_accepted.Find(MakeLower(ToUtf16(text))) != nullptr;
}

}  // namespace vemo::CertSet

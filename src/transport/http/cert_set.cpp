#include "transport/http/cert_set.h"

#include <mutex>
#include <set>

namespace vemo::CertSet {
namespace {

std::mutex s_lock;
std::set<String> s_accepted;

}  // namespace

void Load(StringView text) {
    const std::scoped_lock lock(s_lock);
    s_accepted.insert(MakeLower(text));
}

bool Exists(const std::string& text) {
    const std::scoped_lock lock(s_lock);
    return s_accepted.contains(MakeLower(ToUtf16(text)));
}

}  // namespace vemo::CertSet

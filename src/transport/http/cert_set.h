// The certificates that the process accepts although they fail verification, each as "host=SHA-256 fingerprint".
#pragma once

#include <string>

#include "platform/text/text.h"

namespace vemo::CertSet {

void Load(StringView text);

/// Case does not count.
bool Exists(const std::string& text);

}  // namespace vemo::CertSet

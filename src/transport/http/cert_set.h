// The certificates that the process accepts although they fail verification, each as "host=SHA-256 fingerprint".
#pragma once

#include <string>

#include "platform/text/text.h"

namespace vemo::CertSet {

/// Hosts hand in a text for each server that they reach, and the process keeps the ones used last: one more drops the
/// one that was loaded or found longest ago, and its server fails verification again.
inline constexpr std::size_t kMostAccepted = 1000;

void Load(StringView text);

/// Case does not count. Finding a text counts as a use.
bool Exists(const std::string& text);

}  // namespace vemo::CertSet

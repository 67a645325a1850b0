// What the connections of a process share about tokens.
#pragma once

#include <chrono>
#include <initializer_list>

#include "platform/text/text.h"

namespace vemo {

/// The web root and a GUID: the referer to which this process's tokens are bound.
const String& SharedClientId();

/// A digest of some texts that tells them apart wherever their borders lie.
std::string DigestOfFields(std::initializer_list<StringView> fields);

using TokenClock = std::chrono::system_clock;

/// The cache keeps the tokens used last; one more drops the one found or stored longest ago.
inline constexpr std::size_t kMostCachedTokens = 1000;

/// Empty when there is none, or when the one kept has expired, which it then drops. A hit counts as a use.
String FindToken(const std::string& credentialKey);

/// An empty key or token is not stored. When its service gave no expiry, or one that has passed by this process's
/// clock, a token is kept until a server refuses it and it is renewed, or until newer ones push it out.
void StoreToken(const std::string& credentialKey, StringView token,
                TokenClock::time_point expires = TokenClock::time_point::max());

}  // namespace vemo

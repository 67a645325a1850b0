// What the connections of a process share about tokens.
#pragma once

#include <initializer_list>

#include "platform/text/text.h"

namespace vemo {

/// The web root and a GUID: the referer to which this process's tokens are bound.
const String& SharedClientId();

/// A digest of some texts that tells them apart wherever their borders lie.
std::string DigestOfFields(std::initializer_list<StringView> fields);

/// Empty when there is none. Tokens do not expire here: a server's refusal renews them.
String FindToken(const std::string& credentialKey);

/// An empty key or token is not stored.
void StoreToken(const std::string& credentialKey, StringView token);

}  // namespace vemo

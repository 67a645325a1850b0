#pragma once

#include "messages/html/allowed_elements.h"

namespace vemo::html {

/// Writes each allowed tag anew from its allowed parts, drops every other tag, and closes what is left open. Nothing
/// of a tag is copied unread and the output is never scanned again, so dropping a tag cannot splice a new one.
String WalkTags(StringView text, const AllowedElements& allowed);

}  // namespace vemo::html

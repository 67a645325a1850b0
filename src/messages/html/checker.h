#pragma once

#include "messages/html/allowed_elements.h"

namespace vemo::html {

/// Whether a browser finds only allowed elements, attributes and schemes in a text. Markup that it might read
/// otherwise than we do is not clean.
bool IsClean(StringView text, const AllowedElements& allowed);

}  // namespace vemo::html

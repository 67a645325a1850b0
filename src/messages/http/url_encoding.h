#pragma once

#include "platform/text/text.h"

namespace vemo {

/// Percent-encodes the UTF-8 bytes of a text, all but letters, digits and "-._~".
String UrlEncodeValue(StringView text);

}  // namespace vemo

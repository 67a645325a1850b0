// Keeps secrets out of whatever is logged.
#pragma once

#include "platform/text/text.h"

namespace vemo {

/// "<n characters>".
String MaskValue(StringView secret);

/// Hides, anywhere in a text, the user information of URLs and the values of token, access_token and password.
String MaskUrl(StringView text);

/// The same for header lines, where it also hides the values of the secret headers.
String MaskHeaders(StringView lines);

}  // namespace vemo

// The texts of resources/strings.def.
#pragma once

#include <initializer_list>

#include "platform/text/text.h"

namespace vemo {

enum class StringId : UINT {
#define VEMO_STRING(name, id, text) name = (id),
#include "strings.def"
#undef VEMO_STRING
};

/// Empty when the table has no such entry.
StringView LoadString(StringId id) noexcept;

/// Puts arguments into a text of the table: in turn for "%s" and "%d", by number for "%1" and "%2!d!".
String FormatMessage(StringView pattern, std::initializer_list<StringView> arguments);

}  // namespace vemo

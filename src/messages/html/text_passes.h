// The passes of the sanitiser that come before and after the rewriting of tags.
#pragma once

#include "platform/text/text.h"

namespace vemo::html {

/// Escapes the body of each comment, so that the first ">" in a comment is its end.
String EscapeComments(StringView text);

/// Drops a ">" that starts a line, closes a "<" at the next "<" or the end of its line, and gives a ">" that closes
/// nothing a "<" after the tag before it.
String RepairBrackets(StringView text);

/// Removes `<a></a>` and its like from rewritten text: one pass for each kind, so nested ones may stay.
String RemoveEmptyInlineElements(String text);

/// Escapes each "&" that does not start one of the four basic entities, and each double quote outside tags.
String EscapeTextAndEntities(StringView text);

}  // namespace vemo::html

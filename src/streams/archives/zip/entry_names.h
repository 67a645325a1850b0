// How the entries of a ZIP archive are named.
#pragma once

#include "platform/text/text.h"

namespace vemo {

/// The name under which a file is stored: its path from the base path on, or else from the root, with "\" between
/// folders.
String EntryNameOf(StringView path, StringView basePath);

/// The part that continues an entry: "data" is followed by "data.1" and "data.2", but "data.bin" by "data.bin.1" and
/// "data.bin.1.1". Stored archives rely on both. Empty when there can be none.
String NextPartName(StringView name);

/// Whether a listing may hide the name as a part: a positive number follows its first dot.
bool HasPartNumber(StringView name) noexcept;

}  // namespace vemo

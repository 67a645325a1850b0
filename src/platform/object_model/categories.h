#pragma once

#include <optional>
#include <vector>

#include "platform/text/text.h"

namespace vemo {

/// The classes registered as implementing a category, in the order of their keys.
VEMO_PLATFORM_SERVICE std::vector<CLSID> ClassesOfCategory(REFGUID category);

/// The classes of a type library: a text file with one class identifier a line, where empty lines and lines that
/// start with "#" do not count. Nothing for any other file.
VEMO_PLATFORM_SERVICE std::optional<std::vector<CLSID>> LoadTypeLib(StringView path);

}  // namespace vemo

#pragma once

#include "platform/service.h"

namespace vemo {

/// Whether the calling thread can afford to go a level deeper. Code that recurses on its input asks at each level.
/// What is kept free is enough for any one level, and for taking apart what has been built.
VEMO_PLATFORM_SERVICE bool HasStackRoom() noexcept;

}  // namespace vemo

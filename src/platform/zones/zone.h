// The offsets of the IANA zones. They come from the system's tzdata, which is kept up to date; ICU's copy is not.
#pragma once

#include <chrono>

#include "platform/text/text.h"

namespace vemo {

/// A zone is loaded once and lives as long as the process. Any thread may use it.
class VEMO_PLATFORM_SERVICE Zone {
public:
    /// Null for an id that neither tzdata nor ICU knows.
    static const Zone* Find(StringView id);

    virtual ~Zone() = default;

    /// Local time minus UTC at an instant.
    virtual std::chrono::seconds OffsetAt(std::chrono::sys_seconds utc) const noexcept = 0;

    /// The same for a wall-clock time: the offset at the instant that a first guess gives.
    std::chrono::seconds OffsetOfLocal(std::chrono::sys_seconds local) const noexcept {
        return OffsetAt(local - OffsetAt(local));
    }
};

}  // namespace vemo

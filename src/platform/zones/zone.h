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

    /// Local time minus UTC, in its two parts.
    struct Offsets {
        std::chrono::seconds standard;
        std::chrono::seconds daylight;  ///< The daylight saving in force; 0 in standard time.

        std::chrono::seconds Total() const noexcept { return standard + daylight; }
    };

    virtual ~Zone() = default;

    /// Local time minus UTC at an instant.
    virtual std::chrono::seconds OffsetAt(std::chrono::sys_seconds utc) const noexcept = 0;
    virtual Offsets OffsetsAt(std::chrono::sys_seconds utc) const noexcept = 0;

    /// The same for a wall-clock time. The offset proposed is the standard offset at the instant that the wall clock
    /// would give read as UTC, plus the saving at the instant that this first guess gives. A time that the clock
    /// skipped gets it as it is; a time that the clock shows gets an offset that gives it back, the proposed one
    /// whenever it does.
    virtual std::chrono::seconds OffsetOfLocal(std::chrono::sys_seconds local) const noexcept;

protected:
    /// The offset of a wall-clock time from the offsets at its reading as UTC and at the first guess.
    std::chrono::seconds ChooseOffsetOfLocal(std::chrono::sys_seconds local, Offsets asUtc,
                                             Offsets guessed) const noexcept;
};

}  // namespace vemo

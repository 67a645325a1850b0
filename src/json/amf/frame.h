#pragma once

#include <optional>

#include "vemo/platform/types.h"

namespace vemo::amf {

/// What an open array or object expects next.
struct Frame {
    enum class State : BYTE {
        TopLevel,
        AssociativeName,
        AssociativeValue,
        DenseElements,
        SealedNames,
        SealedValues,
        DynamicName,
        DynamicValue,
        Externalizable,
    };

    /// The frame once a value, or a member's name, has been written; none when that is not allowed here.
    std::optional<Frame> AfterValue() const noexcept;
    std::optional<Frame> AfterName() const noexcept;

    /// Whether a container that starts in `nested` may be a value here.
    bool Admits(State nested) const noexcept;

    Frame In(State other) const noexcept { return {other, remaining, sealedCount, isDynamic}; }

    State state = State::TopLevel;
    LONG remaining = 0;  ///< The sealed names or values that are still due.
    LONG sealedCount = 0;
    bool isDynamic = false;
};

}  // namespace vemo::amf

/*
 * Holds the rules for what may follow what: each function works out the next frame from the
 * current one and changes nothing, so a caller can drop the result when a write is refused.
 */
#include "json/amf/frame.h"

namespace vemo::amf {
namespace {

using enum Frame::State;

// Works on a copy: 2 due gives a frame with 1, and 0 due gives none.
std::optional<Frame> CountedDown(Frame frame) noexcept {
    return frame.remaining-- > 0 ? std::optional(frame) : std::nullopt;
}

}  // namespace

std::optional<Frame> Frame::AfterValue() const noexcept {
    switch (state) {
        case TopLevel:
        case DenseElements:
        case Externalizable: return *this;
        case AssociativeValue: return In(AssociativeName);
        case DynamicValue: return In(DynamicName);
        case SealedValues: return CountedDown(*this);
        default: return std::nullopt;
    }
}

std::optional<Frame> Frame::AfterName() const noexcept {
    switch (state) {
        case AssociativeName: return In(AssociativeValue);
        case DynamicName: return In(DynamicValue);
        case SealedNames: return CountedDown(*this);
        // Dynamic members need no opening call; the first name after the last sealed value starts
        // them.
        case SealedValues: return remaining == 0 && isDynamic ? std::optional(In(DynamicValue)) : std::nullopt;
        default: return std::nullopt;
    }
}

// An externalizable object only at the top level or inside another: hosts have always been refused one elsewhere.
bool Frame::Admits(State nested) const noexcept {
    if (state == Externalizable) return nested == Externalizable || nested == AssociativeName;
    return nested != Externalizable || state == TopLevel;
}

}  // namespace vemo::amf

// Lets a row fail when its ICU peer failed: after one failure, every later ICU call with the same status does nothing.
#pragma once

#include <unicode/utypes.h>

#include "harness/harness.h"

namespace vemo::bench {

/// A side's `fault`: the name of the error in `status`, which must outlive the side.
inline std::function<std::string()> IcuFault(const UErrorCode& status) {
    return [&status]() -> std::string { return U_FAILURE(status) ? std::string("ICU: ") + u_errorName(status) : ""; };
}

}  // namespace vemo::bench

#pragma once

#include <span>

#include "json/reader/tokenizer.h"

namespace vemo::json {

/// What to look for on the way to the end of an object.
struct NameSearch {
    std::span<const BString> names;  ///< Compared without case.
    LONG* index = nullptr;           ///< With one, a match stops on its value and puts the name's place here.
};

/// Moves to the `end` (`EndOfObject` or `EndOfArray`) of the container that starts here or that the token lies in, and
/// with `advance` one token further.
HRESULT SkipTo(Tokenizer& tokens, ParseState end, bool advance, const NameSearch* search = nullptr);

}  // namespace vemo::json

#pragma once

#include "engines/vbscript/value.h"

namespace vemo::vbscript {

struct Token {
    enum class Kind { Word, Literal, Sign, EndOfLine, EndOfText };

    Kind kind;
    SourcePosition position;
    String text{};      ///< A sign, or a word in lower case; empty for a word in brackets, which is no keyword.
    String spelling{};  ///< A word as it was written.
    Value value{};
};

/// Without comments and line continuations. The last token is the end of the text.
std::vector<Token> Tokenize(StringView code, std::size_t block);

}  // namespace vemo::vbscript

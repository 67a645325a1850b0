#pragma once

#include <vector>

#include "platform/text/text.h"

namespace vemo {

/// The pieces of a text between its delimiters, without the empty ones.
inline std::vector<StringView> DelimitedList(StringView text, StringView delimiter) {
    std::vector<StringView> pieces;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(delimiter, start), text.size());
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + delimiter.size();
    }
    return pieces;
}

}  // namespace vemo

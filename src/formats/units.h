// Units of length: their sizes and names.
#pragma once

#include "platform/text/text.h"
#include "vemo/formats.h"

namespace vemo {

/// Unknown units on either side leave the length as it is.
double ConvertUnits(double length, vemoUnits from, vemoUnits to) noexcept;

String AsString(vemoUnits units, bool capitalized, bool plural);
String AsAbbreviatedString(vemoUnits units, bool capitalized);

namespace UnitParser {

struct Match {
    vemoUnits units = vemoUnknownUnits;
    std::size_t length = 0;
};

/// The name or abbreviation that a text begins with, in any case and not followed by a letter.
Match Parse(StringView text) noexcept;

}  // namespace UnitParser

}  // namespace vemo

// Dates as JSON and AMF carry them.
#pragma once

#include "platform/text/text.h"

namespace vemo {

/// Whole milliseconds since 1970-01-01, and back. NaN and the infinities pass through.
double ConvertToJStime(DATE date) noexcept;
DATE ConvertFromJStime(double milliseconds) noexcept;

/// An ISO 8601 date, or date and time: "2024-02-29", "2024-02-29T13:05", "2024-02-29 13:05:59.25+01:00". The date is
/// the one written: an offset is checked but not applied. NaN for any other text.
DATE DateStringToVariantDate(StringView text) noexcept;

}  // namespace vemo

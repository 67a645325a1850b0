// A time as ISO 8601 text with an offset from UTC, as in XML documents.
#pragma once

#include "time/fixed_forms.h"

namespace vemo {

struct TimeWithOffset {
    LooseFields fields;
    LONG offsetMinutes = 0;
};

ShortText WriteXmlTime(const _WKSDateTime& time, LONG offsetMinutes) noexcept;

/// By the parser that the user's settings chose when this was first called. Nothing for a text of the wrong shape.
std::optional<TimeWithOffset> ReadXmlTime(StringView text);

}  // namespace vemo

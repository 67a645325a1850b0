// The forms of a time in which each field has its place: texts, and decimal numbers.
#pragma once

#include "time/date_fields.h"
#include "time/short_text.h"

namespace vemo {

constexpr bool IsKnown(TimeStringFormat format) noexcept { return format >= 0 && format <= vemoTimeIsoMillisecondZ; }
constexpr bool IsKnown(TimeNumberFormat format) noexcept { return format >= 0 && format <= vemoTimeNumberYear; }

/// The formats must be known.
ShortText WriteFixedText(const _WKSDateTime& time, TimeStringFormat format) noexcept;
LooseFields ReadFixedText(StringView text, TimeStringFormat format) noexcept;
LONGLONG WriteTimeNumber(const _WKSDateTime& time, TimeNumberFormat format) noexcept;
LooseFields ReadTimeNumber(LONGLONG number, TimeNumberFormat format) noexcept;

/// The rest of a text from a position, which may lie past its end.
constexpr StringView TextFrom(StringView text, std::size_t position) noexcept {
    return text.substr(std::min(position, text.size()));
}

}  // namespace vemo

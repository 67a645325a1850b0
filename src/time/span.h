// Signed amounts of time, wide enough that no sum of times and durations overflows.
#pragma once

#include <optional>

#include "platform/text/text.h"
#include "vemo/time.h"

namespace vemo {

__extension__ using Nanoseconds = __int128;

inline constexpr LONGLONG kNanosecondsPerTick = 100;
inline constexpr LONGLONG kNanosecondsPerMillisecond = 1'000'000;
inline constexpr LONGLONG kNanosecondsPerSecond = 1'000 * kNanosecondsPerMillisecond;
inline constexpr LONGLONG kNanosecondsPerMinute = 60 * kNanosecondsPerSecond;
inline constexpr LONGLONG kNanosecondsPerHour = 60 * kNanosecondsPerMinute;
inline constexpr LONGLONG kNanosecondsPerDay = 24 * kNanosecondsPerHour;
inline constexpr ULONG kLastNanosecond = kNanosecondsPerSecond - 1;

template <class T>
constexpr LONG SignOf(T value) noexcept {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

/// `amount` times a unit of up to a day, truncated. Nothing for NaN and for amounts that no time or duration can take.
std::optional<Nanoseconds> SpanOf(double amount, LONGLONG unit) noexcept;

/// E_INVALIDARG for null.
HRESULT ReadSpan(ITimeDuration* duration, Nanoseconds& span) noexcept;

/// E_FAIL when the value does not fit.
HRESULT CopyNarrowed(Nanoseconds value, LONGLONG* out) noexcept;

/// The nearest tick to the nanoseconds of a second, halves away from zero.
constexpr LONGLONG RoundToTicks(LONGLONG nanoseconds) noexcept {
    return (nanoseconds + SignOf(nanoseconds) * kNanosecondsPerTick / 2) / kNanosecondsPerTick;
}

/// The digits at the start of a text.
constexpr StringView LeadingDigits(StringView text) noexcept {
    return {text.begin(), std::find_if_not(text.begin(), text.end(), IsDigit)};
}

/// The digits after a decimal point as nanoseconds, rounded to the nearest, halves up: a whole second,
/// 1,000,000,000, for digits that round up to it, which no time or duration takes.
ULONG FractionToNanoseconds(StringView digits) noexcept;

}  // namespace vemo

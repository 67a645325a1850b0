/*
 * Converts floating-point amounts, duration objects and fraction digits to nanosecond counts, and
 * narrows 128-bit counts to 64 bits. The functions share no state.
 */
#include "time/span.h"

#include <cmath>

namespace vemo {
namespace {

constexpr double kMostDays = 1e10;
constexpr std::size_t kFractionDigits = 9;

}  // namespace

std::optional<Nanoseconds> SpanOf(double amount, LONGLONG unit) noexcept {
    const double unitsPerDay = static_cast<double>(kNanosecondsPerDay) / static_cast<double>(unit);
    // Whole days are split off first, so the rest stays under a day and fits 64 bits: 36.5 hours
    // give 1 day and a rest of 45,000,000,000,000 nanoseconds.
    const double days = std::trunc(amount / unitsPerDay);
    // Written as a negated test so that NaN, which fails every comparison, is refused too, before
    // the casts below.
    if (!(std::abs(days) < kMostDays)) return std::nullopt;
    const auto rest = static_cast<LONGLONG>((amount - days * unitsPerDay) * static_cast<double>(unit));
    return Nanoseconds(static_cast<LONGLONG>(days)) * kNanosecondsPerDay + rest;
}

HRESULT ReadSpan(ITimeDuration* duration, Nanoseconds& span) noexcept {
    if (!duration) return E_INVALIDARG;
    LONG days = 0;
    LONGLONG timeOfDay = 0;
    VARIANT_BOOL positive = VARIANT_TRUE;
    RETURN_IF_FAILED(duration->get_Days(&days));
    RETURN_IF_FAILED(duration->get_TimeOfDay(&timeOfDay));
    RETURN_IF_FAILED(duration->get_Positive(&positive));
    // The caller's span changes only after all three reads have succeeded.
    span = (Nanoseconds(days) * kNanosecondsPerDay + timeOfDay) * (positive ? 1 : -1);
    return S_OK;
}

HRESULT CopyNarrowed(Nanoseconds value, LONGLONG* out) noexcept {
    RETURN_IF_FAILED(CopyOut(0, out));
    return value < INT64_MIN || value > INT64_MAX ? E_FAIL : CopyOut(static_cast<LONGLONG>(value), out);
}

ULONG FractionToNanoseconds(StringView digits) noexcept {
    ULONG value = 0;
    // Missing digits count as zeros, so "5" gives 500,000,000; past the ninth, only the tenth
    // digit matters, for rounding.
    for (std::size_t i = 0; i < kFractionDigits; ++i) value = value * 10 + (i < digits.size() ? digits[i] - u'0' : 0);
    const bool roundsUp = digits.size() > kFractionDigits && digits[kFractionDigits] >= u'5';
    return value + (roundsUp ? 1 : 0);
}

}  // namespace vemo

#include "formats/plain_number.h"

#include <charconv>
#include <cmath>

namespace vemo {
namespace {

String Print(double value, std::chars_format format, LONG decimals, char16_t point) {
    constexpr std::size_t kRoomBesideDecimals = 320;
    if (decimals > kLongestNumberText) throw std::bad_alloc();
    std::string narrow(kRoomBesideDecimals + decimals, '\0');
    String text(narrow.data(),
                std::to_chars(narrow.data(), narrow.data() + narrow.size(), value, format, decimals).ptr);
    std::ranges::replace(text, u'.', point);
    return text;
}

}  // namespace

String FixedText(double value, LONG decimals, char16_t point) {
    return Print(value, std::chars_format::fixed, decimals, point);
}

String ExponentText(double value, LONG decimals, char16_t point) {
    return Print(value, std::chars_format::scientific, decimals, point);
}

bool IsWholeNumber(double value) noexcept {
    return value >= INT32_MIN && value <= INT32_MAX && value == std::trunc(value);
}

}  // namespace vemo

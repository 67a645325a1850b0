#pragma once

#include <array>

#include "time/span.h"

namespace vemo {

/// Builds the text of a time or a duration without allocating. It has room for any values of their fields.
class ShortText {
public:
    StringView view() const noexcept { return {m_units.data(), m_size}; }

    ShortText& Add(char16_t unit) noexcept {
        m_units[m_size++] = unit;
        return *this;
    }

    /// As "%0*d" writes it: a minus sign counts towards the width.
    ShortText& AddNumber(LONGLONG value, std::size_t width = 1) noexcept {
        const std::size_t end = m_size + width;
        if (value < 0) Add(u'-');
        auto magnitude = static_cast<ULONGLONG>(value < 0 ? -value : value);
        std::size_t count = 1;
        for (ULONGLONG rest = magnitude; rest >= 10; rest /= 10) ++count;
        const std::size_t first = m_size;
        m_size = std::max(end, first + count);
        for (std::size_t at = m_size; at > first; magnitude /= 10)
            m_units[--at] = static_cast<char16_t>(u'0' + magnitude % 10);
        return *this;
    }

    /// A point and the nanoseconds without their final zeros, but at least one digit.
    ShortText& AddFraction(LONGLONG nanoseconds) noexcept {
        const std::size_t shortest = Add(u'.').m_size + 1;
        AddNumber(nanoseconds, 9);
        while (m_size > shortest && m_units[m_size - 1] == u'0') --m_size;
        return *this;
    }

private:
    std::array<char16_t, 80> m_units;
    std::size_t m_size = 0;
};

}  // namespace vemo

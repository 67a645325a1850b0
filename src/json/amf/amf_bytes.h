#pragma once

#include <bit>
#include <string>

#include "platform/text/text.h"

namespace vemo::amf {

enum class Marker : BYTE {
    Undefined,
    Null,
    False,
    True,
    Integer,
    Double,
    String,
    XmlDocument,
    Date,
    Array,
    Object,
    Xml,
    ByteArray,
};

/// The bytes of one call, made in full before any is written.
class Bytes {
public:
    Bytes() = default;
    explicit Bytes(Marker marker) : m_bytes(1, static_cast<char>(marker)) {}

    std::string_view View() const noexcept { return m_bytes; }
    /// False once a number was too large for its field.
    bool Fits() const noexcept { return m_fits; }

    Bytes& BigEndian(ULONGLONG value, int size) {
        m_fits &= size == sizeof value || value >> 8 * size == 0;
        while (size-- > 0) m_bytes += static_cast<char>(value >> 8 * size);
        return *this;
    }

    Bytes& Double(double value) { return BigEndian(std::bit_cast<ULONGLONG>(value), sizeof value); }

    /// Seven bits to a byte, the high bit saying that more follow; a fourth byte holds eight.
    Bytes& U29(ULONGLONG value) {
        m_fits &= value >> 29 == 0;
        const int lastBits = value >> 21 ? 8 : 7;
        for (int shift = lastBits + 14; shift >= lastBits; shift -= 7) {
            if (lastBits == 8 || value >> shift) m_bytes += static_cast<char>(0x80 | value >> shift);
        }
        return BigEndian(value & ((1U << lastBits) - 1), 1);
    }

    /// The lowest bit tells an item that follows from the number of an earlier one.
    Bytes& InlineCount(ULONGLONG count) { return U29(count * 2 + 1); }
    Bytes& Reference(LONG number) { return U29(static_cast<ULONGLONG>(number) * 2); }

    Bytes& InlineText(StringView text) {
        const std::string utf8 = ToUtf8(text);
        return InlineCount(utf8.size()).Append(utf8);
    }

    Bytes& Append(std::string_view bytes) {
        if (m_fits) m_bytes += bytes;
        return *this;
    }

private:
    std::string m_bytes;
    bool m_fits = true;
};

}  // namespace vemo::amf

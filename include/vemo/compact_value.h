// The elements of a `VariantVector`, for callers of `ICPPVariantVector::GetVector`.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>

#include "vemo/platform/memory.h"
#include "vemo/platform/unknown.h"

namespace vemo::ZELB {

enum ValueKind : std::int32_t {
    KindEmpty,
    KindNull,
    KindError,
    KindInt16,
    KindInt32,
    KindInt64,
    KindFloat,
    KindDouble,
    KindDate,        ///< Milliseconds since 1899-12-30, or `kNoDate`.
    KindShortText,   ///< Up to 7 bytes of UTF-8 and a zero byte.
    KindShortBytes,  ///< A `SmallString`.
    KindText,        ///< From here on the payload is a pointer that the value owns.
    KindBytes,
    KindObject,
    KindGuid,
    KindDateOffset,
};

inline constexpr LONGLONG kNoDate = INT64_MIN;
inline constexpr LONGLONG kMillisecondsPerMinute = 60'000;

struct SmallString {
    char bytes[7];
    BYTE size;
};

/// The text and a zero byte follow.
struct TextBlock {
    ULONGLONG capacity;
    ULONGLONG length;
};

/// The bytes follow.
struct ByteBlock {
    ULONGLONG size;
    ULONGLONG hash;
};

/// A GUID in the order of its text.
using GuidBytes = std::array<BYTE, 16>;

struct DateOffset {
    LONGLONG time;  ///< Local, as in `KindDate`.
    SHORT offset;   ///< Minutes ahead of UTC.
};

/// Long byte strings sort by it, so it can never change.
inline ULONGLONG HashBytes(std::string_view bytes) noexcept {
    constexpr ULONGLONG kGoldenRatio = 0x9E3779B9;
    constexpr ULONGLONG kMultiplier = 0xE9846AF9B1A615D;
    ULONGLONG hash = bytes.size();
    for (std::size_t at = 0; at < bytes.size(); at += sizeof hash) {
        ULONGLONG word = 0;
        std::memcpy(&word, bytes.data() + at, std::min(sizeof word, bytes.size() - at));
        hash += word + kGoldenRatio;
        hash = (hash ^ hash >> 32) * kMultiplier;
        hash = (hash ^ hash >> 32) * kMultiplier;
        hash ^= hash >> 28;
    }
    return hash;
}

/// A tagged value of 16 bytes. Making or copying one may throw `std::bad_alloc`; moving never allocates.
class Value {
public:
    Value() noexcept = default;

    /// For the kinds that own nothing, as in `Value(KindInt32, 5)`.
    template <class Payload = ULONGLONG>
    explicit Value(ValueKind kind, Payload payload = {}) noexcept : m_kind(kind) {
        static_assert(sizeof payload <= sizeof m_payload);  // NOLINT(bugprone-sizeof-expression): pointers are meant
        std::memcpy(&m_payload, &payload, sizeof payload);  // NOLINT(bugprone-sizeof-expression)
    }

    explicit Value(const GuidBytes& guid) : Value(KindGuid, NewBlock(guid)) {}
    explicit Value(const DateOffset& date) : Value(KindDateOffset, NewBlock(date)) {}

    /// Takes a reference of its own.
    explicit Value(IUnknown* object) noexcept : Value(KindObject, object) {
        if (object) object->AddRef();
    }

    static Value OfText(std::string_view utf8) {
        if (utf8.size() > UINT32_MAX) throw std::length_error("String size too large.");
        if (utf8.size() > kLongestInline)
            return Value(KindText, NewBlock(TextBlock{utf8.size(), utf8.size()}, utf8, 1));
        SmallString text{};
        utf8.copy(text.bytes, kLongestInline);
        return Value(KindShortText, text);
    }

    static Value OfBytes(std::string_view bytes) {
        if (bytes.size() > kLongestInline) {
            return Value(KindBytes, NewBlock(ByteBlock{bytes.size(), HashBytes(bytes)}, bytes));
        }
        SmallString small{{}, static_cast<BYTE>(bytes.size())};
        bytes.copy(small.bytes, kLongestInline);
        return Value(KindShortBytes, small);
    }

    Value(const Value& other) : Value(other.Copy()) {}
    Value(Value&& other) noexcept : m_kind(other.m_kind), m_payload(other.m_payload) {
        if (!IsOwning()) return;
        other.m_kind = KindEmpty;
        other.m_payload = 0;
    }
    ~Value() {
        if (!IsOwning() || !m_payload) return;
        if (m_kind == KindObject) {
            As<IUnknown*>()->Release();
        } else {
            CoTaskMemFree(As<void*>());
        }
    }

    Value& operator=(const Value& other) { return *this = other.Copy(); }

    /// The source is left fit to be destroyed or assigned to; two long texts change places.
    Value& operator=(Value&& other) noexcept {
        const bool sameKind = m_kind == other.m_kind;
        if (sameKind && m_payload == other.m_payload) return *this;
        if (sameKind && m_kind == KindText) {
            std::swap(m_payload, other.m_payload);
            return *this;
        }
        const Value old(std::exchange(m_kind, other.m_kind), std::exchange(m_payload, other.m_payload));
        if (IsOwning()) other.m_payload = 0;
        if (IsOwning() && !old.IsOwning()) other.m_kind = KindEmpty;
        return *this;
    }

    ValueKind Kind() const noexcept { return m_kind; }
    bool IsText() const noexcept { return m_kind == KindShortText || m_kind == KindText; }

    /// The payload as the type that its kind has.
    template <class Payload>
    Payload As() const noexcept {
        Payload payload;
        std::memcpy(&payload, &m_payload, sizeof payload);  // NOLINT(bugprone-sizeof-expression)
        return payload;
    }

    /// Of either kind of text. A short one ends at its first zero byte.
    std::string_view Text() const noexcept {
        if (m_kind == KindShortText) return UpToZero({reinterpret_cast<const char*>(&m_payload), kLongestInline});
        const auto* block = As<const TextBlock*>();
        return block ? std::string_view(reinterpret_cast<const char*>(block + 1), block->length) : "";
    }

    /// Of either kind of byte string.
    std::string_view Bytes() const noexcept {
        if (m_kind == KindShortBytes) return {reinterpret_cast<const char*>(&m_payload), As<SmallString>().size};
        const auto* block = As<const ByteBlock*>();
        return block ? std::string_view(reinterpret_cast<const char*>(block + 1), block->size) : "";
    }

    GuidBytes Guid() const noexcept { return m_payload ? *As<const GuidBytes*>() : GuidBytes{}; }
    DateOffset Date() const noexcept { return m_payload ? *As<const DateOffset*>() : DateOffset{kNoDate, 0}; }

    /// Values of different kinds are unequal, except that a short text equals a long one up to its first zero byte.
    friend bool operator==(const Value& a, const Value& b) noexcept {
        if (a.m_kind == KindText && b.m_kind == KindText) return a.Text() == b.Text();
        return Compare(a, b) == 0;
    }

    /// By kind, then by value. Both kinds of text are one, and a text ends at its first zero byte.
    friend bool operator<(const Value& a, const Value& b) noexcept { return Compare(a, b) < 0; }

private:
    static constexpr std::size_t kLongestInline = sizeof SmallString::bytes;

    bool IsOwning() const noexcept { return m_kind >= KindText; }
    ValueKind Rank() const noexcept { return IsText() ? KindShortText : m_kind; }
    static std::string_view UpToZero(std::string_view text) noexcept { return text.substr(0, text.find('\0')); }

    template <class Head>
    static void* NewBlock(const Head& head, std::string_view tail = {}, std::size_t zeros = 0) {
        auto* block = static_cast<char*>(CoTaskMemAlloc(sizeof head + tail.size() + zeros));
        if (!block) throw std::bad_alloc();
        std::memcpy(block, &head, sizeof head);
        std::fill_n(std::ranges::copy(tail, block + sizeof head).out, zeros, '\0');
        return block;
    }

    Value Copy() const {
        if (!IsOwning() || !m_payload) return Value(m_kind, m_payload);
        switch (m_kind) {
            case KindText: return OfText(Text());
            case KindBytes: return Value(KindBytes, NewBlock(*As<const ByteBlock*>(), Bytes()));
            case KindObject: return Value(As<IUnknown*>());
            case KindGuid: return Value(Guid());
            default: return Value(Date());
        }
    }

    auto BytesKey() const noexcept { return std::pair(m_payload ? As<const ByteBlock*>()->hash : 0, Bytes()); }

    /// No block, then no date, then by the instant and the local time.
    auto DateKey() const noexcept {
        __extension__ using Instant = __int128;
        const auto [time, offset] = Date();
        const bool isDate = time != kNoDate;
        return std::tuple(m_payload != 0, isDate, isDate ? Instant{time} - offset * kMillisecondsPerMinute : 0, time);
    }

    // Sorted vectors are saved and searched in this order: numbers by kind before value, short bytes as a little-endian
    // number, long bytes by hash. Readers that search a stored vector depend on it.
    static std::partial_ordering Compare(const Value& a, const Value& b) noexcept {
        if (a.Rank() != b.Rank()) return a.Rank() <=> b.Rank();
        switch (a.Rank()) {
            case KindInt16: return a.As<SHORT>() <=> b.As<SHORT>();
            case KindInt32: return a.As<LONG>() <=> b.As<LONG>();
            case KindInt64:
            case KindDate: return a.As<LONGLONG>() <=> b.As<LONGLONG>();
            case KindFloat: return a.As<float>() <=> b.As<float>();
            case KindDouble: return a.As<double>() <=> b.As<double>();
            case KindShortText: return UpToZero(a.Text()) <=> UpToZero(b.Text());
            case KindShortBytes:
            case KindObject: return a.m_payload <=> b.m_payload;
            case KindBytes: return a.BytesKey() <=> b.BytesKey();
            case KindGuid: return a.Guid() <=> b.Guid();
            case KindDateOffset: return a.DateKey() <=> b.DateKey();
            default: return std::partial_ordering::equivalent;
        }
    }

    ValueKind m_kind = KindEmpty;
    ULONGLONG m_payload = 0;
};
static_assert(sizeof(Value) == 16);

}  // namespace vemo::ZELB

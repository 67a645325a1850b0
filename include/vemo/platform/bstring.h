// BSTR: its functions, its owner and its constants.
#pragma once

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "vemo/platform/result.h"

namespace vemo {

/// Each allocation answers null when memory runs out. `SysAllocString` of null is null; the other two make a
/// zero-filled string of the given length from null.
BSTR SysAllocString(const char16_t* text) noexcept VEMO_PLATFORM_FUNCTION(SysAllocString);
BSTR SysAllocStringLen(const char16_t* text, UINT length) noexcept VEMO_PLATFORM_FUNCTION(SysAllocStringLen);
BSTR SysAllocStringByteLen(const char* bytes, UINT size) noexcept VEMO_PLATFORM_FUNCTION(SysAllocStringByteLen);
void SysFreeString(BSTR text) noexcept VEMO_PLATFORM_FUNCTION(SysFreeString);
UINT SysStringLen(BSTR text) noexcept VEMO_PLATFORM_FUNCTION(SysStringLen);
UINT SysStringByteLen(BSTR text) noexcept VEMO_PLATFORM_FUNCTION(SysStringByteLen);

/// The whole of a `BSTR`, zero units included. Null is empty.
inline std::u16string_view View(BSTR text) noexcept {
    if (!text) return {};
    UINT size;
    std::memcpy(&size, reinterpret_cast<const char*>(text) - sizeof size, sizeof size);
    return {text, size / sizeof(char16_t)};
}

/// Writes `length` units of UTF-16 as UTF-8 to `out`, which needs room for 3 bytes a unit, and answers the number of
/// bytes written. A lone surrogate becomes U+FFFD.
std::size_t Utf16ToUtf8(const char16_t* text, std::size_t length, char* out) noexcept
    VEMO_PLATFORM_FUNCTION(Utf16ToUtf8);

/// A text in UTF-8, for printing or a file. A lone surrogate becomes U+FFFD, and an empty text an empty one. Throws
/// `std::bad_alloc` when memory runs out.
inline std::string Utf8Text(std::u16string_view text) {
    std::size_t room = 0;
    for (const char16_t unit : text) room += unit < 0x80 ? 1 : 3;
    std::string bytes(room, '\0');
    bytes.resize(Utf16ToUtf8(text.data(), text.size(), bytes.data()));
    return bytes;
}

/// The whole of a `BSTR` (or a `BString`) in UTF-8, zero units included. Null is empty.
inline std::string Utf8Text(BSTR text) { return Utf8Text(View(text)); }

/// A text up to its first zero unit. Null is empty.
constexpr std::u16string_view ViewToNul(const char16_t* text) noexcept { return text ? text : u""; }

/// Hands out a new `BSTR`, which is never null on success.
inline HRESULT CopyOut(std::u16string_view text, BSTR* out) noexcept {
    if (!out) return E_POINTER;
    *out = text.size() <= INT32_MAX ? SysAllocStringLen(text.data(), static_cast<UINT>(text.size())) : nullptr;
    return *out ? S_OK : E_OUTOFMEMORY;
}

/// Owns one `BSTR`, which may be null. Whatever copies a text throws `std::bad_alloc` when it cannot.
class BString {
public:
    constexpr BString() noexcept = default;
    explicit BString(std::u16string_view text) {
        if (FAILED(CopyOut(text, &m_text))) throw std::bad_alloc();
    }
    explicit BString(const char16_t* text) : BString(ViewToNul(text)) {}
    /// Would lose what follows a zero unit, or null: use `BString::Copy`, or say which view is meant.
    explicit BString(BSTR) = delete;
    BString(const BString& other) : BString(Copy(other.m_text)) {}
    BString(BString&& other) noexcept : m_text(other.detach()) {}
    ~BString() { attach(nullptr); }

    BString& operator=(BString other) noexcept {
        std::swap(m_text, other.m_text);
        return *this;
    }

    /// An exact copy: null stays null.
    static BString Copy(BSTR text) { return text ? BString(View(text)) : BString(); }

    operator BSTR() const noexcept { return m_text; }
    BSTR get() const noexcept { return m_text; }
    std::u16string_view view() const noexcept { return View(m_text); }
    bool empty() const noexcept { return view().empty(); }

    /// Takes over the caller's string.
    void attach(BSTR text) noexcept {
        if (BSTR old = std::exchange(m_text, text)) SysFreeString(old);
    }

    /// Gives the string to the caller.
    [[nodiscard]] BSTR detach() noexcept { return std::exchange(m_text, nullptr); }

    /// Empties the holder and lends it as an out-argument.
    BSTR* put() noexcept {
        attach(nullptr);
        return &m_text;
    }

    /// Hands out an exact copy: null stays null.
    HRESULT CopyTo(BSTR* out) const noexcept {
        if (m_text || !out) return CopyOut(view(), out);
        *out = nullptr;
        return S_OK;
    }

    /// Compare the views: the conversion to `BSTR` would compare addresses.
    bool operator==(const BString&) const = delete;
    bool operator==(const char16_t*) const = delete;

private:
    BSTR m_text = nullptr;
};

/// A constant laid out as a `BSTR` by the compiler, so that using it costs neither an allocation nor a lock.
template <std::size_t Size>
struct CachedBstr {
    consteval CachedBstr(const char16_t (&literal)[Size]) {
        for (std::size_t i = 0; i < Size; ++i) text[i] = literal[i];
    }

    /// For in-arguments only: it must be neither changed nor freed.
    constexpr BSTR Get() const noexcept { return const_cast<BSTR>(text); }

    UINT byteCount = (Size - 1) * sizeof(char16_t);
    char16_t text[Size]{};
};

/// `u"name"_bstr`: a constant `BSTR` for an in-argument.
template <CachedBstr Text>
constexpr BSTR operator""_bstr() noexcept {
    return Text.Get();
}

}  // namespace vemo

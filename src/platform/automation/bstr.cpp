#include "vemo/platform/bstring.h"
#include "vemo/platform/memory.h"

namespace vemo {
namespace {

// Four bytes of padding, then the byte count: the text stays aligned for any use of its bytes.
constexpr std::size_t kHeaderSize = 8;
// An odd byte count needs a third zero for the text to end in a zero unit.
constexpr std::size_t kTerminatorSize = 3;

BSTR Allocate(const void* bytes, std::size_t size) noexcept {
    if (size > UINT32_MAX - kHeaderSize - kTerminatorSize) return nullptr;
    auto* block = static_cast<char*>(CoTaskMemAlloc(kHeaderSize + size + kTerminatorSize));
    if (!block) return nullptr;

    char* text = block + kHeaderSize;
    const auto count = static_cast<UINT>(size);
    std::memcpy(text - sizeof count, &count, sizeof count);
    bytes ? std::memcpy(text, bytes, size) : std::memset(text, 0, size);
    std::memset(text + size, 0, kTerminatorSize);
    return reinterpret_cast<BSTR>(text);
}

}  // namespace

BSTR SysAllocString(const char16_t* text) noexcept {
    return text ? Allocate(text, ViewToNul(text).size() * sizeof(char16_t)) : nullptr;
}

BSTR SysAllocStringLen(const char16_t* text, UINT length) noexcept { return Allocate(text, length * sizeof(char16_t)); }

BSTR SysAllocStringByteLen(const char* bytes, UINT size) noexcept { return Allocate(bytes, size); }

void SysFreeString(BSTR text) noexcept {
    if (text) CoTaskMemFree(reinterpret_cast<char*>(text) - kHeaderSize);
}

UINT SysStringLen(BSTR text) noexcept { return SysStringByteLen(text) / sizeof(char16_t); }

UINT SysStringByteLen(BSTR text) noexcept { return text ? reinterpret_cast<const UINT*>(text)[-1] : 0; }

}  // namespace vemo

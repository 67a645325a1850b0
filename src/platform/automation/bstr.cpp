#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/system/seams.h"
#include "vemo/platform/bstring.h"
#include "vemo/platform/memory.h"

namespace vemo {
namespace {

// Four bytes of padding, then the byte count: the text stays aligned for any use of its bytes.
constexpr std::size_t kHeaderSize = 8;
// An odd byte count needs a third zero for the text to end in a zero unit.
constexpr std::size_t kTerminatorSize = 3;

/// Freed blocks of short texts, kept for the next ones: a reader's walk frees each name and text that it hands out
/// right after its caller has read it. The blocks belong to the process, not to a thread, so that a thread that ends
/// leaves nothing behind that only it could take; the cache never holds more than `kMostBlocks`. Each thread mostly
/// meets the slots of one stripe, found from its stack, so that threads seldom share a cache line.
class BlockCache {
public:
    static constexpr std::size_t kClassSize = 16;
    static constexpr std::size_t kClasses = 16;  // Blocks of up to 256 bytes: names and most values.
    static constexpr std::size_t kStripes = 8;
    static constexpr std::size_t kSlots = 2;
    static constexpr std::size_t kMostBlocks = kStripes * kClasses * kSlots;

    /// The class of a block of `size` bytes, or `kClasses` for one that is not kept.
    static constexpr std::size_t ClassOf(std::size_t size) noexcept {
        return size == 0 ? 0 : std::min((size - 1) / kClassSize, kClasses);
    }
    /// Every block of a class has the size of its largest member, so that any of them serves.
    static constexpr std::size_t SizeOf(std::size_t sizeClass) noexcept { return (sizeClass + 1) * kClassSize; }

    void* Take(std::size_t sizeClass) noexcept {
        for (std::atomic<void*>& slot : SlotsOf(sizeClass)) {
            if (slot.load(std::memory_order_relaxed)) {
                if (void* block = slot.exchange(nullptr, std::memory_order_acquire)) return block;
            }
        }
        return nullptr;
    }

    /// False when every slot is taken; the block is then the caller's to free.
    bool Keep(std::size_t sizeClass, void* block) noexcept {
        for (std::atomic<void*>& slot : SlotsOf(sizeClass)) {
            void* empty = nullptr;
            if (!slot.load(std::memory_order_relaxed) &&
                slot.compare_exchange_strong(empty, block, std::memory_order_release, std::memory_order_relaxed))
                return true;
        }
        return false;
    }

    /// At the process's end, since the library is never unloaded before. A thread that frees a text meanwhile only
    /// leaves its block to the system.
    void FreeAll() noexcept {
        for (std::atomic<void*>& slot : m_slots) std::free(slot.exchange(nullptr, std::memory_order_acquire));
    }

private:
    std::span<std::atomic<void*>, kSlots> SlotsOf(std::size_t sizeClass) noexcept {
        // Stacks of threads lie megabytes apart.
        const auto stack = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        const std::size_t stripe = (stack >> 20 ^ stack >> 23) % kStripes;
        return std::span<std::atomic<void*>, kSlots>(&m_slots[(stripe * kClasses + sizeClass) * kSlots], kSlots);
    }

    std::array<std::atomic<void*>, kMostBlocks> m_slots{};
};

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEMO_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VEMO_ADDRESS_SANITIZER)
// The sanitizer can tell a use of a freed text only while each one goes back to the heap.
constexpr bool kKeepsBlocks = false;
#else
constexpr bool kKeepsBlocks = true;
#endif

constinit BlockCache blockCache;

/// Empties the cache at the process's end. The slots themselves outlive it: they need no destruction.
struct BlockCacheRelease {
    ~BlockCacheRelease() { blockCache.FreeAll(); }
} blockCacheRelease;

void* AllocateBlock(std::size_t size) noexcept {
    const std::size_t sizeClass = BlockCache::ClassOf(size);
    if (!kKeepsBlocks || sizeClass == BlockCache::kClasses) return CoTaskMemAlloc(size);
    if (RefusesAllocation()) return nullptr;
    if (void* block = blockCache.Take(sizeClass)) return block;
    return std::malloc(BlockCache::SizeOf(sizeClass));
}

void FreeBlock(void* block, std::size_t size) noexcept {
    const std::size_t sizeClass = BlockCache::ClassOf(size);
    if (!kKeepsBlocks || sizeClass == BlockCache::kClasses || !blockCache.Keep(sizeClass, block)) CoTaskMemFree(block);
}

BSTR Allocate(const void* bytes, std::size_t size) noexcept {
    if (size > UINT32_MAX - kHeaderSize - kTerminatorSize) return nullptr;
    auto* block = static_cast<char*>(AllocateBlock(kHeaderSize + size + kTerminatorSize));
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
    if (!text) return;
    UINT count = 0;  // Read here rather than through the exported `SysStringByteLen`, for every text that is freed.
    std::memcpy(&count, reinterpret_cast<const char*>(text) - sizeof count, sizeof count);
    FreeBlock(reinterpret_cast<char*>(text) - kHeaderSize, kHeaderSize + count + kTerminatorSize);
}

UINT SysStringLen(BSTR text) noexcept { return SysStringByteLen(text) / sizeof(char16_t); }

UINT SysStringByteLen(BSTR text) noexcept { return text ? reinterpret_cast<const UINT*>(text)[-1] : 0; }

}  // namespace vemo

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/process/thread_end.h"
#include "platform/system/seams.h"
#include "platform/text/short_texts.h"
#include "vemo/platform/bstring.h"
#include "vemo/platform/memory.h"

namespace vemo {
namespace {

// Four bytes of padding, then the byte count: the text stays aligned for any use of its bytes.
constexpr std::size_t kHeaderSize = 8;
// An odd byte count needs a third zero for the text to end in a zero unit.
constexpr std::size_t kTerminatorSize = 3;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEMO_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define VEMO_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VEMO_ADDRESS_SANITIZER)
// The sanitizer can tell a use of a freed text only while each one goes back to the heap.
#define VEMO_KEEPS_BLOCKS 0
#else
#define VEMO_KEEPS_BLOCKS 1
#endif
constexpr bool kKeepsBlocks = VEMO_KEEPS_BLOCKS;

#if defined(__SSE2__) && !defined(VEMO_ADDRESS_SANITIZER) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(VEMO_THREAD_SANITIZER) && !defined(__SANITIZE_THREAD__)
/// The units of `text` before its first zero unit, eight at a time. Each step reads the aligned 16 bytes that hold the
/// units it tests, which lie in no other page than those; the sanitizers would see the bytes around the text.
std::size_t LengthToNul(const char16_t* text) noexcept {
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    if (address % sizeof(char16_t) != 0) return std::char_traits<char16_t>::length(text);
    const auto* step = reinterpret_cast<const __m128i*>(address & ~std::uintptr_t{15});
    const __m128i zero = _mm_setzero_si128();
    // Two bits for each zero unit; those of the units before the text are shifted out.
    auto zeros =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(step), zero))) >> (address & 15);
    std::size_t before = 0;
    while (zeros == 0) {
        before = reinterpret_cast<std::uintptr_t>(++step) - address;
        zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(step), zero)));
    }
    return (before + static_cast<std::size_t>(std::countr_zero(zeros))) / sizeof(char16_t);
}
#else
std::size_t LengthToNul(const char16_t* text) noexcept { return std::char_traits<char16_t>::length(text); }
#endif

/// Freed blocks of short texts, kept by the thread that freed them for its next ones: a reader's walk frees each name
/// and text that it hands out right after its caller has read it. A block made on one thread may serve another, as the
/// heap allows. Each thread keeps at most `kDepth` blocks of each class and gives them back to the heap as it ends;
/// the thread that ends the process gives its own back then, and those of threads still running go with the process.
class ThreadBlocks {
public:
    static constexpr std::size_t kClassSize = 16;
    static constexpr std::size_t kClasses = 16;  // Blocks of up to 256 bytes: names and most values.
    static constexpr std::uint8_t kDepth = 8;

    /// The class of a block of `size` bytes, or `kClasses` for one that is not kept.
    static constexpr std::size_t ClassOf(std::size_t size) noexcept {
        return size == 0 ? 0 : std::min((size - 1) / kClassSize, kClasses);
    }
    /// Every block of a class has the size of its largest member, so that any of them serves.
    static constexpr std::size_t SizeOf(std::size_t sizeClass) noexcept { return (sizeClass + 1) * kClassSize; }

    void* Take(std::size_t sizeClass) noexcept {
        void* const block = m_first[sizeClass];
        if (block) {
            std::memcpy(&m_first[sizeClass], block, sizeof(void*));
            --m_count[sizeClass];
        }
        return block;
    }

    /// False when the class is full, or the thread is ending; the block is then the caller's to free.
    bool Keep(std::size_t sizeClass, void* block) noexcept {
        if (m_count[sizeClass] == kDepth) return false;
        std::memcpy(block, &m_first[sizeClass], sizeof(void*));  // The next block in the class, in the header.
        m_first[sizeClass] = block;
        ++m_count[sizeClass];
        if (!m_watched) [[unlikely]]
            Watch();
        return true;
    }

    /// Frees every block, and keeps none from now on: the thread is ending, and what it freed later would stay.
    void Close() noexcept {
        for (std::size_t sizeClass = 0; sizeClass < kClasses; ++sizeClass) {
            while (void* block = Take(sizeClass)) std::free(block);
            m_count[sizeClass] = kDepth;
        }
    }

private:
    [[gnu::noinline]] void Watch() noexcept {
        m_watched = true;
        CallAtThreadEnd();
    }

    std::array<void*, kClasses> m_first{};
    std::array<std::uint8_t, kClasses> m_count{};
    bool m_watched = false;
};

constinit thread_local ThreadBlocks t_blocks;

#if VEMO_KEEPS_BLOCKS
void CloseThreadBlocks(void*) noexcept { t_blocks.Close(); }

/// Frees the blocks of each thread that ends, for as long as the process runs.
const ThreadEndWatch threadBlocksRelease(CloseThreadBlocks, nullptr);

/// The thread that ends the process frees its blocks as the library's static objects go (it is never unloaded
/// before); what that thread frees afterwards goes straight back to the heap.
struct ExitingThreadBlocksRelease {
    ~ExitingThreadBlocksRelease() { t_blocks.Close(); }
} exitingThreadBlocksRelease;
#endif

void* AllocateBlock(std::size_t size) noexcept {
    const std::size_t sizeClass = ThreadBlocks::ClassOf(size);
    if (!kKeepsBlocks || sizeClass == ThreadBlocks::kClasses) return CoTaskMemAlloc(size);
    if (RefusesAllocation()) return nullptr;
    if (void* block = t_blocks.Take(sizeClass)) return block;
    return std::malloc(ThreadBlocks::SizeOf(sizeClass));
}

void FreeBlock(void* block, std::size_t size) noexcept {
    const std::size_t sizeClass = ThreadBlocks::ClassOf(size);
    if (!kKeepsBlocks || sizeClass == ThreadBlocks::kClasses || !t_blocks.Keep(sizeClass, block)) CoTaskMemFree(block);
}

BSTR Allocate(const void* bytes, std::size_t size) noexcept {
    if (size > UINT32_MAX - kHeaderSize - kTerminatorSize) return nullptr;
    auto* block = static_cast<char*>(AllocateBlock(kHeaderSize + size + kTerminatorSize));
    if (!block) return nullptr;

    char* text = block + kHeaderSize;
    const auto count = static_cast<UINT>(size);
    std::memcpy(text - sizeof count, &count, sizeof count);
    if (bytes) {
        CopyShort(text, bytes, size);
    } else {
        std::memset(text, 0, size);
    }
    std::memset(text + size, 0, kTerminatorSize);
    return reinterpret_cast<BSTR>(text);
}

}  // namespace

BSTR SysAllocString(const char16_t* text) noexcept {
    return text ? Allocate(text, LengthToNul(text) * sizeof(char16_t)) : nullptr;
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

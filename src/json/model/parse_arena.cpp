#include "json/model/parse_arena.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sanitizer/asan_interface.h>

#include "platform/text/short_texts.h"

namespace vemo::json {
namespace {

constexpr std::size_t kSmallestChunk = 1 << 10;
/// Chunks stop growing here, so that the unused end of the last one stays small beside a large document.
constexpr std::size_t kLargestChunk = 64 << 10;
/// A request larger than this part of a chunk gets a chunk of its own, and the current one stays in use.
constexpr std::size_t kOwnChunkShare = 4;
/// Four bytes of padding and the byte count, as the platform's strings have them.
constexpr std::size_t kTextHeader = 8;

constexpr std::size_t kChunkHeader = 8;

void* NewChunk(std::size_t size) { return operator new(size); }

/// The first chunk of the last arena that went, for the next parse: a host that reads many small answers would
/// otherwise take a fresh block from the heap for each. One chunk serves the process, held by the library and not by
/// a thread, and any thread may give it back, since an arena goes on the thread that lets go of it last.
class SpareChunk {
public:
    /// The spare chunk when it suits a first chunk of `size` bytes, else null. `size` is then that of the chunk.
    static void* Take(std::size_t& size) noexcept {
        auto* const spare = static_cast<std::size_t*>(s_spare.chunk.exchange(nullptr, std::memory_order_acquire));
        if (!spare) return nullptr;
        // Its size stands where the arena stood.
        ASAN_UNPOISON_MEMORY_REGION(spare, kSizeEnd);
        const std::size_t spareSize = spare[1];
        ASAN_UNPOISON_MEMORY_REGION(spare, spareSize);
        if (spareSize < size || spareSize > size * 2) {
            operator delete(spare);
            return nullptr;
        }
        size = spareSize;
        return spare;
    }

    static void Give(void* chunk, std::size_t size) noexcept {
        static_cast<std::size_t*>(chunk)[1] = size;
        // A string of a freed document that is read while its chunk waits is still caught by the sanitizer.
        ASAN_POISON_MEMORY_REGION(chunk, size);
        Free(s_spare.chunk.exchange(chunk, std::memory_order_acq_rel));
    }

private:
    static constexpr std::size_t kSizeEnd = 2 * sizeof(std::size_t);

    static void Free(void* spare) noexcept {
        if (!spare) return;
        ASAN_UNPOISON_MEMORY_REGION(spare, kSizeEnd);
        ASAN_UNPOISON_MEMORY_REGION(spare, static_cast<std::size_t*>(spare)[1]);
        operator delete(spare);
    }

    struct Spare {
        std::atomic<void*> chunk;
        ~Spare() { Free(chunk.exchange(nullptr)); }
    };

    static inline constinit Spare s_spare{nullptr};
};

}  // namespace

ParseArena::ParseArena(Chunk* first, std::size_t size) noexcept
    : m_firstSize(size),
      m_chunkSize(std::min(size * 2, kLargestChunk)),
      m_chunks(first),
      m_next(reinterpret_cast<std::byte*>(first) + kChunkHeader + sizeof(ParseArena)),
      m_end(reinterpret_cast<std::byte*>(first) + size) {}

ArenaRef ParseArena::Start(std::size_t expectedBytes) {
    static_assert(sizeof(ParseArena) % 8 == 0 && sizeof(Chunk) == kChunkHeader);
    std::size_t size = std::clamp(expectedBytes, kSmallestChunk, kLargestChunk);
    void* const spare = SpareChunk::Take(size);
    auto* const chunk = static_cast<Chunk*>(spare ? spare : NewChunk(size));
    chunk->previous = nullptr;
    return ArenaRef::Attach(new (reinterpret_cast<std::byte*>(chunk) + kChunkHeader) ParseArena(chunk, size));
}

void* ParseArena::AllocateSlow(std::size_t size) {
    if (size > m_chunkSize / kOwnChunkShare) {
        // Behind the current chunk, whose rest stays in use.
        auto* const chunk = static_cast<Chunk*>(NewChunk(kChunkHeader + size));
        chunk->previous = m_chunks->previous;
        m_chunks->previous = chunk;
        return reinterpret_cast<std::byte*>(chunk) + kChunkHeader;
    }
    auto* const chunk = static_cast<Chunk*>(NewChunk(m_chunkSize));
    chunk->previous = m_chunks;
    m_chunks = chunk;
    m_next = reinterpret_cast<std::byte*>(chunk) + kChunkHeader;
    m_end = reinterpret_cast<std::byte*>(chunk) + m_chunkSize;
    m_chunkSize = std::min(m_chunkSize * 2, kLargestChunk);
    return std::exchange(m_next, m_next + size);
}

BSTR ParseArena::Text(StringView text) {
    const std::size_t bytes = text.size() * sizeof(char16_t);
    if (bytes > UINT32_MAX - kTextHeader - sizeof(char16_t)) throw std::bad_alloc();
    auto* const block = static_cast<std::byte*>(Allocate(kTextHeader + bytes + sizeof(char16_t)));
    const auto count = static_cast<UINT>(bytes);
    std::memcpy(block + kTextHeader - sizeof count, &count, sizeof count);
    CopyShort(reinterpret_cast<char16_t*>(block + kTextHeader), text.data(), text.size() * sizeof(char16_t));
    std::memset(block + kTextHeader + bytes, 0, sizeof(char16_t));
    return reinterpret_cast<BSTR>(block + kTextHeader);
}

void ParseArena::Destroy() noexcept {
    Chunk* chunk = m_chunks;
    auto* const first = reinterpret_cast<Chunk*>(reinterpret_cast<std::byte*>(this) - kChunkHeader);
    const std::size_t firstSize = m_firstSize;
    this->~ParseArena();
    while (chunk) {
        Chunk* const previous = chunk->previous;
        if (chunk != first) operator delete(chunk);
        chunk = previous;
    }
    SpareChunk::Give(first, firstSize);
}

}  // namespace vemo::json

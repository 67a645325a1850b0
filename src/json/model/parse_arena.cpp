#include "json/model/parse_arena.h"

#include <algorithm>
#include <cstring>
#include <new>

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

}  // namespace

ParseArena::ParseArena(Chunk* first, std::size_t size) noexcept
    : m_chunkSize(std::min(size * 2, kLargestChunk)),
      m_chunks(first),
      m_next(reinterpret_cast<std::byte*>(first) + kChunkHeader + sizeof(ParseArena)),
      m_end(reinterpret_cast<std::byte*>(first) + size) {}

ArenaRef ParseArena::Start(std::size_t expectedBytes) {
    static_assert(sizeof(ParseArena) % 8 == 0 && sizeof(Chunk) == kChunkHeader);
    const std::size_t size = std::clamp(expectedBytes, kSmallestChunk, kLargestChunk);
    auto* const chunk = static_cast<Chunk*>(NewChunk(size));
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
    std::memcpy(block + kTextHeader, text.data(), bytes);
    std::memset(block + kTextHeader + bytes, 0, sizeof(char16_t));
    return reinterpret_cast<BSTR>(block + kTextHeader);
}

void ParseArena::Destroy() noexcept {
    Chunk* chunk = m_chunks;
    this->~ParseArena();
    while (chunk) operator delete(std::exchange(chunk, chunk->previous));
}

}  // namespace vemo::json

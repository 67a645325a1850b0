#pragma once

#include <atomic>
#include <utility>

#include "platform/text/text.h"
#include "vemo/platform/types.h"

namespace vemo::json {

class ArenaRef;

/// The memory of one parse, shared by the packed containers and the strings that it made. Nothing in it is freed
/// alone: it goes as a whole when the last container that holds it lets go. It grows only while its parse runs, so
/// after that any thread may count it.
class ParseArena {
public:
    /// A new arena whose first chunk suits about `expectedBytes` of content.
    static ArenaRef Start(std::size_t expectedBytes);

    ParseArena(const ParseArena&) = delete;
    ParseArena& operator=(const ParseArena&) = delete;

    /// `size` bytes aligned to 8, valid for the arena's life. Throws `std::bad_alloc`.
    void* Allocate(std::size_t size);
    /// A string laid out as a `BSTR` so that it can be lent as one, but owned by the arena: never free it.
    BSTR Text(StringView text);

    void AddRef() noexcept { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept {
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1) Destroy();
    }

private:
    struct Chunk {
        Chunk* previous;
    };

    ParseArena(Chunk* first, std::size_t size) noexcept;
    ~ParseArena() = default;
    void* AllocateSlow(std::size_t size);
    void Destroy() noexcept;

    std::atomic<ULONG> m_count{1};
    std::size_t m_firstSize;  ///< That of the chunk that this arena lives in.
    std::size_t m_chunkSize;  ///< That of the next chunk.
    Chunk* m_chunks;          ///< The last one made; this arena lives at the start of the first.
    std::byte* m_next;
    std::byte* m_end;
};

/// Holds an arena.
class ArenaRef {
public:
    ArenaRef() noexcept = default;
    explicit ArenaRef(ParseArena* arena) noexcept : m_arena(arena) {
        if (m_arena) m_arena->AddRef();
    }
    ArenaRef(const ArenaRef& other) noexcept : ArenaRef(other.m_arena) {}
    ArenaRef(ArenaRef&& other) noexcept : m_arena(std::exchange(other.m_arena, nullptr)) {}
    ArenaRef& operator=(ArenaRef other) noexcept {
        std::swap(m_arena, other.m_arena);
        return *this;
    }
    ~ArenaRef() {
        if (m_arena) m_arena->Release();
    }

    ParseArena* get() const noexcept { return m_arena; }
    ParseArena* operator->() const noexcept { return m_arena; }
    ParseArena& operator*() const noexcept { return *m_arena; }

    /// Takes over the count of a new arena.
    static ArenaRef Attach(ParseArena* arena) noexcept {
        ArenaRef held;
        held.m_arena = arena;
        return held;
    }

private:
    ParseArena* m_arena = nullptr;
};

inline void* ParseArena::Allocate(std::size_t size) {
    size = (size + 7) & ~std::size_t{7};
    if (size > static_cast<std::size_t>(m_end - m_next)) return AllocateSlow(size);
    return std::exchange(m_next, m_next + size);
}

}  // namespace vemo::json

/*
 * Keeps bytes in one heap block, whose size in use may be below its capacity. `Assign` puts an
 * owned copy in place of a borrowed block, while `Write` checks nothing and relies on an owned
 * block with room for `position + size`.
 */
#include "streams/memory_block.h"

#include <algorithm>
#include <cstring>

#include "platform/service.h"
#include "vemo/platform/memory.h"

namespace vemo {

void MemoryBlock::Attach(BYTE* data, ULONG size, Ownership ownership) noexcept {
    // Attaching the present pointer again must not free the block it keeps.
    if (m_owned && m_data != data) HeapFree(GetProcessHeap(), 0, m_data);
    m_data = data;
    m_size = m_capacity = size;
    m_owned = ownership == Ownership::Owned;
}

HRESULT MemoryBlock::Reserve(ULONG capacity) noexcept {
    if (m_owned && capacity <= m_capacity) return S_OK;
    capacity = std::max(capacity, m_size);
    auto* block = static_cast<BYTE*>(HeapReAlloc(GetProcessHeap(), 0, m_owned ? m_data : nullptr, capacity));
    if (!block) return E_OUTOFMEMORY;
    if (!m_owned) std::copy_n(m_data, m_size, block);
    m_data = block;
    m_capacity = capacity;
    m_owned = true;
    return S_OK;
}

HRESULT MemoryBlock::Resize(ULONG size) noexcept {
    if (size > m_size) {
        RETURN_IF_FAILED(Reserve(size));
        // Shrinking from 10 to 4 leaves old bytes behind, so growing back to 10 clears offsets 4
        // to 9.
        std::memset(m_data + m_size, 0, size - m_size);
    }
    m_size = size;
    return S_OK;
}

HRESULT MemoryBlock::Assign(std::span<const BYTE> bytes) noexcept {
    const auto size = static_cast<ULONG>(bytes.size());
    if (!m_owned || size > m_capacity) {
        auto* block = static_cast<BYTE*>(size > 0 ? HeapAlloc(GetProcessHeap(), 0, size) : nullptr);
        if (size > 0 && !block) return E_OUTOFMEMORY;
        std::ranges::copy(bytes, block);
        // Frees the old block, so it has to follow the copy: `bytes` may lie in there.
        Attach(block, size, Ownership::Owned);
    } else if (size > 0) {
        std::memmove(m_data, bytes.data(), size);
    }
    m_size = size;
    return S_OK;
}

void MemoryBlock::Write(ULONG position, const void* bytes, ULONG size) noexcept {
    // With 5 bytes in use, writing 2 at position 8 clears offsets 5 to 7 and ends at size 10.
    if (position > m_size) std::memset(m_data + m_size, 0, position - m_size);
    if (size > 0) std::memmove(m_data + position, bytes, size);
    m_size = std::max(m_size, position + size);
}

}  // namespace vemo

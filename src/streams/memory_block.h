#pragma once

#include <span>

#include "vemo/platform/result.h"

namespace vemo {

/// The bytes of a memory stream: a block of the process heap that is either owned, or borrowed and never written.
/// A refused allocation answers E_OUTOFMEMORY and changes nothing.
class MemoryBlock {
public:
    MemoryBlock() noexcept = default;
    MemoryBlock(const MemoryBlock&) = delete;
    ~MemoryBlock() { Attach(nullptr, 0, Ownership::Borrowed); }

    BYTE* Data() const noexcept { return m_data; }
    ULONG Size() const noexcept { return m_size; }
    ULONG Capacity() const noexcept { return m_capacity; }
    bool IsOwned() const noexcept { return m_owned; }

    enum class Ownership { Borrowed, Owned };
    void Attach(BYTE* data, ULONG size, Ownership ownership) noexcept;
    void Disown() noexcept { m_owned = false; }

    /// Makes the block an owned one of at least that capacity, exactly that when it has to grow. Keeps the content.
    HRESULT Reserve(ULONG capacity) noexcept;

    /// New bytes are zero.
    HRESULT Resize(ULONG size) noexcept;

    /// Replaces the content; the bytes may lie in the block itself.
    HRESULT Assign(std::span<const BYTE> bytes) noexcept;

    /// Writes within the capacity of an owned block, filling a gap before `position` with zeros.
    void Write(ULONG position, const void* bytes, ULONG size) noexcept;

private:
    BYTE* m_data = nullptr;
    ULONG m_size = 0;
    ULONG m_capacity = 0;
    bool m_owned = false;
};

}  // namespace vemo

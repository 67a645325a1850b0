#include "json/writer/output.h"

#include "hubkit/stream_io.h"

namespace vemo::json {

void Output::Use(IStream* stream, bool inMemory) noexcept {
    m_stream = stream;
    m_inMemory = inMemory;
    m_end = m_block.get();
}

HRESULT Output::CopyText(BSTR* text) const {
    const auto units = std::make_unique_for_overwrite<char16_t[]>(Bytes().size());
    return CopyOut(StringView(units.get(), DecodeUtf8(Bytes(), units.get())), text);
}

HRESULT Output::Flush() noexcept {
    const std::string_view bytes = Bytes();
    if (!m_stream || bytes.empty()) return S_OK;
    m_end = m_block.get();
    return HkStreamWrite(*m_stream, bytes.data(), static_cast<ULONG>(bytes.size()));
}

char* Output::Grow(std::size_t size) {
    constexpr std::size_t kFirstCapacity = 1024;
    constexpr std::size_t kMostBytes = UINT32_MAX;
    const std::size_t used = Bytes().size();
    if (size > kMostBytes - used) throw std::bad_alloc();
    const std::size_t capacity = std::clamp(std::max(used + size, used * 2), kFirstCapacity, kMostBytes);

    void* block = m_block ? HeapReAlloc(GetProcessHeap(), 0, m_block.get(), capacity) : CoTaskMemAlloc(capacity);
    if (!block) throw std::bad_alloc();
    std::ignore = m_block.release();
    m_block.reset(static_cast<char*>(block));
    m_limit = m_block.get() + capacity;
    return m_end = m_block.get() + used;
}

}  // namespace vemo::json

#pragma once

#include <memory>

#include "platform/text/text.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/memory.h"
#include "vemo/platform/stream.h"

namespace vemo::json {

/// Where a writer's bytes go: they stay in memory, or gather there on their way to a stream. Appending throws when
/// memory runs out.
class Output {
public:
    void UseMemory() noexcept { Use(nullptr, true); }
    void UseStream(IStream& stream) noexcept { Use(&stream, false); }

    bool IsOpen() const noexcept { return m_inMemory || m_stream; }
    bool IsInMemory() const noexcept { return m_inMemory; }
    const ComPtr<IStream>& Stream() const noexcept { return m_stream; }

    /// What has not gone to a stream.
    std::string_view Bytes() const noexcept { return {m_block.get(), m_end}; }
    /// The same as UTF-16.
    HRESULT CopyText(BSTR* text) const;

    /// Room for `size` more bytes. Write there, and say how far with `EndAt`.
    char* Room(std::size_t size) { return static_cast<std::size_t>(m_limit - m_end) >= size ? m_end : Grow(size); }
    void EndAt(char* end) noexcept { m_end = end; }

    void Append(char byte) {
        *Room(1) = byte;
        ++m_end;
    }
    void Append(std::string_view bytes) { EndAt(std::ranges::copy(bytes, Room(bytes.size())).out); }

    /// Hands the gathered bytes to the stream, if there is one. They are gone also when it fails.
    HRESULT Flush() noexcept;
    HRESULT FlushIfFull() noexcept { return m_stream && Bytes().size() >= kFullSize ? Flush() : S_OK; }

private:
    static constexpr std::size_t kFullSize = 0x10000;

    void Use(IStream* stream, bool inMemory) noexcept;
    char* Grow(std::size_t size);

    std::unique_ptr<char, HeapDeleter> m_block;
    char* m_end = nullptr;
    char* m_limit = nullptr;
    ComPtr<IStream> m_stream;
    bool m_inMemory = false;
};

}  // namespace vemo::json

#pragma once

#include <span>

#include "streams/file_stream.h"
#include "streams/sequential_stream.h"

namespace vemo {

/// Collects bytes in the caller's buffer, and moves them to a file when they outgrow it.
class CombinedStream final : public Component<CombinedStream, ICombinedStream, SequentialStream> {
public:
    static constexpr ClassInfo kClass{CLSID_CombinedStream, u"CombinedStream"};

    HRESULT Init(BYTE* buffer, ULONG size, BSTR path) noexcept override;
    HRESULT put_FilePath(BSTR path) noexcept override;
    HRESULT GetPathAndSize(BSTR* path, ULONG* size) noexcept override;
    HRESULT get_BufferText(BSTR* text) noexcept override;

    HRESULT Write(const void* buffer, ULONG size, ULONG* written) noexcept override;

private:
    HRESULT Spill(const void* buffer, ULONG size, ULONG* written);

    std::optional<std::span<char>> m_buffer;  ///< Nothing before `Init`.
    ULONG m_used = 0;
    ComPtr<FileStream> m_spill;
    BString m_path;
};

}  // namespace vemo

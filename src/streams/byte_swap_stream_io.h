/*
 * Passes reads and writes through to a stream that the host has set, after a check of the element
 * type. The buffer and size go on unchanged, so the size is not scaled by the type.
 */
#pragma once

#include "hubkit/stream_io.h"
#include "module/component.h"

namespace vemo {

/// Typed transfers for hosts. Streams have the machine's byte order, so the type is only checked.
class ByteSwapStreamIO final : public Component<ByteSwapStreamIO, IByteSwapStreamIO> {
public:
    static constexpr ClassInfo kClass{CLSID_ByteSwapStreamIO, u"ByteSwapStreamIO"};

    HRESULT putref_Stream(IStream* stream) noexcept override {
        m_stream = stream;
        return S_OK;
    }
    HRESULT get_Stream(IStream** stream) noexcept override { return m_stream.CopyTo(stream); }

    HRESULT Read(vemoElementType type, void* buffer, ULONG size, ULONG* read) noexcept override {
        return CanMove(type) ? HkStreamRead(*m_stream, buffer, size, read) : E_FAIL;
    }
    HRESULT Write(vemoElementType type, const void* buffer, ULONG size, ULONG* written) noexcept override {
        return CanMove(type) ? HkStreamWrite(*m_stream, buffer, size, written) : E_FAIL;
    }

private:
    // Tests for a stream as well, because Read and Write dereference m_stream right after it.
    // Types above vemoElementWideChar are refused.
    bool CanMove(vemoElementType type) const noexcept { return m_stream && type <= vemoElementWideChar; }

    ComPtr<IStream> m_stream;
};

}  // namespace vemo

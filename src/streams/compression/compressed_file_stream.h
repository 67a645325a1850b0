#pragma once

#include "module/component.h"
#include "streams/compression/deflater.h"
#include "streams/compression/gzip_reader.h"
#include "streams/sequential_stream.h"
#include "vemo/streams.h"

namespace vemo {

/// A gzip file, read or written from front to back.
class CompressedFileStream final : public Component<CompressedFileStream, SequentialStream, ICompressedFileStream> {
public:
    static constexpr ClassInfo kClass{CLSID_CompressedFileStream, u"CompressedFileStream"};

    HRESULT Read(void* buffer, ULONG size, ULONG* read) noexcept override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) noexcept override;

    HRESULT OpenWrite(BSTR path) noexcept override;
    HRESULT OpenRead(BSTR path) noexcept override;
    HRESULT Close() noexcept override;

private:
    /// zlib's own file writer would go past the platform's way to the disk.
    struct Writer {
        explicit Writer(StringView path) : file(path) {}

        OutputFile file;
        Deflater deflater{file, Deflater::Framing::Gzip};
    };

    ~CompressedFileStream() override { Close(); }

    std::unique_ptr<GzipReader> m_reader;
    std::unique_ptr<Writer> m_writer;
};

}  // namespace vemo

#pragma once

#include "streams/compression/output_file.h"

struct z_stream_s;

namespace vemo {

/// Compresses into a file at level 9. Constructing one throws `std::bad_alloc` when zlib has no memory.
class Deflater {
public:
    enum class Framing { None, Gzip };

    Deflater(OutputFile& output, Framing framing);
    ~Deflater();

    /// Less than 4 GiB at a time.
    bool Write(std::string_view bytes) noexcept;

    /// Ends the compressed data. The next write begins anew.
    bool Finish() noexcept;

private:
    bool Run(std::string_view bytes, int flush) noexcept;

    OutputFile& m_output;
    std::unique_ptr<z_stream_s> m_stream;
};

}  // namespace vemo

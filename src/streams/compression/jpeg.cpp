/*
 * Encodes rows of pixels into a JPEG image in a vector, and decodes an image held in memory,
 * through libjpeg. `Codec` holds the libjpeg object, and its `Try` runs a group of calls and
 * answers false when libjpeg reports an error in them. The encoder writes by way of `Destination`
 * into the caller's vector, which `Finish` must trim afterwards. Decoding takes two groups of
 * calls, with the caller's verdict on the shape between them.
 */
#include "streams/compression/jpeg.h"

#include <csetjmp>
#include <cstdio>
// libjpeg's header relies on those above.
#include <jpeglib.h>

namespace vemo {
namespace {

/// Owns a compression or decompression object, and turns libjpeg's errors into results.
template <class Object>
class Codec : public Object {
public:
    Codec() noexcept : Object{} {
        // Set before libjpeg creates the object, because creation can already report an error; it
        // keeps these two fields while it clears the rest.
        this->err = jpeg_std_error(&m_errors);
        this->client_data = &m_escape;
        m_errors.error_exit = [](j_common_ptr object) {
            std::longjmp(*static_cast<std::jmp_buf*>(object->client_data), 1);
        };
        // Warnings about damaged data come with level -1 and end the call like errors; trace
        // messages, from 0 up, are dropped.
        m_errors.emit_message = [](j_common_ptr object, int level) {
            if (level < 0) object->err->error_exit(object);
        };
    }
    Codec(const Codec&) = delete;
    // Also runs after a failed creation: the object started zeroed, and libjpeg skips one that has
    // no memory manager.
    ~Codec() { jpeg_destroy(reinterpret_cast<j_common_ptr>(static_cast<Object*>(this))); }

    /// An error jumps out of `calls`, which therefore must not have a local with a destructor.
    template <class Calls>
    bool Try(const Calls& calls) {
        if (setjmp(m_escape)) return false;
        calls();
        return true;
    }

private:
    jpeg_error_mgr m_errors{};
    std::jmp_buf m_escape{};
};

/// Lets the encoder write into a vector that grows.
class Destination : public jpeg_destination_mgr {
public:
    explicit Destination(std::vector<BYTE>& bytes) : jpeg_destination_mgr{}, m_bytes(bytes) {
        m_bytes.resize(kFirstSize);
        next_output_byte = m_bytes.data();
        free_in_buffer = m_bytes.size();
        init_destination = term_destination = [](j_compress_ptr) {};
        empty_output_buffer = [](j_compress_ptr encoder) -> boolean {
            // `Grow` reports failure by its result, since an exception must not pass through
            // libjpeg's C frames; `Finish` throws it later.
            if (!static_cast<Destination*>(encoder->dest)->Grow())
                encoder->err->error_exit(reinterpret_cast<j_common_ptr>(encoder));
            return TRUE;
        };
    }

    /// Cuts the vector to what was written. Throws when it could not grow.
    void Finish() {
        if (m_exhausted) throw std::bad_alloc();
        // With 8192 bytes and 3000 still free, 5192 remain.
        m_bytes.resize(m_bytes.size() - free_in_buffer);
    }

private:
    static constexpr std::size_t kFirstSize = 4096;

    bool Grow() noexcept try {
        const std::size_t used = m_bytes.size();
        // libjpeg calls this with the whole buffer filled, so the first half is kept: 4096 full
        // bytes become 8192, with writing resumed at 4096.
        m_bytes.resize(2 * used);
        next_output_byte = m_bytes.data() + used;
        free_in_buffer = used;
        return true;
    } catch (...) {
        m_exhausted = true;
        return false;
    }

    std::vector<BYTE>& m_bytes;
    bool m_exhausted = false;
};

}  // namespace

bool EncodeJpeg(const JpegShape& shape, int quality, const std::function<void(std::size_t, BYTE*)>& fillRow,
                std::vector<BYTE>& jpeg) {
    if (shape.width > JPEG_MAX_DIMENSION || shape.height > JPEG_MAX_DIMENSION) return false;
    std::vector<BYTE> row(shape.width * shape.components);
    Destination destination(jpeg);
    Codec<jpeg_compress_struct> encoder;
    const bool encoded = encoder.Try([&] {
        jpeg_create_compress(&encoder);
        encoder.dest = &destination;
        encoder.image_width = static_cast<JDIMENSION>(shape.width);
        encoder.image_height = static_cast<JDIMENSION>(shape.height);
        encoder.input_components = static_cast<int>(shape.components);
        encoder.in_color_space = shape.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
        // The defaults depend on the colour space set above and would overwrite a DCT method
        // chosen earlier.
        jpeg_set_defaults(&encoder);
        encoder.dct_method = JDCT_FLOAT;
        jpeg_set_quality(&encoder, quality, TRUE);
        jpeg_start_compress(&encoder, TRUE);
        for (std::size_t y = 0; y < shape.height; ++y) {
            JSAMPROW samples = row.data();
            fillRow(y, samples);
            jpeg_write_scanlines(&encoder, &samples, 1);
        }
        jpeg_finish_compress(&encoder);
    });
    destination.Finish();
    return encoded;
}

bool DecodeJpeg(std::span<const BYTE> jpeg, const std::function<bool(const JpegShape&)>& accept,
                const std::function<void(std::size_t, const BYTE*)>& takeRow) {
    Codec<jpeg_decompress_struct> decoder;
    const bool hasHeader = decoder.Try([&] {
        jpeg_create_decompress(&decoder);
        jpeg_mem_src(&decoder, jpeg.data(), jpeg.size());
        jpeg_read_header(&decoder, TRUE);
        jpeg_calc_output_dimensions(&decoder);
    });
    const JpegShape shape{decoder.output_width, decoder.output_height,
                          static_cast<std::size_t>(decoder.output_components)};
    if (!hasHeader || (shape.components != 1 && shape.components != 3) || !accept(shape)) return false;

    // Allocated between the two groups, because a jump out of `Try` would skip its destructor.
    std::vector<BYTE> row(shape.width * shape.components);
    return decoder.Try([&] {
        jpeg_start_decompress(&decoder);
        for (std::size_t y = 0; y < shape.height; ++y) {
            JSAMPROW samples = row.data();
            jpeg_read_scanlines(&decoder, &samples, 1);
            takeRow(y, samples);
        }
        jpeg_finish_decompress(&decoder);
    });
}

}  // namespace vemo

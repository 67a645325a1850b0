/*
 * Implements the packing calls on top of zlib and the texture and tile functions. Buffers go
 * through zlib directly into the caller's memory. Packed textures and tiles are built in m_work
 * first and copied out only when complete, so its contents last only until the next such call.
 */
#include "streams/compression/compression.h"

#include <zlib.h>

#include "streams/compression/packed_image.h"
#include "vemo/platform/memory.h"

namespace vemo {
namespace {

// Quality 0 is taken as the usual default, not as the worst: hosts that never set it get 60.
constexpr LONG kQualityForZero = 60;

}  // namespace

HRESULT Compression::GetCompressBound(LONG size, ULONG* bound) noexcept {
    RETURN_IF_NULL(bound);
    if (size < 0) return E_INVALIDARG;
    // The fraction is cut off: size 1 gives 13.2 and so 13. Even the largest LONG gives about 2.58
    // billion, which fits a ULONG.
    return CopyOut(static_cast<ULONG>(size * 1.2 + 12.0), bound);
}

HRESULT Compression::Compress(ULONG size, const BYTE* source, ULONG* targetSize, BYTE* target) noexcept {
    return CompressWithLevel(size, source, Z_BEST_COMPRESSION, targetSize, target);
}

HRESULT Compression::CompressWithLevel(ULONG size, const BYTE* source, LONG level, ULONG* targetSize,
                                       BYTE* target) noexcept {
    RETURN_IF_NULL(source && targetSize && target);
    // On entry targetSize holds the room in target, on success the bytes produced. A failure
    // leaves it unchanged.
    uLongf produced = *targetSize;
    // Levels run from -1, zlib's own default, to 9: a level of 12 becomes 9, and -5 becomes -1.
    level = std::clamp(level, Z_DEFAULT_COMPRESSION, Z_BEST_COMPRESSION);
    if (compress2(target, &produced, source, size, level) != Z_OK) return E_FAIL;
    return CopyOut(static_cast<ULONG>(produced), targetSize);
}

HRESULT Compression::Uncompress(ULONG size, const BYTE* source, ULONG* targetSize, BYTE* target) noexcept {
    RETURN_IF_NULL(source && targetSize && target);
    // Given no room, zlib would drop a single byte and report success.
    BYTE spare = 0;
    uLongf produced = std::max<ULONG>(*targetSize, 1);
    // With no room, spare takes the first byte. One produced byte is then more than the 0 allowed
    // and fails, while data that unpacks to nothing succeeds with size 0.
    if (uncompress(*targetSize ? target : &spare, &produced, source, size) != Z_OK || produced > *targetSize)
        return E_FAIL;
    return CopyOut(static_cast<ULONG>(produced), targetSize);
}

HRESULT Compression::CompressTexture(vemoTextureFormat format, ULONG width, ULONG height, ULONG bands,
                                     const BYTE* pixels, ULONG* size, BYTE** packed) noexcept try {
    RETURN_IF_NULL(pixels && size && packed);
    // An unknown format is no failure: hosts try each format in turn and take S_FALSE as "not this one".
    if (format != vemoTextureJpeg) return S_FALSE;
    const TextureShape shape{width, height, bands};
    // PackTexture relies on a valid shape, so that is tested first.
    if (!shape.IsValid() || !PackTexture(shape, pixels, m_quality ? m_quality : kQualityForZero, m_work)) return E_FAIL;

    *packed = m_work.size() <= UINT32_MAX ? static_cast<BYTE*>(CoTaskMemAlloc(m_work.size())) : nullptr;
    // The caller owns this memory and gives it back through FreeBuffer, which must use the
    // matching CoTaskMemFree.
    if (!*packed) return E_OUTOFMEMORY;
    std::ranges::copy(m_work, *packed);
    return CopyOut(static_cast<ULONG>(m_work.size()), size);
}
CATCH_RETURN

HRESULT Compression::UncompressTexture(vemoTextureFormat format, ULONG width, ULONG height, ULONG bands, ULONG size,
                                       const BYTE* packed, BYTE* pixels) noexcept try {
    RETURN_IF_NULL(packed && pixels);
    const TextureShape shape{width, height, bands};
    // Tested before the format, so a bad shape or an empty input is E_FAIL even for a format that
    // would get S_FALSE.
    if (!shape.IsValid() || size == 0) return E_FAIL;
    if (format != vemoTextureJpeg && format != vemoTextureJpegWithMask) return S_FALSE;
    const TextureLayout layout{.bandSequential = m_bandSequential != 0, .withMask = format == vemoTextureJpegWithMask};
    return UnpackTexture({packed, size}, shape, layout, pixels) ? S_OK : E_FAIL;
}
CATCH_RETURN

HRESULT Compression::FreeBuffer(BYTE* packed) noexcept {
    CoTaskMemFree(packed);
    return S_OK;
}

HRESULT Compression::CompressTile(LONG size, const BYTE* pixels, LONG quality, ULONG* packedSize, BYTE* packed) noexcept
    try {
    RETURN_IF_NULL(pixels && packedSize && packed);
    // A negative size must be refused before the cast, which would turn -1 into a huge length.
    // When packing fails, the caller's buffer and size stay as they were.
    if (size < 0 || !PackTile({pixels, static_cast<std::size_t>(size)}, quality, m_work)) return E_FAIL;
    std::ranges::copy(m_work, packed);
    return CopyOut(static_cast<ULONG>(m_work.size()), packedSize);
}
CATCH_RETURN

HRESULT Compression::UncompressTile(LONG packedSize, const BYTE* packed, VARIANT_BOOL sixteenBits, ULONG* size,
                                    BYTE* pixels) noexcept try {
    RETURN_IF_NULL(size && pixels);
    *size = 0;
    // Checked only after the size is cleared, so a caller without packed data still reads 0.
    RETURN_IF_NULL(packed);
    if (packedSize < 0) return E_FAIL;
    const auto unpacked = UnpackTile({packed, static_cast<std::size_t>(packedSize)}, sixteenBits != 0, pixels);
    return unpacked ? CopyOut(*unpacked, size) : E_FAIL;
}
CATCH_RETURN

}  // namespace vemo

/*
 * Packs textures and square globe tiles as a JPEG image, and keeps what JPEG has no place for in a
 * zlib block behind it: a texture's extra band, or one visibility bit for each pixel of a tile.
 * The last four bytes then hold the JPEG's length, by which `Split` finds the block. Packing
 * encodes the image first and then appends the block. Unpacking decodes rows straight into the
 * caller's pixels and applies the block afterwards, so a failure can leave pixels already written.
 */
#include "streams/compression/packed_image.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "streams/compression/jpeg.h"

namespace vemo {
namespace {

constexpr std::size_t kTrailerSize = sizeof(ULONG);
constexpr std::size_t kTilePixelSize = 4;
constexpr std::size_t kAlpha = 3;
constexpr BYTE kAllSet = 0xFF;

// Rounds up: 9 pixels take 2 bytes.
constexpr std::size_t MaskSize(std::size_t pixelCount) noexcept { return (pixelCount + 7) / 8; }

/// Appends the zlib block and the trailer to a JPEG image.
bool AppendBlock(std::vector<BYTE>& packed, std::span<const BYTE> bytes) {
    const std::size_t jpegSize = packed.size();
    uLongf blockSize = compressBound(bytes.size());
    // Makes room for zlib's worst case; `compress2` then sets `blockSize` to the real size, and
    // the last resize cuts off the surplus.
    packed.resize(jpegSize + blockSize + kTrailerSize);
    if (compress2(&packed[jpegSize], &blockSize, bytes.data(), bytes.size(), Z_BEST_COMPRESSION) != Z_OK) return false;
    const auto trailer = static_cast<ULONG>(jpegSize);
    std::memcpy(&packed[jpegSize + blockSize], &trailer, kTrailerSize);
    packed.resize(jpegSize + blockSize + kTrailerSize);
    return true;
}

struct Sections {
    std::span<const BYTE> jpeg;
    std::span<const BYTE> block;
};

/// A plain JPEG image has no block: its end marker reads as a length far out of range.
Sections Split(std::span<const BYTE> packed) noexcept {
    if (packed.size() < kTrailerSize) return {packed, {}};
    const auto body = packed.first(packed.size() - kTrailerSize);
    ULONG jpegSize = 0;
    std::memcpy(&jpegSize, packed.last(kTrailerSize).data(), kTrailerSize);
    // A block of 200 bytes behind a JPEG of 1000 makes 1204 bytes: the body is 1200, the trailer
    // reads 1000, and the block starts there. A length equal to the body's would leave no block.
    if (jpegSize == 0 || jpegSize >= body.size()) return {packed, {}};
    return {body.first(jpegSize), body.subspan(jpegSize)};
}

/// Nothing when the block is corrupt or holds more than `limit` bytes.
std::optional<std::vector<BYTE>> Expand(std::span<const BYTE> block, std::size_t limit) {
    std::vector<BYTE> bytes(limit);
    uLongf size = limit;
    // `size` goes in as the room and comes out as the bytes found. Fewer than `limit` count as
    // success, so callers check the size themselves.
    if (uncompress(bytes.data(), &size, block.data(), block.size()) != Z_OK) return std::nullopt;
    bytes.resize(size);
    return bytes;
}

void CopyStrided(const BYTE* from, std::size_t fromStep, BYTE* to, std::size_t toStep, std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) to[i * toStep] = from[i * fromStep];
}

/// Five bits for each colour, and the lowest bit set for "visible".
USHORT SixteenBitPixel(BYTE red, BYTE green, BYTE blue) noexcept {
    // This is 31 / 255: 255 gives 31, and 128 gives 15.56, which rounds to 16.
    constexpr float kToFiveBits = 0.12156863F;
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative, and this is the hot loop
    const auto scaled = [](BYTE value) { return static_cast<int>(static_cast<float>(value) * kToFiveBits + 0.5); };
    return static_cast<USHORT>(scaled(red) << 11 | scaled(green) << 6 | scaled(blue) << 1 | 1);
}

void WriteTileRow(const JpegShape& image, const BYTE* row, bool sixteenBits, BYTE* pixel) noexcept {
    const std::size_t next = image.components == 1 ? 0 : 1;  // Gray stands for all three colours.
    for (std::size_t x = 0; x < image.width; ++x, row += image.components) {
        const BYTE colour[kTilePixelSize] = {row[0], row[next], row[2 * next], kAllSet};
        if (sixteenBits) {
            const USHORT value = SixteenBitPixel(colour[0], colour[1], colour[2]);
            std::memcpy(pixel + x * sizeof value, &value, sizeof value);
        } else {
            std::memcpy(pixel + x * sizeof colour, colour, sizeof colour);
        }
    }
}

void HideMaskedPixels(std::span<const BYTE> mask, std::size_t count, bool sixteenBits, BYTE* pixels) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
        // Lowest bit first, as `PackTile` sets them: pixel 10 is bit 2 of byte 1.
        if (mask[i / 8] >> (i % 8) & 1) continue;
        if (sixteenBits) {
            // Clears the visible bit, which is in the pixel's first byte on a little-endian
            // machine; the colour stays.
            pixels[i * sizeof(USHORT)] &= static_cast<BYTE>(~1);
        } else {
            pixels[i * kTilePixelSize + kAlpha] = 0;
        }
    }
}

}  // namespace

bool PackTexture(const TextureShape& shape, const BYTE* pixels, int quality, std::vector<BYTE>& packed) {
    // With 2 or 4 bands the last one is not colour and goes into the block, which leaves 1 or 3
    // for the JPEG.
    const JpegShape image{shape.width, shape.height, shape.HasExtraBand() ? shape.bands - 1 : shape.bands};
    const auto fillRow = [&](std::size_t y, BYTE* row) {
        // A texture has blue first, the image red: textures come from renderers' blue-first buffers.
        const BYTE* const last = pixels + y * shape.width * shape.bands + image.components - 1;
        // `last` is the last colour of the row's first pixel, and stepping back from it reverses
        // the order: with three colours, byte 2 fills red and byte 0 blue.
        for (std::size_t c = 0; c < image.components; ++c)
            CopyStrided(last - c, shape.bands, row + c, image.components, shape.width);
    };
    if (!EncodeJpeg(image, quality, fillRow, packed)) return false;
    if (!shape.HasExtraBand()) return true;

    std::vector<BYTE> extra(image.PixelCount());
    CopyStrided(pixels + image.components, shape.bands, extra.data(), 1, extra.size());
    return AppendBlock(packed, extra);
}

bool UnpackTexture(std::span<const BYTE> packed, const TextureShape& shape, TextureLayout layout, BYTE* pixels) {
    JpegShape image{};
    const std::size_t pixelStep = layout.bandSequential ? 1 : shape.bands;
    // Uses `image`, so it holds once `accept` has run. In a 256 by 256 image, band 2 starts at
    // byte 131072 when bands are sequential and at byte 2 when they are interleaved.
    const auto band = [&](std::size_t index) {
        return pixels + index * (layout.bandSequential ? image.PixelCount() : 1);
    };
    const auto accept = [&](const JpegShape& found) {
        image = found;
        const bool firstColourOnly = layout.bandSequential && shape.bands == 1;
        // Compares the number of pixels, so an image of another width and height can pass. A
        // colour image for a single sequential band yields its red alone.
        return image.PixelCount() <= shape.width * shape.height && (image.components <= shape.bands || firstColourOnly);
    };
    const auto takeRow = [&](std::size_t y, const BYTE* row) {
        const std::size_t colours = std::min(image.components, shape.bands);
        for (std::size_t c = 0; c < colours; ++c)
            CopyStrided(row + colours - 1 - c, image.components, band(c) + y * image.width * pixelStep, pixelStep,
                        image.width);
    };
    if (!DecodeJpeg(packed, accept, takeRow)) return false;

    const std::size_t count = image.PixelCount();
    BYTE* const end = pixels + shape.bands * count;
    if (const auto block = Split(packed).block; !block.empty() && (shape.HasExtraBand() || layout.withMask)) {
        const auto extra = Expand(block, count);
        if (!extra) return false;
        if (shape.HasExtraBand()) {
            if (extra->size() < count) return false;
            CopyStrided(extra->data(), 1, band(image.components), pixelStep, count);
        } else if (!extra->empty()) {
            // Without an extra band the block is a mask, copied as it is stored.
            std::ranges::copy(*extra, end);
            return true;
        }
    }
    // Past the bands, which are all that the caller's size counts: hosts make room for the mask themselves.
    if (layout.withMask) std::fill_n(end, MaskSize(count), kAllSet);
    return true;
}

bool PackTile(std::span<const BYTE> pixels, int quality, std::vector<BYTE>& packed) {
    // 1000 bytes are 250 pixels, whose root of 15.8 is cut to a side of 15; the pixels left over
    // are not packed.
    const auto side = static_cast<std::size_t>(std::sqrt(static_cast<double>(pixels.size()) / kTilePixelSize));
    const JpegShape image{side, side, 3};
    const auto fillRow = [&](std::size_t y, BYTE* row) {
        // Red first as they come, unlike textures: globe tiles are stored and served in that order.
        for (std::size_t x = 0; x < side; ++x) std::memcpy(row + 3 * x, &pixels[(y * side + x) * kTilePixelSize], 3);
    };
    if (!EncodeJpeg(image, quality, fillRow, packed)) return false;

    std::vector<BYTE> mask(MaskSize(image.PixelCount()));
    // An alpha other than 0 counts as visible, so partial transparency is lost.
    for (std::size_t i = 0; i < image.PixelCount(); ++i)
        mask[i / 8] |= static_cast<BYTE>((pixels[i * kTilePixelSize + kAlpha] != 0) << (i % 8));
    return AppendBlock(packed, mask);
}

std::optional<ULONG> UnpackTile(std::span<const BYTE> packed, bool sixteenBits, BYTE* pixels) {
    const Sections sections = Split(packed);
    const std::size_t pixelSize = sixteenBits ? sizeof(USHORT) : kTilePixelSize;
    JpegShape image{};
    const auto accept = [&](const JpegShape& found) {
        image = found;
        // Keeps the answer, four bytes for each pixel, within 32 bits.
        return image.PixelCount() <= UINT32_MAX / kTilePixelSize;
    };
    const auto takeRow = [&](std::size_t y, const BYTE* row) {
        WriteTileRow(image, row, sixteenBits, pixels + y * image.width * pixelSize);
    };
    if (!DecodeJpeg(sections.jpeg, accept, takeRow)) return std::nullopt;

    const std::size_t count = image.PixelCount();
    if (!sections.block.empty()) {
        const auto mask = Expand(sections.block, MaskSize(count));
        // A mask too short for the image counts as corrupt; without a block, the pixels all stay
        // visible.
        if (!mask || mask->size() < MaskSize(count)) return std::nullopt;
        HideMaskedPixels(*mask, count, sixteenBits, pixels);
    }
    // Four bytes a pixel also for sixteen-bit output: hosts size their tile buffers by this answer either way.
    return static_cast<ULONG>(count * kTilePixelSize);
}

}  // namespace vemo

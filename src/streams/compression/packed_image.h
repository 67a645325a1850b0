// Textures and globe tiles: a JPEG image, followed by a zlib block and the image's length when there is more to keep.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "vemo/platform/types.h"

namespace vemo {

struct TextureShape {
    std::size_t width;
    std::size_t height;
    std::size_t bands;

    bool IsValid() const noexcept { return width > 0 && height > 0 && bands >= 1 && bands <= 4; }
    bool HasExtraBand() const noexcept { return bands % 2 == 0; }
};

struct TextureLayout {
    bool bandSequential;
    bool withMask;
};

bool PackTexture(const TextureShape& shape, const BYTE* pixels, int quality, std::vector<BYTE>& packed);
bool UnpackTexture(std::span<const BYTE> packed, const TextureShape& shape, TextureLayout layout, BYTE* pixels);

/// Packs the largest square that the four-byte pixels fill.
bool PackTile(std::span<const BYTE> pixels, int quality, std::vector<BYTE>& packed);

/// Answers four times the number of pixels.
std::optional<ULONG> UnpackTile(std::span<const BYTE> packed, bool sixteenBits, BYTE* pixels);

}  // namespace vemo

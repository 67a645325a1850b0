// Unpacks a texture in every form, into buffers of exactly the promised size.
#include <vector>

#include "fuzzing.h"
#include "vemo/archives.h"

namespace vemo::fuzz {

void Try(std::string_view input) {
    constexpr ULONG kSide = 16;
    constexpr std::size_t kCount = std::size_t{kSide} * kSide;
    const auto textures = Create<ITextureCompression>(CLSID_Compression);
    const auto* const packed = reinterpret_cast<const BYTE*>(input.data());
    const auto size = static_cast<ULONG>(input.size());

    bool fits = false;
    for (ULONG bands = 1; bands <= 4; ++bands) {
        for (const VARIANT_BOOL planes : {VARIANT_FALSE, VARIANT_TRUE}) {
            textures->put_RGBOrder(planes);
            std::vector<BYTE> pixels(bands * kCount);
            fits |=
                textures->UncompressTexture(vemoTextureJpeg, kSide, kSide, bands, size, packed, pixels.data()) == S_OK;
            pixels.resize((bands + 1) * kCount);
            textures->UncompressTexture(vemoTextureJpegWithMask, kSide, kSide, bands, size, packed, pixels.data());
        }
    }

    // A tile is not told its room, so only an image that is known to fit is tried as one.
    if (!fits) return;
    for (const VARIANT_BOOL sixteenBits : {VARIANT_FALSE, VARIANT_TRUE}) {
        std::vector<BYTE> pixels(kCount * (sixteenBits ? 2 : 4));
        ULONG unpacked = 0;
        Query<IGlobeCompression>(textures)->UncompressTile(static_cast<LONG>(size), packed, sixteenBits, &unpacked,
                                                           pixels.data());
    }
}

}  // namespace vemo::fuzz

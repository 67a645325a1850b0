/*
 * Declares one component that serves three interfaces: zlib buffers, textures and globe tiles. The
 * zlib calls use no state of the object. Texture calls depend on the quality and band order set
 * beforehand, and CompressTexture shares m_work with CompressTile, so those two must not run at
 * once on the same object.
 */
#pragma once

#include <vector>

#include "module/component.h"
#include "vemo/archives.h"

namespace vemo {

/// Packs and unpacks buffers, textures and globe tiles.
class Compression final : public Component<Compression, IZlibCompression, ITextureCompression, IGlobeCompression> {
public:
    static constexpr ClassInfo kClass{CLSID_Compression, u"Compression"};

    HRESULT GetCompressBound(LONG size, ULONG* bound) noexcept override;
    HRESULT Compress(ULONG size, const BYTE* source, ULONG* targetSize, BYTE* target) noexcept override;
    HRESULT CompressWithLevel(ULONG size, const BYTE* source, LONG level, ULONG* targetSize,
                              BYTE* target) noexcept override;
    HRESULT Uncompress(ULONG size, const BYTE* source, ULONG* targetSize, BYTE* target) noexcept override;

    // On success the caller owns `packed`. On S_FALSE neither `size` nor `packed` is set.
    HRESULT CompressTexture(vemoTextureFormat format, ULONG width, ULONG height, ULONG bands, const BYTE* pixels,
                            ULONG* size, BYTE** packed) noexcept override;
    HRESULT UncompressTexture(vemoTextureFormat format, ULONG width, ULONG height, ULONG bands, ULONG size,
                              const BYTE* packed, BYTE* pixels) noexcept override;
    // Values outside 0 to 100 are pulled in, so 150 is stored as 100. A 0 is stored and read back
    // as 0, though CompressTexture then packs with another value.
    HRESULT put_Quality(LONG quality) noexcept override { return Store(m_quality, std::clamp(quality, 0, 100)); }
    HRESULT get_Quality(LONG* quality) noexcept override { return CopyOut(m_quality, quality); }
    HRESULT FreeBuffer(BYTE* packed) noexcept override;
    // Despite the name, "RGB order" means one band after another: renderers upload each band as a plane.
    HRESULT get_RGBOrder(VARIANT_BOOL* bandSequential) noexcept override {
        return CopyOut(m_bandSequential, bandSequential);
    }
    HRESULT put_RGBOrder(VARIANT_BOOL bandSequential) noexcept override {
        return Store(m_bandSequential, bandSequential);
    }

    HRESULT Reserved1() noexcept override { return S_OK; }
    HRESULT Reserved2() noexcept override { return S_OK; }
    // Takes its quality as an argument; m_quality plays no part here.
    HRESULT CompressTile(LONG size, const BYTE* pixels, LONG quality, ULONG* packedSize,
                         BYTE* packed) noexcept override;
    HRESULT UncompressTile(LONG packedSize, const BYTE* packed, VARIANT_BOOL sixteenBits, ULONG* size,
                           BYTE* pixels) noexcept override;

private:
    LONG m_quality = 75;
    // Read by UncompressTexture alone; CompressTexture does not look at it.
    VARIANT_BOOL m_bandSequential = VARIANT_FALSE;
    std::vector<BYTE> m_work;  ///< Kept for its capacity.
};

}  // namespace vemo

// Compression of buffers and images, and ZIP and 7z archives. docs/formats.md describes the stored forms.
#pragma once

#include "vemo/streams.h"

namespace vemo {

/// `Compression`: zlib on whole buffers. `targetSize` goes in as the room and comes back as the bytes produced; E_FAIL
/// leaves it as it was.
struct IZlibCompression : Extends<IUnknown, "{FEE4D81C-25D9-4389-A20C-16821EC90719}"_guid> {
    /// Room that is enough for `size` bytes. E_INVALIDARG below 0.
    virtual HRESULT GetCompressBound(LONG size, ULONG* bound) noexcept = 0;
    /// At level 9.
    virtual HRESULT Compress(ULONG size, const BYTE* source, ULONG* targetSize, BYTE* target) noexcept = 0;
    /// Above 9 counts as 9; a negative level is zlib's default.
    virtual HRESULT CompressWithLevel(ULONG size, const BYTE* source, LONG level, ULONG* targetSize,
                                      BYTE* target) noexcept = 0;
    virtual HRESULT Uncompress(ULONG size, const BYTE* source, ULONG* targetSize, BYTE* target) noexcept = 0;
};

/// Any other format answers S_FALSE.
enum vemoTextureFormat : LONG {
    vemoTextureJpeg = 3,
    vemoTextureJpegWithMask = 4,  ///< For unpacking only.
};

/// Textures of 1 to 4 bands: gray or blue, green and red, which are lossy, and an exact extra band.
struct ITextureCompression : Extends<IUnknown, "{B5F3860A-FCE1-4E71-8F12-BC5C6BB0F280}"_guid> {
    /// The caller frees `packed` with `FreeBuffer`.
    virtual HRESULT CompressTexture(vemoTextureFormat format, ULONG width, ULONG height, ULONG bands,
                                    const BYTE* pixels, ULONG* size, BYTE** packed) noexcept = 0;
    /// The JPEG's own dimensions govern; E_FAIL when it has more than `width` x `height` pixels. The format with a mask
    /// writes up to one more byte for each pixel after the bands.
    virtual HRESULT UncompressTexture(vemoTextureFormat format, ULONG width, ULONG height, ULONG bands, ULONG size,
                                      const BYTE* packed, BYTE* pixels) noexcept = 0;
    /// Kept within 0 to 100; 75 at first, and 0 means 60.
    virtual HRESULT put_Quality(LONG quality) noexcept = 0;
    virtual HRESULT get_Quality(LONG* quality) noexcept = 0;
    virtual HRESULT FreeBuffer(BYTE* packed) noexcept = 0;
    /// Whether unpacking writes one band after another, not one pixel after another.
    virtual HRESULT get_RGBOrder(VARIANT_BOOL* bandSequential) noexcept = 0;
    virtual HRESULT put_RGBOrder(VARIANT_BOOL bandSequential) noexcept = 0;
};

/// Square tiles of red, green, blue and alpha; of the alpha only "visible or not" is kept. Neither method is told the
/// room in its output: the caller must size it for the packed tile, or for the dimensions of the tile's JPEG.
struct IGlobeCompression : Extends<IUnknown, "{650FC137-7869-4414-A511-F7E176D3301E}"_guid> {
    /// Both do nothing.
    virtual HRESULT Reserved1() noexcept = 0;
    virtual HRESULT Reserved2() noexcept = 0;
    virtual HRESULT CompressTile(LONG size, const BYTE* pixels, LONG quality, ULONG* packedSize,
                                 BYTE* packed) noexcept = 0;
    /// Sixteen-bit pixels have 5, 5, 5 and 1 bits. `size` is four bytes for each pixel in both forms.
    virtual HRESULT UncompressTile(LONG packedSize, const BYTE* packed, VARIANT_BOOL sixteenBits, ULONG* size,
                                   BYTE* pixels) noexcept = 0;
};

struct IEnumBSTR : Extends<IUnknown, "{18A45BA8-1266-11D1-86AD-0000F8751720}"_guid> {
    /// S_FALSE and null at the end.
    virtual HRESULT Next(BSTR* text) noexcept = 0;
    virtual HRESULT Reset() noexcept = 0;
};

/// The settings of `ZipArchive`, which outlast the archive. The object holds one archive, and the bytes of its current
/// entry pass through its `IStream`. An empty text answers E_INVALIDARG, a call in the wrong state E_UNEXPECTED.
struct IArchiveConfig : Extends<IUnknown, "{0E913AE1-E680-4FE9-B28B-63515D112B50}"_guid> {
    /// Writes an entry as a chain of parts of at most 1,024,000,000 bytes, and reads and lists such a chain as one.
    virtual HRESULT put_UseGrouping(VARIANT_BOOL group) noexcept = 0;
    /// 0 (stored) or 8 (deflate). 12, 14, 93, 95 and 99 are accepted, but no entry can be started with them.
    virtual HRESULT put_CompressionMethod(LONG method) noexcept = 0;
    virtual HRESULT get_CompressionMethod(LONG* method) noexcept = 0;
};

struct IArchiveWrite : Extends<IUnknown, "{F7000395-CBF8-4270-ACD4-7532C9F4C1D6}"_guid> {
    /// Replaces any file at the path once `CloseArchive` has completed the new archive. E_INVALIDARG when it cannot be
    /// made.
    virtual HRESULT CreateArchive(BSTR path) noexcept = 0;
    /// When the current entry fails to close, the archive stays open for a second call.
    virtual HRESULT CloseArchive() noexcept = 0;
    virtual HRESULT OpenFile(BSTR name) noexcept = 0;
    /// S_FALSE without a current entry.
    virtual HRESULT CloseFile() noexcept = 0;
    /// What entry names are relative to; else the folder of the first path added. Only the first call counts.
    virtual HRESULT put_BasePath(BSTR folder) noexcept = 0;
    virtual HRESULT AddFile(BSTR path) noexcept = 0;
    /// Stops at the first failure; `ZipArchiveExtended` answers it after the rest. Links to folders are passed over.
    virtual HRESULT AddFolder(BSTR folder) noexcept = 0;
    /// `AddFolder` leaves out the files whose paths match.
    virtual HRESULT put_FileFilter(BSTR pattern) noexcept = 0;
};

struct IArchiveRead : Extends<IUnknown, "{8F0C7ADC-8E9D-4A82-B84D-BF14087F40FF}"_guid> {
    /// E_INVALIDARG for anything but a ZIP archive.
    virtual HRESULT OpenArchive(BSTR path) noexcept = 0;
    virtual HRESULT CloseArchive() noexcept = 0;
    virtual HRESULT GetFileNames(IEnumBSTR** names) noexcept = 0;
    /// Blind to ASCII case and to the kind of slash; the first match wins. E_FAIL when there is none.
    virtual HRESULT OpenFile(BSTR name) noexcept = 0;
    /// E_FAIL when the entry was read in full and its checksum is wrong.
    virtual HRESULT CloseFile() noexcept = 0;
    /// E_FAIL for a corrupt entry, and for a name that leads out of the folder, also through a link that is there.
    virtual HRESULT ExtractFile(BSTR name, BSTR folder) noexcept = 0;
    /// Stops at the first failure. Names that differ in case give files of their own; of equal ones the first wins.
    virtual HRESULT ExtractAll(BSTR folder) noexcept = 0;
    /// `size` is optional.
    virtual HRESULT GetCurrentFileSize(ULONGLONG* size) noexcept = 0;
};

struct IArchiveRead2 : Extends<IArchiveRead, "{ADC12E12-3C9A-4CD0-B25F-719104667B9A}"_guid> {
    /// Unless `useIndex` is VARIANT_TRUE, the two slashes differ in names from now on.
    virtual HRESULT OpenArchiveIndexed(BSTR path, VARIANT_BOOL useIndex) noexcept = 0;
};

struct IZipArchive : Extends<IUnknown, "{55DF03AE-B4F8-4387-B8B5-6FB22B15DDAC}"_guid> {
    virtual HRESULT OpenArchive(BSTR path) noexcept = 0;
    virtual HRESULT CreateArchive(BSTR path) noexcept = 0;
    virtual HRESULT CloseArchive() noexcept = 0;
    virtual HRESULT AddFile(BSTR path) noexcept = 0;
    virtual HRESULT GetFileNames(IEnumBSTR** names) noexcept = 0;
    virtual HRESULT ExtractFile(BSTR name, BSTR folder) noexcept = 0;
    virtual HRESULT ExtractAll(BSTR folder) noexcept = 0;
};

/// Copies entries without expanding them. The target's method must be that of the source entry.
struct IZipArchive2 : Extends<IZipArchive, "{26062189-C2B2-408E-902D-99205B57A28F}"_guid> {
    /// `reading` tells of the last archive, also when it is closed.
    virtual HRESULT GetState(VARIANT_BOOL* open, VARIANT_BOOL* reading) noexcept = 0;
    virtual HRESULT OpenFileRaw(BSTR name, ULONGLONG* size, ULONGLONG* crc) noexcept = 0;
    virtual HRESULT OpenNewFileRaw(BSTR name) noexcept = 0;
    virtual HRESULT CloseFileRaw(ULONGLONG size, ULONGLONG crc) noexcept = 0;
};

/// `SevenZipArchiveWrapper`: writes 7z, and extracts 7z and ZIP, through the 7-Zip module. `GetFileNames` answers
/// E_NOTIMPL. An addition replaces the items of its name, blind to case; one that fails leaves the archive as it was.
struct IZipArchiveEx : Extends<IZipArchive, "{F088433D-0167-4866-A846-55CAB2FB76B0}"_guid> {
    /// A folder gives one item, without its contents. E_INVALIDARG unless the path lies below the base path.
    virtual HRESULT AddFileWithBasePath(BSTR path, BSTR basePath) noexcept = 0;
    /// With VARIANT_TRUE the files of the whole tree, else the folder's own files and folders. What cannot be read is
    /// left out, and reported after the rest is added.
    virtual HRESULT AddFolder(BSTR folder, VARIANT_BOOL descend) noexcept = 0;
};

}  // namespace vemo

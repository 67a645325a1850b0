/*
 * Checks gzip file streams, zlib buffers and JPEG images against outside tools: gzip, Python's
 * zlib and cjpeg. Stream tests write files that gzip must unpack, then read sound, joined and
 * damaged files back. The image tests share a fixture that packs a known pattern and can append a
 * zlib block and a trailer by hand, which gives both valid masks and masks that are too short.
 */
#include "stream_testing.h"

namespace vemo::test {
namespace {

using Bytes = std::vector<BYTE>;

TEST(CompressedFileStream, ExchangesFilesWithGzip) {
    // Half noise, which hardly shrinks, and half one repeated letter, which shrinks to almost
    // nothing.
    const std::string bytes = Noise(300'000) + std::string(300'000, 'a');
    const auto stream = Create<ICompressedFileStream>(CLSID_CompressedFileStream);
    // The body starts over from OpenWrite, so it can be run repeatedly. It gives kWrongResult when
    // each call reported success and gzip still unpacks something else.
    SweepWrites([&] {
        RETURN_IF_FAILED(stream->OpenWrite(Scratch("größe.gz")));
        RETURN_IF_FAILED(Send(stream, bytes));
        RETURN_IF_FAILED(stream->Close());
        return RunCommand("gzip -dc größe.gz") == bytes ? S_OK : kWrongResult;
    });

    // One file with two members one after the other, and one that ends in the middle of its data.
    RunCommand("(printf ab | gzip; printf c | gzip) > two.gz; head -c 1000 größe.gz > cut.gz");
    ASSERT_OK(stream->OpenRead(Scratch("two.gz")));
    // Ten bytes are asked for and three come: the read goes on from the first member into the
    // second, and only the read after it reports the end.
    EXPECT_EQ(Receive(stream, 10), "abc");
    Receive(stream, 10, S_FALSE);
    // A stream open for reading answers a write with E_UNEXPECTED; once it is closed, the same
    // write gives E_FAIL.
    EXPECT_RESULT(Send(stream, "x"), E_UNEXPECTED);

    ASSERT_OK(stream->OpenRead(Scratch("cut.gz")));
    Receive(stream, 5000);
    Receive(stream, 5000, E_FAIL);
    // Closing reports the cut once. The stream is closed all the same, so closing again succeeds.
    EXPECT_RESULT(stream->Close(), E_FAIL);
    EXPECT_OK(stream->Close());
    EXPECT_RESULT(Send(stream, "x"), E_FAIL);
}

/// Everything the stream gives in reads of a few kilobytes, and how the last read and closing answered.
struct ReadOut {
    std::string bytes;
    HRESULT last;
    HRESULT closed;
};

ReadOut ReadGzip(std::string_view name) {
    const auto stream = Create<ICompressedFileStream>(CLSID_CompressedFileStream);
    ReadOut out{{}, S_OK, S_OK};
    // E_ABORT is a result that no case expects, so a file that cannot be opened is not mistaken
    // for one that fails while being read.
    if (FAILED(stream->OpenRead(Scratch(name)))) return {{}, E_ABORT, E_ABORT};
    for (std::string chunk(7000, '\0'); out.last == S_OK;) {
        // Reset for each read, so that a failing read that leaves the count alone adds nothing.
        ULONG count = 0;
        out.last = As<IStream>(stream)->Read(chunk.data(), static_cast<ULONG>(chunk.size()), &count);
        out.bytes.append(chunk, 0, count);
    }
    out.closed = stream->Close();
    return out;
}

TEST(CompressedFileStream, ReadsWhatGzipReadsAndFailsWhereItIsDamaged) {
    // Every member that gzip writes, the last with some of its optional header fields.
    Python(R"(
import gzip
def member(data, flags=0, extra=b''):
    deflated = zlib.compressobj(9, zlib.DEFLATED, -15)
    body = deflated.compress(data) + deflated.flush()
    header = bytes([0x1f, 0x8b, 8, flags, 0, 0, 0, 0, 2, 3]) + extra
    if flags & 2: header += struct.pack('<H', zlib.crc32(header) & 0xffff)
    return header + body + struct.pack('<II', zlib.crc32(data), len(data))
ab = member(b'ab')
def put(name, data): open(name, 'wb').write(data)
put('plain', b'hello plain'); put('empty', b''); put('one', b'\x1f')
put('garbage', ab + b'garbage'); put('next cut', ab + b'\x1f\x8b'); put('two', ab + member(b'cd'))
put('crc', ab[:-8] + bytes([ab[-8] ^ 1]) + ab[-7:]); put('length', ab[:-1] + bytes([ab[-1] ^ 1]))
put('flags', ab[:3] + b'\x20' + ab[4:]); put('method', ab[:2] + b'\x07' + ab[3:])
fields = member(b'ef', 0x1e, struct.pack('<H', 3) + b'xyz' + b'name\x00' + b'comment\x00')
put('fields', fields); put('header crc', fields[:25] + bytes([fields[25] ^ 1]) + fields[26:])
put('trailer cut', ab[:-3]); put('header cut', ab[:5]); put('data cut', member(b'x' * 100000)[:40])
for size in [63, 64, 65, 1000, 300007, 3000001]:
    data = bytes((i * 7919 >> 3) % 251 for i in range(size))
    put(f'{size}.bin', data); put(f'{size}.gz', gzip.compress(data, 6))
)");
    // The defaults describe a sound file: the last read gives S_FALSE and closing succeeds. A file
    // that ends too early fails both in reading and in closing, while a wrong checksum, length,
    // flag or method fails only the read. Files without the gzip signature, even a lone first byte
    // of it, come through unchanged.
    const struct {
        std::string_view name;
        std::string_view bytes;
        HRESULT last = S_FALSE;
        HRESULT closed = S_OK;
    } cases[] = {
        {"plain", "hello plain"},
        {"empty", ""},
        {"one", "\x1f"},
        {"garbage", "ab"},  // bytes after the last member are not read
        {"two", "abcd"},
        {"fields", "ef"},
        {"next cut", "ab", E_FAIL, E_FAIL},
        {"trailer cut", "ab", E_FAIL, E_FAIL},
        {"header cut", "", E_FAIL, E_FAIL},
        {"data cut", "", E_FAIL, E_FAIL},
        {"crc", "", E_FAIL},
        {"length", "", E_FAIL},
        {"flags", "", E_FAIL},
        {"method", "", E_FAIL},
        {"header crc", "", E_FAIL},
    };
    for (const auto& expected : cases) {
        const ReadOut out = ReadGzip(expected.name);
        // How much comes out before the cut is left open; what does come must be the right letter
        // and no more than was packed.
        if (expected.name == "data cut") {
            EXPECT_LE(out.bytes.size(), 100'000u);
            EXPECT_EQ(out.bytes, std::string(out.bytes.size(), 'x'));
        } else {
            EXPECT_EQ(out.bytes, expected.bytes) << expected.name;
        }
        EXPECT_RESULT(out.last, expected.last) << expected.name;
        EXPECT_RESULT(out.closed, expected.closed) << expected.name;
    }
    for (const int size : {63, 64, 65, 1000, 300'007, 3'000'001}) {
        const ReadOut out = ReadGzip(std::to_string(size) + ".gz");
        // Compared as a truth value, so that a mismatch does not print megabytes.
        EXPECT_TRUE(out.bytes == Content(std::to_string(size) + ".bin")) << size;
        EXPECT_RESULT(out.last, S_FALSE) << size;
    }
}

TEST(Compression, ZlibBuffers) {
    const auto zlib = Create<IZlibCompression>(CLSID_Compression);
    // The bound is the length times 1.2 plus 12: 100 gives 120 + 12 = 132. For INT32_MAX it passes
    // the signed 32-bit range, so it needs an unsigned result.
    EXPECT_EQ(Get(zlib, &IZlibCompression::GetCompressBound, 100), 132U);
    EXPECT_EQ(Get(zlib, &IZlibCompression::GetCompressBound, INT32_MAX), 2'576'980'388U);
    ULONG size = 132;
    EXPECT_RESULT(zlib->GetCompressBound(-1, &size), E_INVALIDARG);

    const Bytes plain(100, 'a');
    Bytes packed(size);
    // Level 12 lies above zlib's highest, 9, and must give the same bytes as 9. `size` goes in as
    // the room available and comes back as the packed length.
    ASSERT_OK(zlib->CompressWithLevel(100, plain.data(), 12, &size, packed.data()));
    EXPECT_EQ(Hex({reinterpret_cast<char*>(packed.data()), size}) + "\n",
              Python("print(zlib.compress(b'a' * 100, 9).hex(' ').upper())"));
    Bytes unpacked(100);
    ULONG room = 99;
    EXPECT_RESULT(zlib->Uncompress(size, packed.data(), &room, unpacked.data()), E_FAIL);
    // One byte short, the call fails and leaves `room` at 99. The increment then makes it 100,
    // exactly enough for the calls below.
    EXPECT_EQ(room++, 99U);
    EXPECT_RESULT(zlib->Uncompress(size - 1, packed.data(), &room, unpacked.data()), E_FAIL);
    ASSERT_OK(zlib->Uncompress(size, packed.data(), &room, unpacked.data()));
    EXPECT_EQ(unpacked, plain);
}

class Images : public testing::Test {
protected:
    static constexpr ULONG kSide = 16;
    // 256 pixels, so a pixel's number just fits the single byte that the extra band has for it.
    static constexpr ULONG kCount = kSide * kSide;

    /// Even colours, which survive JPEG, and an extra band that counts the pixels.
    static Bytes Texture(ULONG bands) {
        // Pixels are interleaved. Colour bands hold 40, 120 and 200; with two or four bands the
        // last one holds the pixel number. With four bands, byte 7 is band 3 of pixel 1 and holds
        // 1.
        Bytes pixels(kCount * bands);
        for (ULONG i = 0; i < pixels.size(); ++i)
            pixels[i] = bands % 2 == 0 && i % bands == bands - 1 ? i / bands : 40 + 80 * (i % bands);
        return pixels;
    }

    Bytes Pack(const Bytes& pixels, ULONG bands, ULONG side = kSide) {
        ULONG size = 0;
        BYTE* block = nullptr;
        Require(textures->CompressTexture(vemoTextureJpeg, side, side, bands, pixels.data(), &size, &block));
        // Copied out first, because the block belongs to the library and has to go back through
        // FreeBuffer.
        Bytes packed(block, block + size);
        textures->FreeBuffer(block);
        return packed;
    }

    HRESULT Unpack(const Bytes& packed, ULONG bands, Bytes& pixels, vemoTextureFormat format = vemoTextureJpeg,
                   ULONG side = kSide) {
        // The call is not told how large the output is, so `pixels` must already have room for
        // everything the format can write.
        return textures->UncompressTexture(format, side, side, bands, packed.size(), packed.data(), pixels.data());
    }

    /// A JPEG image with a zlib block of `count` sevens and the trailer.
    Bytes WithBlock(Bytes jpeg, ULONG count) {
        // Taken before the buffer grows: it is both the place where the block starts and the value
        // stored in the trailer.
        const ULONG length = jpeg.size();
        ULONG size = 100;
        jpeg.resize(length + size);
        // The pointer into `jpeg` is taken after the resize, which may move the bytes. `size`
        // shrinks from the room of 100 to the block's real length.
        Require(As<IZlibCompression>(textures)->Compress(count, Bytes(count, 7).data(), &size, &jpeg[length]));
        jpeg.resize(length + size + sizeof length);
        std::memcpy(&jpeg[length + size], &length, sizeof length);
        return jpeg;
    }

    ComPtr<ITextureCompression> textures = Create<ITextureCompression>(CLSID_Compression);
    // A second interface of the same object, so a setting made through one is in force for the
    // other.
    ComPtr<IGlobeCompression> tiles = As<IGlobeCompression>(textures);
};

TEST_F(Images, TexturesComeBackInBothLayouts) {
    for (ULONG bands = 1; bands <= 4; ++bands) {
        const Bytes pixels = Texture(bands);
        for (const VARIANT_BOOL planes : {VARIANT_FALSE, VARIANT_TRUE}) {
            ASSERT_OK(textures->put_RGBOrder(planes));
            Bytes out(pixels.size());
            ASSERT_OK(Unpack(Pack(pixels, bands), bands, out));
            for (ULONG i = 0; i < out.size(); ++i) {
                const bool exact = bands % 2 == 0 && i % bands == bands - 1;
                // With planes, all values of one band lie together: byte 5 of a three-band image
                // is band 2 of pixel 1 and lands at 2 * 256 + 1 = 513. The extra band must match
                // exactly, while JPEG may shift a colour by up to 3.
                ASSERT_NEAR(out[planes ? i % bands * kCount + i / bands : i], pixels[i], exact ? 0 : 3)
                    << bands << " " << i;
            }
        }
    }
}

TEST_F(Images, ATextureIsTheJpegThatCjpegWrites) {
    const std::string noise = Noise(64 * 64 * 3);
    std::string swapped = noise;
    // The texture's first and third bands are the reverse of the PPM's red and blue, so they are
    // swapped for cjpeg.
    for (std::size_t i = 0; i < swapped.size(); i += 3) std::swap(swapped[i], swapped[i + 2]);
    Put("in.ppm", "P6 64 64 255\n" + swapped);
    // Settings outside the range are replaced: 0 acts as quality 60 and 150 as 100.
    for (const auto& [set, used] : {std::pair(0, "60"), std::pair(150, "100")}) {
        ASSERT_OK(textures->put_Quality(set));
        const Bytes packed = Pack(Bytes(noise.begin(), noise.end()), 3, 64);
        EXPECT_EQ(std::string(packed.begin(), packed.end()),
                  RunCommand(std::string("cjpeg -dct float -baseline -quality ") + used + " in.ppm"));
    }
}

TEST_F(Images, TheMaskFormatAppendsTheBlockOrAFullMask) {
    const Bytes jpeg = Pack(Texture(1), 1);
    Bytes out(2 * kCount);
    ASSERT_OK(Unpack(WithBlock(jpeg, 3), 1, out, vemoTextureJpegWithMask));
    // The block follows the 256 gray bytes. It holds three sevens, and the fourth byte keeps its
    // zero.
    EXPECT_EQ(Bytes(&out[kCount], &out[kCount + 4]), Bytes({7, 7, 7, 0}));
    ASSERT_OK(Unpack(jpeg, 1, out, vemoTextureJpegWithMask));
    // Without a block the mask is filled in as fully set, one bit per pixel: 256 / 8 = 32 bytes of
    // 0xFF. The gray pixels lie near 40 and do not add to the count.
    EXPECT_EQ(std::ranges::count(out, 0xFF), kCount / 8);
    EXPECT_RESULT(Unpack(jpeg, 1, out, vemoTextureFormat{5}), S_FALSE);
    ULONG size = 0;
    BYTE* block = nullptr;
    EXPECT_RESULT(textures->CompressTexture(vemoTextureFormat{5}, kSide, kSide, 1, out.data(), &size, &block), S_FALSE);
    EXPECT_EQ(block, nullptr);
}

TEST_F(Images, WhatDoesNotFitOrIsCorruptFails) {
    const Bytes colour = Pack(Texture(3), 3);
    Bytes out(4 * kCount);
    EXPECT_RESULT(Unpack(colour, 3, out, vemoTextureJpeg, kSide - 1), E_FAIL);
    EXPECT_RESULT(Unpack(colour, 1, out), E_FAIL);
    ASSERT_OK(textures->put_RGBOrder(VARIANT_TRUE));
    EXPECT_RESULT(Unpack(colour, 2, out), E_FAIL);
    // The failed calls above must not have written a single pixel.
    EXPECT_EQ(out, Bytes(out.size()));
    // A fourth band needs one byte per pixel, and this block is one short of 256. A tile's mask
    // needs one bit per pixel, so below, 31 bytes are one short of 32.
    EXPECT_RESULT(Unpack(WithBlock(colour, kCount - 1), 4, out), E_FAIL);

    ULONG size = 0;
    const Bytes shortMask = WithBlock(colour, kCount / 8 - 1);
    EXPECT_RESULT(tiles->UncompressTile(shortMask.size(), shortMask.data(), VARIANT_FALSE, &size, out.data()), E_FAIL);
    // Each proper beginning of the image must be refused, wherever the cut falls.
    for (std::size_t length = 1; length < colour.size(); ++length) {
        const Bytes cut(colour.data(), colour.data() + length);
        ASSERT_RESULT(Unpack(cut, 3, out), E_FAIL);
        ASSERT_RESULT(tiles->UncompressTile(length, cut.data(), VARIANT_FALSE, &size, out.data()), E_FAIL);
    }
}

TEST_F(Images, TilesKeepTheirColourOrderAndVisibility) {
    Bytes pixels;
    // 276 pixels do not fill a square; the tile that comes back has 16 by 16, and the last 20 are
    // dropped. Only pixel 1 has a zero in its fourth byte.
    for (ULONG i = 0; i < kCount + 20; ++i)
        pixels.insert(pixels.end(), {248, 131, 8, static_cast<BYTE>(i == 1 ? 0 : 9)});
    Bytes packed(4096);
    Bytes out(4 * kCount);
    ULONG packedSize = 0;
    ULONG size = 0;
    SweepAllocations([&] {
        RETURN_IF_FAILED(tiles->CompressTile(pixels.size(), pixels.data(), 100, &packedSize, packed.data()));
        return tiles->UncompressTile(packedSize, packed.data(), VARIANT_FALSE, &size, out.data());
    });
    EXPECT_NEAR(out[0], 248, 2);
    // The fourth byte survives only as visible or not: 9 comes back as 255 and 0 as 0.
    EXPECT_EQ(Bytes({out[3], out[7], out.back()}), Bytes({255, 0, 255}));

    std::vector<USHORT> words(kCount);
    ASSERT_OK(
        tiles->UncompressTile(packedSize, packed.data(), VARIANT_TRUE, &size, reinterpret_cast<BYTE*>(words.data())));
    // The size still counts four bytes per pixel, although each word takes two.
    EXPECT_EQ(size, 4 * kCount);
    // Five bits per colour, then one for visibility. JPEG returns the 248 slightly lower, so its
    // top five bits give 30 and not 31; 131 gives 16 and 8 gives 1. Pixel 1 differs only in the
    // lowest bit, which is clear.
    EXPECT_EQ(words[0], 30 << 11 | 16 << 6 | 1 << 1 | 1);
    EXPECT_EQ(words[1], words[0] - 1);

    const Bytes gray = Pack(Texture(1), 1);
    ASSERT_OK(tiles->UncompressTile(gray.size(), gray.data(), VARIANT_FALSE, &size, out.data()));
    // A one-band image is spread over three colours and, having no mask, is visible throughout.
    EXPECT_EQ(Bytes(out.end() - 4, out.end()), Bytes({40, 40, 40, 255}));
}

}  // namespace
}  // namespace vemo::test

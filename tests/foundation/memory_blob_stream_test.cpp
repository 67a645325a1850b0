/*
 * Checks a stream over one block of memory: how the block grows, who owns it, and how its bytes
 * travel to files, variants and other streams. A stream either owns its block or borrows one from
 * the caller, and a change that needs room moves it from a borrowed block to its own. Positions
 * and sizes are limited to 32 bits. Failures on files also leave an error object for the thread,
 * which a test fetches to check the wording.
 */
#include "support/faults.h"
#include "support/testing.h"
#include "vemo/platform/error_info.h"
#include "vemo/platform/memory.h"

namespace vemo::test {
namespace {

using namespace std::string_literals;

ULONG CapacityOf(const ComPtr<IMemoryBlobStream>& stream) { return Get(stream, &IMemoryBlobStream2::get_Capacity); }

TEST(MemoryBlobStream, WritingGrowsByPowersOfTwoAndSizingExactly) {
    const auto stream = Create<IMemoryBlobStream3>(CLSID_MemoryBlobStream);
    ASSERT_OK(stream->Write("a", 1, nullptr));
    EXPECT_EQ(CapacityOf(stream), 128u);
    // 129 bytes no longer fit into 128, so the capacity doubles. `Reserve` and `SetSize` below
    // take the exact number instead.
    ASSERT_OK(stream->Write(std::string(128, 'b').data(), 128, nullptr));
    EXPECT_EQ(CapacityOf(stream), 256u);
    EXPECT_RESULT(stream->Reserve(256), S_FALSE);
    EXPECT_OK(stream->Reserve(257));
    EXPECT_EQ(CapacityOf(stream), 257u);
    EXPECT_OK(stream->SetSize(300));
    EXPECT_EQ(CapacityOf(stream), 300u);
    EXPECT_RESULT(stream->SetSize(1ull << 32), E_INVALIDARG);
}

TEST(MemoryBlobStream, AppendsItsOwnBytesWhileTheBlockMoves) {
    const std::string content(1000, 'a');
    const auto stream = StreamOf(content);
    // Allocated after the first stream to make it likely that the first block cannot grow in
    // place. The write below reads from the very block it has to enlarge, so the old bytes must
    // stay readable until they are copied.
    const auto inTheWay = StreamOf(content);
    ASSERT_OK(stream->Seek(0, STREAM_SEEK_END, nullptr));
    ASSERT_OK(stream->Write(BytesOf(*stream).data(), 1000, nullptr));
    EXPECT_EQ(BytesOf(*stream), content + content);
}

TEST(MemoryBlobStream, GapsReadAsZeros) {
    const auto stream = StreamOf("stale bytes");
    // Shrinking leaves old letters behind in the block. Growing to 3 must clear them, or they
    // would show up again in the gap.
    ASSERT_OK(stream->SetSize(1));
    ASSERT_OK(stream->SetSize(3));
    // Seeking past the end is allowed and reading there fails, but a write fills the gap: 3 bytes,
    // zeros at 3 and 4, then x at 5.
    ASSERT_OK(stream->Seek(5, STREAM_SEEK_SET, nullptr));
    char byte = 0;
    EXPECT_RESULT(stream->Read(&byte, 1, nullptr), E_FAIL);
    ASSERT_OK(stream->Write("x", 1, nullptr));
    EXPECT_EQ(BytesOf(*stream), "s\0\0\0\0x"s);

    ULONG read = 9;
    EXPECT_OK(stream->Read(&byte, 1, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_RESULT(stream->Commit(0), S_FALSE);
}

TEST(MemoryBlobStream, PositionsStayWithin32Bits) {
    const auto stream = StreamOf("0123456789");
    ULARGE_INTEGER position = 0;
    EXPECT_OK(stream->Seek(-4, STREAM_SEEK_END, &position));
    EXPECT_EQ(position, 6u);
    // The position is 6, so 7 back would be -1.
    EXPECT_RESULT(stream->Seek(-7, STREAM_SEEK_CUR, nullptr), E_INVALIDARG);
    EXPECT_RESULT(stream->Seek(INT64_MIN, STREAM_SEEK_END, nullptr), E_INVALIDARG);
    EXPECT_RESULT(stream->Seek(1ll << 32, STREAM_SEEK_SET, nullptr), E_INVALIDARG);
    EXPECT_RESULT(stream->Seek(0, 3, nullptr), E_INVALIDARG);
    // The highest position that fits. One byte written there would end at 2 to the power of 32, so
    // the write fails although the seek did not.
    EXPECT_OK(stream->Seek(UINT32_MAX, STREAM_SEEK_SET, nullptr));
    EXPECT_RESULT(stream->Write("x", 1, nullptr), ResultCode(0x80040959));
}

TEST(MemoryBlobStream, ABorrowedBlockIsNeverWrittenOrFreed) {
    BYTE borrowed[] = {'a', 'b', 'c', 'd'};
    const auto stream = Create<IMemoryBlobStream3>(CLSID_MemoryBlobStream);
    const auto borrow = [&](ULONG size) { ASSERT_OK(stream->AttachToMemory(borrowed, size, false)); };

    borrow(4);
    // Refused even though one byte would fit into the four borrowed ones. `DetachMemory` then has
    // no owned block to give up, hence `S_FALSE`.
    EXPECT_RESULT(stream->Write("x", 1, nullptr), E_FAIL);
    EXPECT_RESULT(stream->DetachMemory(), S_FALSE);
    EXPECT_OK(stream->SetSize(6));
    EXPECT_EQ(BytesOf(*stream), "abcd\0\0"s);
    borrow(4);
    // The first four bytes are the count 2, lowest byte first, and 78 79 is xy. The load fits into
    // the borrowed block too, but must not go there.
    EXPECT_OK(LoadBytes(stream.get(), FromHex("02000000 7879")));
    EXPECT_EQ(BytesOf(*stream), "xy");
    borrow(4);
    WriteFile(ScratchPath("two"), "12");
    EXPECT_OK(stream->LoadFromFile(PathText(ScratchPath("two"))));
    EXPECT_EQ(BytesOf(*stream), "12");
    borrow(0);
    EXPECT_OK(stream->Write("x", 1, nullptr));
    EXPECT_EQ(std::string(borrowed, borrowed + 4), "abcd");
}

TEST(MemoryBlobStream, BlocksChangeOwner) {
    const auto stream = As<IMemoryBlobStream3>(StreamOf("owned"));
    BYTE* block = nullptr;
    ULONG size = 0;
    ASSERT_OK(stream->ExportToMemory(&block, &size));
    EXPECT_RESULT(stream->AttachToMemory(nullptr, 1, true), E_INVALIDARG);
    EXPECT_OK(stream->AttachToMemory(block, 3, true));
    EXPECT_EQ(BytesOf(*stream), "own");
    // Takes ownership back from the stream. Without it the stream would free the block as well as
    // the `HeapFree` below.
    EXPECT_OK(stream->DetachMemory());
    HeapFree(GetProcessHeap(), 0, block);
}

TEST(MemoryBlobStream, CopyingMoreThanRemainsCopiesAndFails) {
    const auto source = StreamOf("abc");
    const auto target = StreamOf();
    ULARGE_INTEGER read = 0;
    ULARGE_INTEGER written = 0;
    EXPECT_RESULT(source->CopyTo(source.get(), 1, nullptr, nullptr), E_FAIL);
    EXPECT_OK(source->CopyTo(target.get(), 1, nullptr, nullptr));
    // One byte is already copied, so two remain. Both arrive and are counted before the call
    // reports that it fell short.
    EXPECT_RESULT(source->CopyTo(target.get(), UINT32_MAX, &read, &written), E_FAIL);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(written, 2u);
    EXPECT_EQ(BytesOf(*target), "abc");
}

TEST(MemoryBlobStream, StoredFormIsACountAndTheBytes) {
    const auto stream = StreamOf("abc");
    EXPECT_EQ(Hex(SavedBytes(stream.get())), "03 00 00 00 61 62 63");
    EXPECT_FALSE(Query<IPersist>(stream));
    // Loading from itself is refused before the content is touched.
    EXPECT_RESULT(As<IPersistStream>(stream)->Load(stream.get()), E_FAIL);
    EXPECT_EQ(BytesOf(*stream), "abc");

    // The count claims 4 GB but one byte follows. The capacity check below shows that memory is
    // not reserved on the strength of the count alone.
    EXPECT_RESULT(LoadBytes(stream.get(), FromHex("FFFFFFFF 61")), E_FAIL);
    EXPECT_EQ(BytesOf(*stream), "");
    EXPECT_LE(CapacityOf(stream), 65536u);
}

TEST(MemoryBlobStream, ConvertsToAndFromByteArrays) {
    const Variant bytes = Get(StreamOf("abc"), &IMemoryBlobStreamVariant::ExportToVariant);
    const auto stream = StreamOf();
    EXPECT_OK(As<IMemoryBlobStreamVariant>(stream)->ImportFromVariant(bytes));
    EXPECT_EQ(BytesOf(*stream), "abc");

    Variant numbers;
    ASSERT_OK(MakeArray(VT_I4, nullptr, 2, &numbers));
    EXPECT_RESULT(As<IMemoryBlobStreamVariant>(stream)->ImportFromVariant(numbers), E_INVALIDARG);
}

TEST(MemoryBlobStream, FileFailuresAreDescribed) {
    const auto stream = StreamOf("abc");
    // On Linux this device can be opened, but writing to it fails as on a full disk.
    EXPECT_RESULT(stream->SaveToFile(u"/dev/full"_bstr), E_FAIL);
    ComPtr<IErrorInfo> error;
    ASSERT_OK(GetErrorInfo(0, error.put()));
    EXPECT_EQ(Get(error, &IErrorInfo::GetDescription), u"Operation on file /dev/full failed. Disk full.");
    EXPECT_EQ(Get(error, &IErrorInfo::GetSource), u"\"vemoSystem.HkUtil\"");
    EXPECT_EQ(Get(error, &IErrorInfo::GetHelpFile), u"\"System.hlp\"");
    EXPECT_EQ(Get(error, &IErrorInfo::GetGUID), IBlobStream::kIID);

    const BString path = PathText(ScratchPath("größe.bin"));
    EXPECT_RESULT(stream->LoadFromFile(path), E_FAIL);
    // Returns codes instead of asserting, since failures are expected during the sweeps. A failed
    // step ends the job with its code; success counts only if the bytes match.
    const auto job = [&] {
        ComPtr<IMemoryBlobStream> loaded;
        RETURN_IF_FAILED(stream->SaveToFile(path));
        RETURN_IF_FAILED(CreateInstanceAs(loaded, CLSID_MemoryBlobStream));
        RETURN_IF_FAILED(loaded->LoadFromFile(path));
        return BytesOf(*loaded) == "abc" ? S_OK : kWrongResult;
    };
    SweepWrites(job);
    SweepAllocations(job);
}

}  // namespace
}  // namespace vemo::test

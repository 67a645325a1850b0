/*
 * Checks the file streams, the stream that starts in memory and moves to a file, object copying,
 * and typed reading and writing. The file tests run once for each of three stream classes, which
 * must behave alike except in when bytes reach the disk. Results are compared with a string model
 * or with the file's content, and repeated runs with injected faults look for writes that fail
 * without saying so.
 */
#include "stream_testing.h"
#include "vemo/collections.h"
#include "vemo/platform/memory.h"

namespace vemo::test {
namespace {

class FileStreams : public testing::TestWithParam<CLSID> {
protected:
    HRESULT Open(std::string_view name, vemoFileMode mode = vemoFileReadWrite) {
        return As<IFile>(stream)->Open(Scratch(name), mode);
    }

    ComPtr<IBlobStream> stream = Create<IBlobStream>(GetParam());
};

INSTANTIATE_TEST_SUITE_P(All, FileStreams,
                         testing::Values(CLSID_FileStream, CLSID_BufferedFileStream, CLSID_UnbufferedFileStream));

TEST_P(FileStreams, MixedOperationsAgreeWithAString) {
    std::string model = "kept by opening";
    Put("f", model);
    ASSERT_OK(Open("f"));
    const std::string noise = Noise(10'000);
    // A fixed seed, so a failing sequence comes back in the next run.
    std::mt19937 random(2);
    std::size_t position = 0;
    for (int step = 0; step < 2000; ++step) {
        // Every third step may go up to 6000 bytes and the others up to 50, which mixes requests
        // far apart in size.
        const ULONG size = 1 + random() % (step % 3 ? 50 : 6000);
        if (const auto choice = random() % 5; choice < 2) {
            // Always the full size: a step below 2000 plus at most 6000 bytes stays within the
            // 10,000.
            const std::string bytes = noise.substr(step, size);
            ASSERT_OK(Send(stream, bytes));
            // Overwrites what is there and extends the string when the write runs past its end, as
            // a file would.
            model.replace(position, size, bytes);
            position += size;
        } else if (choice < 4) {
            // `position` never passes the end of the model, so `substr` cannot throw. At the end
            // it gives an empty string, for which the stream must answer S_FALSE.
            const std::string expected = model.substr(position, size);
            ASSERT_EQ(Receive(stream, size, expected.empty() ? S_FALSE : S_OK), expected);
            position += expected.size();
        } else {
            const auto back = static_cast<LONGLONG>(random() % (position + 1));
            // The expected value also moves the model's position. `back` is at most `position`, so
            // the seek never goes before the start.
            ASSERT_EQ(Get(stream, &IStream::Seek, -back, STREAM_SEEK_CUR), position -= back);
        }
    }
    // Releasing the stream writes out what it still holds; the file is complete only after that.
    stream.reset();
    EXPECT_EQ(Content("f"), model);
}

TEST_P(FileStreams, SizesAndPositionsHave64Bits) {
    // Cut to 32 bits this would read as 10, so any step that loses the upper half shows. It is
    // also why the 32-bit get_Size has to fail.
    constexpr ULONGLONG kSize = (1ULL << 32) + 10;
    ASSERT_OK(Open("sparse"));
    ASSERT_OK(stream->SetSize(kSize));
    EXPECT_EQ(Get(stream, &IStream::Seek, -4, STREAM_SEEK_END), kSize - 4);
    // An unknown origin counts from the start, which puts the position at 7; going back 8 from
    // there must then fail.
    EXPECT_EQ(Get(stream, &IStream::Seek, 7, 9U), 7U);
    EXPECT_RESULT(stream->Seek(-8, STREAM_SEEK_CUR, nullptr), E_FAIL);
    STATSTG status;
    ASSERT_OK(stream->Stat(&status, STATFLAG_DEFAULT));
    // The caller owns the name that Stat returns.
    const std::unique_ptr<char16_t, HeapDeleter> name(status.pwcsName);
    EXPECT_EQ(ToUtf8(name.get()), ScratchPath("sparse"));
    EXPECT_EQ(status.cbSize, kSize);
    ULONG size = 0;
    EXPECT_RESULT(stream->get_Size(&size), E_FAIL);
}

TEST_P(FileStreams, NoWriteVanishes) {
    ASSERT_OK(Open("f"));
    EXPECT_OK(Send(stream, ""));
    EXPECT_RESULT(Open("missing", vemoFileReadOnly), E_FAIL);
    // The failed open has let go of "f" as well, so the write has nowhere to go and must say so.
    EXPECT_RESULT(Send(stream, "x"), E_FAIL);
    EXPECT_RESULT(stream->SaveToFile(Scratch("copy")), E_FAIL);
    ASSERT_OK(stream->LoadFromFile(Scratch("f")));
    // A file that was loaded is open for reading only.
    EXPECT_RESULT(Send(stream, "x"), E_FAIL);

    const std::string large = Noise(5000);
    SweepWrites([&] {
        RETURN_IF_FAILED(Open("f"));
        // Each run reopens the file that the last one left, so it has to be emptied first.
        RETURN_IF_FAILED(stream->SetSize(0));
        // Small, large, small: the large piece must not overtake bytes still waiting in a buffer.
        for (const auto& bytes : {std::string("head"), large, std::string("tail")})
            RETURN_IF_FAILED(Send(stream, bytes));
        RETURN_IF_FAILED(stream->SaveToFile(Scratch("F")));
        // The stream's own file under another spelling; saving onto it must not wipe it. "F", in
        // contrast, is a different file.
        RETURN_IF_FAILED(stream->SaveToFile(Scratch("./f")));
        return Content("F") == "head" + large + "tail" && Content("f") == Content("F") ? S_OK : kWrongResult;
    });
}

TEST_P(FileStreams, CopyToCopiesWhatRemains) {
    const std::string bytes = Noise(600'000);
    Put("f", bytes);
    ASSERT_OK(Open("f", vemoFileReadOnly));
    const auto target = StreamOf();
    ULONGLONG read = 0;
    ULONGLONG written = 0;
    EXPECT_OK(stream->CopyTo(target.get(), 10, nullptr, nullptr));
    // Asking for more than remains is a failure, yet what there was is copied and counted: 600,000
    // - 10 bytes.
    EXPECT_RESULT(stream->CopyTo(target.get(), 1ULL << 40, &read, &written), E_FAIL);
    EXPECT_EQ(read, bytes.size() - 10);
    EXPECT_EQ(written, read);
    EXPECT_EQ(BytesOf(*target), bytes);
}

TEST_P(FileStreams, OnlyTheBufferedOnesGatherWrites) {
    ASSERT_OK(Open("f"));
    for (int i = 0; i < 4096; ++i) ASSERT_OK(Send(stream, "x"));
    EXPECT_EQ(Content("f").size(), GetParam() == CLSID_UnbufferedFileStream ? 4096U : 0U);
    // The size includes bytes that have not reached the file yet.
    EXPECT_EQ(Get(stream, &IBlobStream::get_Size), 4096U);
}

TEST(CombinedStream, MovesToTheFileWhenTheBufferOverflows) {
    const auto stream = Create<ICombinedStream>(CLSID_CombinedStream);
    EXPECT_RESULT(Send(stream, "x"), E_FAIL);
    std::vector<BYTE> buffer(10);
    ASSERT_OK(stream->Init(buffer.data(), 10, Scratch("later/spill")));
    // "ä" takes two bytes in UTF-8, so this is 4 bytes and the next write fills the buffer to
    // exactly 10.
    ASSERT_OK(Send(stream, "abä"));
    ASSERT_OK(Send(stream, "456789"));
    // The eleventh byte calls for the file, whose folder does not exist yet. The write fails, and
    // the buffer keeps its ten bytes.
    EXPECT_RESULT(Send(stream, "!"), E_FAIL);
    EXPECT_EQ(Get(stream, &ICombinedStream::get_BufferText), u"abä456789");

    // Now the folder exists. The older file is longer than the new content, so any remainder of it
    // would show at the end.
    Put("later/spill", "a longer file that was there before");
    ASSERT_OK(Send(stream, "!"));
    BString text;
    ULONG size = 1;
    ASSERT_OK(stream->GetPathAndSize(text.put(), &size));
    // After the move nothing is left in the buffer, and its text can no longer be asked for.
    EXPECT_EQ(size, 0U);
    EXPECT_RESULT(stream->get_BufferText(text.put()), E_UNEXPECTED);
    ASSERT_OK(stream->put_FilePath(Scratch("next")));
    EXPECT_EQ(Content("later/spill"), "abä456789!");
}

TEST(ObjectCopy, CopiesAndOverwrites) {
    const auto copier = Create<IObjectCopy>(CLSID_ObjectCopy);
    const auto source = StreamOf("data");
    SweepAllocations([&] {
        ComPtr<IUnknown> copy;
        RETURN_IF_FAILED(copier->Copy(source.get(), copy.put()));
        return !IsSameObject(copy.get(), source.get()) && BytesOf(*Query<IMemoryBlobStream>(copy)) == "data"
                   ? S_OK
                   : kWrongResult;
    });
    const auto target = StreamOf("something else");
    // Overwrite fills the object that this already points to.
    IUnknown* face = target.get();
    ASSERT_OK(copier->Overwrite(source.get(), &face));
    EXPECT_EQ(BytesOf(*target), "data");
    // The copier cannot be copied itself, and the failure leaves the out pointer as it was.
    EXPECT_RESULT(copier->Copy(copier.get(), &face), E_FAIL);
    EXPECT_EQ(face, target.get());
    EXPECT_RESULT(copier->Overwrite(nullptr, &face), E_POINTER);

    // Saves without complaint but fails to load, so copying it breaks off in the second half.
    struct Unreadable final : Implements<IPersistStream> {
        HRESULT GetClassID(CLSID* clsid) noexcept override { return CopyOut(kIID, clsid); }
        HRESULT IsDirty() noexcept override { return S_OK; }
        HRESULT Load(IStream*) noexcept override { return E_FAIL; }
        HRESULT Save(IStream*, BOOL) noexcept override { return S_OK; }
        HRESULT GetSizeMax(ULARGE_INTEGER*) noexcept override { return E_NOTIMPL; }
    };
    // Makes the class creatable under the id that GetClassID reports, for as long as this object
    // lives.
    const ScopedClass unreadable(Unreadable::kIID, [] { return Make<Unreadable>(); });
    ComPtr<IUnknown> copy;
    EXPECT_RESULT(copier->Copy(Make<Unreadable>().get(), copy.put()), E_FAIL);
    // The new object is handed out even though loading it failed.
    EXPECT_TRUE(copy);
}

TEST(ObjectCopy, GivesACycleBackToTheSourceASecondCopy) {
    const auto source = Create<IPropertySet>(CLSID_PropertySet);
    const auto inner = Create<IPropertySet>(CLSID_PropertySet);
    ASSERT_OK(source->SetProperty(u"inner"_bstr, Variant(inner.get())));
    ASSERT_OK(inner->SetProperty(u"back"_bstr, Variant(source.get())));
    ComPtr<IUnknown> copy;
    ASSERT_OK(Create<IObjectCopy>(CLSID_ObjectCopy)->Copy(source.get(), copy.put()));
    // The two sets hold each other; without this neither would ever be released.
    ASSERT_OK(inner->RemoveProperty(u"back"_bstr));

    const auto copiedInner = As<IPropertySet>(Get(copy, &IPropertySet::GetProperty, u"inner"_bstr).punkVal);
    const auto second = As<IPropertySet>(Get(copiedInner, &IPropertySet::GetProperty, u"back"_bstr).punkVal);
    EXPECT_FALSE(IsSameObject(second.get(), copy.get()));
    EXPECT_FALSE(IsSameObject(second.get(), source.get()));
    // The copies form a chain that closes one step late: the copy holds the inner set, which holds
    // a second copy, which holds that same inner set. The last line breaks this loop too.
    EXPECT_TRUE(IsSameObject(Get(second, &IPropertySet::GetProperty, u"inner"_bstr).punkVal, copiedInner.get()));
    ASSERT_OK(copiedInner->RemoveProperty(u"back"_bstr));
}

TEST(TypedStreams, WriteLittleEndianOnceTheyHaveAStream) {
    const auto numbers = Create<IByteSwapStreamIO>(CLSID_ByteSwapStreamIO);
    const auto values = Create<IVariantStream>(CLSID_VariantStreamIO);
    LONG number = 0x01020304;
    EXPECT_RESULT(numbers->Write(vemoElementLong, &number, 4, nullptr), E_FAIL);
    EXPECT_RESULT(values->Write(Variant(5)), E_FAIL);

    const auto memory = StreamOf();
    ASSERT_OK(numbers->putref_Stream(memory.get()));
    ASSERT_OK(As<IVariantStreamIO>(values)->putref_Stream(memory.get()));
    EXPECT_RESULT(numbers->Write(vemoElementType{15}, &number, 4, nullptr), E_FAIL);
    ASSERT_OK(numbers->Write(vemoElementLong, &number, 4, nullptr));
    ASSERT_OK(values->Write(Variant(5)));
    // The refused element type left no bytes. The Long comes first, lowest byte first, then the
    // variant's type, 3, in two bytes and its value 5 in four.
    EXPECT_EQ(Hex(BytesOf(*memory)), "04 03 02 01 03 00 05 00 00 00");

    ASSERT_OK(memory->Seek(0, STREAM_SEEK_SET, nullptr));
    // The count is in bytes: all four are consumed, so the variant's type is next.
    ASSERT_OK(numbers->Read(vemoElementShort, &number, 4, nullptr));
    EXPECT_EQ(Get(values, &IVariantStream::Read).lVal, 5);
    EXPECT_RESULT(numbers->Read(vemoElementLong, &number, 4, nullptr), E_FAIL);

    const auto document = As<IDocumentVersion>(values);
    // The version needs a stream to be attached, but not a usable one: this one has had no Init.
    ASSERT_OK(As<IVariantStreamIO>(values)->putref_Stream(Create<IStream>(CLSID_CombinedStream).get()));
    ASSERT_OK(document->put_DocumentVersion(vemoTalvikVersion93));
    EXPECT_EQ(Get(document, &IDocumentVersion::get_DocumentVersion), vemoTalvikVersion93);
    ASSERT_OK(As<IVariantStreamIO>(values)->putref_Stream(nullptr));
    EXPECT_RESULT(document->put_DocumentVersion(vemoTalvikVersion10), E_FAIL);
}

}  // namespace
}  // namespace vemo::test

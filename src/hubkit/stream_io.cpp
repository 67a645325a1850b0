#include "hubkit/stream_io.h"

#include "platform/system/stack.h"

namespace vemo {
namespace {

/// What a reader takes on trust; after that it takes as much again as has arrived.
constexpr std::size_t kFirstStep = 64 * 1024;

template <class Text>
HRESULT ReadGrowing(IStream& stream, std::size_t count, Text& out) noexcept try {
    Text text;
    while (text.size() < count) {
        const std::size_t have = text.size();
        const std::size_t step = std::min(count - have, std::max(have, kFirstStep));
        text.resize(have + step);
        RETURN_IF_FAILED(HkStreamRead(stream, text.data() + have, static_cast<ULONG>(step * sizeof text[0])));
    }
    out = std::move(text);
    return S_OK;
}
CATCH_RETURN

HRESULT TransferResult(HRESULT result, ULONG moved, ULONG size, ULONG* done) noexcept {
    if (done) *done = moved;
    return FAILED(result) ? result : moved == size ? S_OK : E_FAIL;
}

HRESULT LoadPlainObject(ComPtr<IUnknown>& object, REFIID iid, IStream& stream) noexcept {
    CLSID clsid{};
    RETURN_IF_FAILED(ReadFields(stream, clsid));
    if (clsid == GUID_NULL) return S_FALSE;
    RETURN_IF_FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, object.put_void()));
    const auto persistent = Query<IPersistStream>(object);
    if (!persistent || !HasStackRoom()) return E_FAIL;
    RETURN_IF_FAILED(persistent->Load(&stream));
    return S_OK;
}

}  // namespace

HRESULT HkStreamRead(IStream& stream, void* bytes, ULONG size, ULONG* done) noexcept {
    ULONG read = 0;
    const HRESULT result = size > 0 ? stream.Read(bytes, size, &read) : S_OK;
    return TransferResult(result, read, size, done);
}

HRESULT HkStreamWrite(IStream& stream, const void* bytes, ULONG size, ULONG* done) noexcept {
    ULONG written = 0;
    const HRESULT result = size > 0 ? stream.Write(bytes, size, &written) : S_OK;
    return TransferResult(result, written, size, done);
}

HRESULT ReadVersion(IStream& stream, USHORT newest, USHORT* version) noexcept {
    USHORT stored = 0;
    RETURN_IF_FAILED(ReadFields(stream, stored));
    if (version) *version = stored;
    return stored > newest ? E_FAIL : S_OK;
}

HRESULT ReadBlock(IStream& stream, ULONG size, std::string& bytes) noexcept { return ReadGrowing(stream, size, bytes); }

HRESULT ReadToEnd(IStream& stream, std::string& bytes) noexcept try {
    bytes.clear();
    char chunk[16 * 1024];
    for (;;) {
        ULONG read = 0;
        RETURN_IF_FAILED(stream.Read(chunk, sizeof chunk, &read));
        if (read == 0) return S_OK;
        bytes.append(chunk, read);
    }
}
CATCH_RETURN

HRESULT Rewind(IStream& stream) noexcept { return stream.Seek(0, STREAM_SEEK_SET, nullptr); }

HRESULT WriteString(IStream& stream, StringView text) noexcept {
    if (text.size() > INT32_MAX) return E_OUTOFMEMORY;
    const auto size = static_cast<ULONG>(text.size() * sizeof(char16_t));
    RETURN_IF_FAILED(WriteFields(stream, size));
    return HkStreamWrite(stream, text.data(), size);
}

HRESULT ReadString(IStream& stream, String& text) noexcept {
    ULONG size = 0;
    RETURN_IF_FAILED(ReadFields(stream, size));
    return size % sizeof(char16_t) == 0 ? ReadGrowing(stream, size / sizeof(char16_t), text) : E_FAIL;
}

HRESULT ReadString(IStream& stream, BString& text) noexcept {
    String units;
    RETURN_IF_FAILED(ReadString(stream, units));
    BSTR copy = nullptr;
    RETURN_IF_FAILED(CopyOut(units, &copy));
    text.attach(copy);
    return S_OK;
}

HRESULT SaveObject(IUnknown* object, IStream& stream, BOOL clearDirty) noexcept {
    if (const auto objects = Query<IObjectStream>(&stream)) return objects->SaveObject(object);
    if (!object) return WriteFields(stream, GUID_NULL);

    // A plain stream has no reference numbers, so a cycle ends at the stack's limit.
    const auto persistent = Query<IPersistStream>(object);
    if (!persistent || !HasStackRoom()) return E_FAIL;
    CLSID clsid{};
    RETURN_IF_FAILED(persistent->GetClassID(&clsid));
    RETURN_IF_FAILED(WriteFields(stream, clsid));
    return persistent->Save(&stream, clearDirty);
}

HRESULT LoadObject(ComPtr<IUnknown>& object, REFIID iid, IStream& stream) noexcept {
    object.reset();
    const auto objects = Query<IObjectStream>(&stream);
    const HRESULT result =
        objects ? objects->LoadObject(iid, nullptr, object.put()) : LoadPlainObject(object, iid, stream);
    if (FAILED(result)) object.reset();
    return result;
}

vemoTalvikVersion HkStreamGetDocumentVersion(IStream& stream) noexcept {
    vemoTalvikVersion version = vemoTalvikVersionCurrent;
    const auto document = Query<IDocumentVersion>(&stream);
    return document && SUCCEEDED(document->get_DocumentVersion(&version)) ? version : vemoTalvikVersionCurrent;
}

HRESULT CreateBlobStream(std::string_view bytes, ComPtr<IMemoryBlobStream>& stream) noexcept {
    if (bytes.size() > UINT32_MAX) return E_OUTOFMEMORY;
    ComPtr<IMemoryBlobStream> made;
    RETURN_IF_FAILED(CreateInstanceAs(made, CLSID_MemoryBlobStream));
    RETURN_IF_FAILED(
        made->ImportFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<ULONG>(bytes.size())));
    stream = std::move(made);
    return S_OK;
}

std::string_view BytesOf(IMemoryBlobStream& stream) noexcept {
    BYTE* block = nullptr;
    ULONG size = 0;
    if (FAILED(stream.ExportToMemory(&block, &size))) return {};
    return {reinterpret_cast<const char*>(block), size};
}

}  // namespace vemo

// Typed reading and writing on a stream, little-endian. docs/formats.md describes the forms.
#pragma once

#include <span>
#include <string>

#include "platform/text/text.h"
#include "vemo/platform/com_ptr.h"
#include "vemo/platform/variant.h"
#include "vemo/streams.h"

namespace vemo {

/// One transfer of exactly `size` bytes: the stream's own failure, or E_FAIL when fewer moved. `done` is optional.
HRESULT HkStreamRead(IStream& stream, void* bytes, ULONG size, ULONG* done = nullptr) noexcept;
HRESULT HkStreamWrite(IStream& stream, const void* bytes, ULONG size, ULONG* done = nullptr) noexcept;

/// A number, enumeration, GUID or other record without padding. A `bool` is read as a `BYTE`: it may hold anything.
template <class T>
concept StoredAsBytes = !std::is_pointer_v<T> && !std::is_same_v<T, bool> &&
                        (std::is_floating_point_v<T> || std::has_unique_object_representations_v<T>);

/// Reads fields in order, up to the first failure. A field that was not read in full keeps its value.
template <StoredAsBytes... Fields>
HRESULT ReadFields(IStream& stream, Fields&... fields) noexcept {
    HRESULT result = S_OK;
    const auto read = [&](auto& field) {
        auto value = field;
        result = HkStreamRead(stream, &value, sizeof value);
        if (SUCCEEDED(result)) field = value;
        return SUCCEEDED(result);
    };
    return (read(fields) && ...) ? S_OK : result;
}

template <StoredAsBytes... Fields>
HRESULT WriteFields(IStream& stream, const Fields&... fields) noexcept {
    HRESULT result = S_OK;
    return (SUCCEEDED(result = HkStreamWrite(stream, &fields, sizeof fields)) && ...) ? S_OK : result;
}

/// Reads the unsigned 16-bit word that begins a stored form. E_FAIL when it is newer than `newest`.
HRESULT ReadVersion(IStream& stream, USHORT newest, USHORT* version = nullptr) noexcept;

/// Reads a block whose size came from the stream, taking memory only as the bytes arrive.
HRESULT ReadBlock(IStream& stream, ULONG size, std::string& bytes) noexcept;

/// Everything from the position to the end.
HRESULT ReadToEnd(IStream& stream, std::string& bytes) noexcept;

HRESULT Rewind(IStream& stream) noexcept;

/// Texts. A null `BSTR` reads back as an empty one. A failed read leaves the text as it was.
HRESULT WriteString(IStream& stream, StringView text) noexcept;
HRESULT ReadString(IStream& stream, String& text) noexcept;
HRESULT ReadString(IStream& stream, BString& text) noexcept;

/// Values. A reference is written as its target. A failed read leaves the value as it was.
HRESULT WriteVariant(IStream& stream, const VARIANT& value) noexcept;
HRESULT ReadVariant(IStream& stream, Variant& value) noexcept;

/// A nested object, which may be null. An object stream writes its own form; any other stream gets the class
/// identifier and the object's data, and there an object without `IPersistStream` answers E_FAIL.
HRESULT SaveObject(IUnknown* object, IStream& stream, BOOL clearDirty) noexcept;

/// For the `clearDirty` of `SaveObject` and `IPersistStream::Save`.
inline constexpr BOOL kClearDirty = 1;
inline constexpr BOOL kKeepDirty = 0;

/// Reads either form back. S_FALSE for a missing object; the holder is empty unless an object was loaded in full.
HRESULT LoadObject(ComPtr<IUnknown>& object, REFIID iid, IStream& stream) noexcept;

template <class I>
HRESULT LoadObject(ComPtr<I>& object, IStream& stream) noexcept {
    ComPtr<IUnknown> loaded;
    const HRESULT result = LoadObject(loaded, I::kIID, stream);
    object.attach(static_cast<I*>(loaded.detach()));
    return result;
}

/// The stream's document version; the current one when it carries none.
vemoTalvikVersion HkStreamGetDocumentVersion(IStream& stream) noexcept;

/// A new `MemoryBlobStream` that holds a copy of `bytes`, at position 0.
HRESULT CreateBlobStream(std::string_view bytes, ComPtr<IMemoryBlobStream>& stream) noexcept;

/// The content of a memory stream, valid until it changes.
std::string_view BytesOf(IMemoryBlobStream& stream) noexcept;

}  // namespace vemo

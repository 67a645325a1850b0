// Byte streams and the storing of object graphs. docs/formats.md describes the stored forms.
#pragma once

#include "vemo/module.h"
#include "vemo/platform/stream.h"

namespace vemo {

struct IArray;

/// The generation of a stored document. Any number may occur; a larger one is newer.
enum vemoTalvikVersion : LONG {
    vemoTalvikVersion93 = 3,
    vemoTalvikVersion10 = 4,
    vemoTalvikVersionCurrent = 370,
};

/// Carried by a stream, so that objects can write the form that an older reader knows.
struct IDocumentVersion : Extends<IUnknown, "{ECC43C55-0148-4EC1-BF87-B9A183C5DC98}"_guid> {
    virtual HRESULT put_DocumentVersion(vemoTalvikVersion version) noexcept = 0;
    virtual HRESULT get_DocumentVersion(vemoTalvikVersion* version) noexcept = 0;
};

/// Answered by an object that older documents cannot hold.
struct IDocumentVersionSupport : Extends<IUnknown, "{C9E7A782-3DDC-411F-8A66-908C579F123D}"_guid> {
    virtual HRESULT IsSupportedAtVersion(vemoTalvikVersion version, VARIANT_BOOL* supported) noexcept = 0;
    /// The object to save in its place; null is saved as a missing object.
    virtual HRESULT ConvertToSupportedObject(vemoTalvikVersion version, IUnknown** replacement) noexcept = 0;
};

/// The same, for scripts.
struct IDocumentVersionSupportGEN : Extends<IUnknown, "{BB75DA81-8DFE-4122-A9C2-86F07C539AD5}"_guid> {
    virtual HRESULT IsSupportedAtVersion(vemoTalvikVersion version, VARIANT_BOOL* supported) noexcept = 0;
    virtual HRESULT ConvertToSupportedObject(vemoTalvikVersion version, VARIANT* replacement) noexcept = 0;
};

/// Single values on a stream.
struct IVariantStream : Extends<IUnknown, "{67A4D650-69E0-11D2-8500-0000F875B9C6}"_guid> {
    virtual HRESULT Read(VARIANT* value) noexcept = 0;
    virtual HRESULT Write(VARIANT value) noexcept = 0;
};

/// Persistence for objects that cannot handle bytes. An object stream prefers it to `IPersistStream`.
struct IVariantStreamPersist : Extends<IUnknown, "{67A4D651-69E0-11D2-8500-0000F875B9C6}"_guid> {
    /// A `UID` that holds the object's class.
    virtual HRESULT get_ID(IUnknown** uid) noexcept = 0;
    virtual HRESULT Load(IVariantStream* stream) noexcept = 0;
    virtual HRESULT Save(IVariantStream* stream) noexcept = 0;
};

/// `ObjectStream`: stores object graphs on another stream; an object that is reached twice is stored once. A short
/// `Read` or `Write` is a failure, and so is every operation (E_FAIL) until a stream is wrapped.
struct IObjectStream : Extends<IStream, "{18A45BA7-1266-11D1-86AD-0000F8751720}"_guid> {
    /// The objects seen so far, and their numbers, are kept.
    virtual HRESULT putref_Stream(IStream* stream) noexcept = 0;
    virtual HRESULT get_Stream(IStream** stream) noexcept = 0;
    /// Null, and an object with no persistence interface, are saved as a missing object.
    virtual HRESULT SaveObject(IUnknown* object) noexcept = 0;
    /// S_FALSE and null for a missing object. When an object's data fails to load, it is still handed out;
    /// only objects that had come to hold themselves are emptied, so that they can be freed.
    /// E_FAIL for objects nested deeper than the thread's stack can bear.
    virtual HRESULT LoadObject(REFIID iid, IUnknown* outer, IUnknown** object) noexcept = 0;
};

/// `loadTable` chooses between the objects loaded (non-zero) and the objects saved.
struct IObjectStream2 : Extends<IObjectStream, "{22F26DBB-C6C9-41DD-BDFD-BC189772DBFD}"_guid> {
    /// Loads the next object's data into `object`. S_FALSE when the next object is missing or of another class.
    virtual HRESULT LoadIntoObject(IUnknown* object) noexcept = 0;
    virtual HRESULT put_Name(BSTR name) noexcept = 0;
    virtual HRESULT get_Name(BSTR* name) noexcept = 0;
    /// Sets the reported capacity, in tens and at least 170. The tables grow by themselves.
    virtual HRESULT ResizeReferenceTable(VARIANT_BOOL loadTable, LONG expectedCount) noexcept = 0;
    virtual HRESULT get_ReferenceTableCapacity(VARIANT_BOOL loadTable, LONG* capacity) noexcept = 0;
    virtual HRESULT get_ReferenceCount(VARIANT_BOOL loadTable, LONG* count) noexcept = 0;
};

struct IObjectStreamDebug : Extends<IUnknown, "{D104E877-F0D4-4D42-A5FF-F1E546B5C1E9}"_guid> {
    /// Writes a UTF-8 line for each object from now on. E_FAIL when the file cannot be made.
    virtual HRESULT OpenTraceFile(BSTR path) noexcept = 0;
    /// The class that `LoadObject` last set out to create.
    virtual HRESULT get_ClassIDString(BSTR* clsid) noexcept = 0;
};

struct IObjectStreamRecorder : Extends<IUnknown, "{C6091BBE-235D-4EDE-BA62-1E2C733996F3}"_guid> {
    /// Collects, from now on, the objects saved or loaded that answer the interface which `iid` holds.
    virtual HRESULT StartRecording(IUIDAdmin* iid) noexcept = 0;
    /// E_FAIL before `StartRecording`.
    virtual HRESULT get_RecordedObjects(IArray** objects) noexcept = 0;
};

/// A stream that can be copied to and from a file as a whole.
struct IBlobStream : Extends<IStream, "{BC92995E-E736-11D0-9A93-080009EC734B}"_guid> {
    virtual HRESULT get_Size(ULONG* size) noexcept = 0;
    virtual HRESULT put_Size(ULONG size) noexcept = 0;
    /// The file at the path is replaced only by a complete copy: after a failure it is as it was.
    virtual HRESULT SaveToFile(BSTR path) noexcept = 0;
    virtual HRESULT LoadFromFile(BSTR path) noexcept = 0;
};

/// A write that would take a memory stream beyond 0xFFFFFFFF bytes.
inline constexpr HRESULT E_STREAM_TOO_LARGE = ResultCode(0x80040959);

/// `MemoryBlobStream`: a stream on one block of the process heap. `Read` at the end answers S_OK with no bytes, and
/// beyond the end E_FAIL. Gaps read as zeros.
struct IMemoryBlobStream : Extends<IBlobStream, "{BC92995F-E736-11D0-9A93-080009EC734B}"_guid> {
    /// Adopts a block. With `own` it must come from `HeapAlloc` and the stream frees it; without, it is only read.
    virtual HRESULT AttachToMemory(BYTE* block, ULONG size, LONG own) noexcept = 0;
    /// Replaces the content by a copy.
    virtual HRESULT ImportFromMemory(const BYTE* source, ULONG size) noexcept = 0;
    /// The block itself, valid until the stream changes.
    virtual HRESULT ExportToMemory(BYTE** block, ULONG* size) noexcept = 0;
};

struct IMemoryBlobStream2 : Extends<IMemoryBlobStream, "{9E1C38F2-F842-42B6-809E-5645927A93E3}"_guid> {
    virtual HRESULT get_Capacity(ULONG* capacity) noexcept = 0;
    /// S_FALSE when the capacity is enough already.
    virtual HRESULT Reserve(ULONG capacity) noexcept = 0;
    /// Always 0.
    virtual HRESULT get_Flags(LONG* flags) noexcept = 0;
};

struct IMemoryBlobStream3 : Extends<IMemoryBlobStream2, "{5CE09F2C-9C93-4A3B-83AD-E12FB6A67AD4}"_guid> {
    /// Does nothing.
    virtual HRESULT Refresh() noexcept = 0;
    /// Leaves the freeing of the block (`HeapFree`) to the caller. S_FALSE when the stream does not own it.
    virtual HRESULT DetachMemory() noexcept = 0;
};

/// The content of a memory stream as VT_ARRAY | VT_UI1.
struct IMemoryBlobStreamVariant : Extends<IUnknown, "{68F0AB65-E2B7-40D8-AA3B-3B7764607DD3}"_guid> {
    virtual HRESULT ExportToVariant(VARIANT* bytes) noexcept = 0;
    virtual HRESULT ImportFromVariant(VARIANT bytes) noexcept = 0;
};

enum vemoFileMode : LONG {
    vemoFileReadOnly = 1,
    vemoFileReadWrite = 2,  ///< Creates a missing file, and does not empty an existing one.
};

/// `FileStream` and `BufferedFileStream`, which gather writes below 4096 bytes, and `UnbufferedFileStream`. All answer
/// `IBlobStream`, whose `LoadFromFile` opens read-only. Without a file every operation answers E_FAIL, as does one that
/// cannot write the gathered bytes first. `Read` at the end answers S_FALSE.
struct IFile : Extends<IUnknown, "{381D1AA2-C06F-11D2-9F82-00C04F8ED211}"_guid> {
    /// Any other mode opens an existing file for reading and writing. After E_FAIL the stream has no file.
    virtual HRESULT Open(BSTR path, vemoFileMode mode) noexcept = 0;
};

/// `CompressedFileStream`: a gzip file, whose `IStream` either reads or writes (E_UNEXPECTED for the other).
struct ICompressedFileStream : Extends<IUnknown, "{5F55E339-7B87-4950-B841-297D06E583BB}"_guid> {
    /// Replaces any file at the path, once `Close` has completed the new one.
    virtual HRESULT OpenWrite(BSTR path) noexcept = 0;
    virtual HRESULT OpenRead(BSTR path) noexcept = 0;
    /// Completes a written file. After E_FAIL the stream is closed too.
    virtual HRESULT Close() noexcept = 0;
};

/// `CombinedStream`: a write-only `IStream` into the caller's buffer, which moves to a file when the buffer overflows.
struct ICombinedStream : Extends<IUnknown, "{4BD0BFA5-9EB5-468E-AB3F-F11086E3E381}"_guid> {
    /// The buffer stays the caller's. A file that is in use already remains so.
    virtual HRESULT Init(BYTE* buffer, ULONG size, BSTR path) noexcept = 0;
    /// Completes the file in use and starts again with an empty buffer.
    virtual HRESULT put_FilePath(BSTR path) noexcept = 0;
    /// The size is that of the bytes in the buffer: 0 once they have moved to the file.
    virtual HRESULT GetPathAndSize(BSTR* path, ULONG* size) noexcept = 0;
    /// The bytes in the buffer as UTF-8, up to a zero byte. E_UNEXPECTED when there are none.
    virtual HRESULT get_BufferText(BSTR* text) noexcept = 0;
};

/// `ObjectCopy`: deep copies of objects that answer `IPersistStream` (E_FAIL for others).
struct IObjectCopy : Extends<IUnknown, "{9C3673EA-BC0A-11D5-A9DF-00104BB6FC1C}"_guid> {
    /// An object whose data fails to load is still handed out. A reference back to `source` gives a second copy of it.
    virtual HRESULT Copy(IUnknown* source, IUnknown** copy) noexcept = 0;
    /// Loads the source's data into `*target`, whatever its class.
    virtual HRESULT Overwrite(IUnknown* source, IUnknown** target) noexcept = 0;
};

enum vemoElementType : ULONG {
    vemoElementChar,
    vemoElementBool,
    vemoElementUnsignedInt,
    vemoElementUnsignedChar,
    vemoElementInt,
    vemoElementUnsignedShort,
    vemoElementShort,
    vemoElementUnsignedLong,
    vemoElementLong,
    vemoElementUnsignedLongLong,
    vemoElementLongLong,
    vemoElementFloat,
    vemoElementDouble,
    vemoElementGuid,
    vemoElementWideChar,
};

/// `ByteSwapStreamIO`: typed transfers, little-endian. Sizes are in bytes. E_FAIL without a stream, for an unknown type
/// and when fewer bytes move.
struct IByteSwapStreamIO : Extends<IUnknown, "{E718734D-D494-4E44-92C8-E2212B4A2F8D}"_guid> {
    virtual HRESULT putref_Stream(IStream* stream) noexcept = 0;
    virtual HRESULT get_Stream(IStream** stream) noexcept = 0;
    virtual HRESULT Read(vemoElementType type, void* buffer, ULONG size, ULONG* read) noexcept = 0;
    virtual HRESULT Write(vemoElementType type, const void* buffer, ULONG size, ULONG* written) noexcept = 0;
};

/// `VariantStreamIO`: its `IVariantStream` and `IDocumentVersion` answer E_FAIL until it has a stream.
struct IVariantStreamIO : Extends<IUnknown, "{76BE2722-B1F7-4FE4-B358-BFD2198CDA62}"_guid> {
    virtual HRESULT putref_Stream(IStream* stream) noexcept = 0;
};

}  // namespace vemo

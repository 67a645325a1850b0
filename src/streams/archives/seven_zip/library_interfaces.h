// The part of the 7-Zip module's binary interface that we call or implement.
#pragma once

#include "vemo/platform/automation.h"

namespace vemo::vemoSevenZip {

/// The module's character: four bytes that hold one UTF-16 unit.
using WideChar = char32_t;

// The two format ids differ in one byte, 01 for ZIP and 07 for 7z. C7ZipReader::Open picks between
// them by the first two bytes of the file, while C7ZipWriter::Compress uses the 7z one alone.
inline constexpr CLSID kZipFormat = "{23170F69-40C1-278A-1000-000110010000}"_guid;
inline constexpr CLSID kSevenZipFormat = "{23170F69-40C1-278A-1000-000110070000}"_guid;

inline constexpr VARTYPE VT_FILETIME = 64;

// `type` tells which union member holds the value, so it has to be checked before one is read. The
// struct has no destructor: a text in it stays allocated until Library::Clear gets it, which Value
// does on its own.
struct PROPVARIANT {
    VARTYPE type = VT_EMPTY;
    WORD reserved[3]{};
    union {
        ULONGLONG wide = 0;  ///< Also a file time.
        ULONG number;
        VARIANT_BOOL flag;
        WideChar* text;
    };
};
// Two bytes of type, six reserved and eight of the union. SetProperties takes an array of these,
// so with another size the module would misread every element after the first.
static_assert(sizeof(PROPVARIANT) == 16);

// The numbers are the module's own and cross the interface as they are, so they must not be
// renumbered to close the gaps.
enum class Property : ULONG {
    Path = 3,
    IsFolder = 6,
    Size = 7,
    Attributes = 9,
    Created = 10,
    Accessed = 11,
    Modified = 12,
    IsAnti = 21,
    ErrorFlags = 71,  ///< Of the whole archive.
};

// Marks an item of the new archive that has no counterpart in the old one.
inline constexpr ULONG kNoIndex = 0xFFFFFFFF;
// The same bits as kNoIndex in another role: given as the count to Extract, with null for the
// indices, it asks for every item.
inline constexpr ULONG kAllItems = 0xFFFFFFFF;
inline constexpr LONG kExtractMode = 0;
inline constexpr LONG kSkipMode = 2;

// The module and this program call each other by slot position, so the order and the signatures of
// the virtual methods here and below are fixed. A derived interface continues after the slots of
// its base.
struct ISequentialInStream : Extends<IUnknown, "{23170F69-40C1-278A-0000-000300010000}"_guid> {
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) noexcept = 0;
};

struct ISequentialOutStream : Extends<IUnknown, "{23170F69-40C1-278A-0000-000300020000}"_guid> {
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) noexcept = 0;
};

struct IInStream : Extends<ISequentialInStream, "{23170F69-40C1-278A-0000-000300030000}"_guid> {
    virtual HRESULT Seek(LONGLONG move, ULONG origin, ULONGLONG* position) noexcept = 0;
};

struct IOutStream : Extends<ISequentialOutStream, "{23170F69-40C1-278A-0000-000300040000}"_guid> {
    virtual HRESULT Seek(LONGLONG move, ULONG origin, ULONGLONG* position) noexcept = 0;
    virtual HRESULT SetSize(ULONGLONG size) noexcept = 0;
};

struct IProgress : Extends<IUnknown, "{23170F69-40C1-278A-0000-000000050000}"_guid> {
    virtual HRESULT SetTotal(ULONGLONG total) noexcept = 0;
    virtual HRESULT SetCompleted(const ULONGLONG* completed) noexcept = 0;
};

struct IArchiveOpenCallback : Extends<IUnknown, "{23170F69-40C1-278A-0000-000600100000}"_guid> {
    virtual HRESULT SetTotal(const ULONGLONG* files, const ULONGLONG* bytes) noexcept = 0;
    virtual HRESULT SetCompleted(const ULONGLONG* files, const ULONGLONG* bytes) noexcept = 0;
};

// For an item the module calls GetStream first and SetOperationResult last, which lets the
// receiver keep the state of one item between the two.
struct IArchiveExtractCallback : Extends<IProgress, "{23170F69-40C1-278A-0000-000600200000}"_guid> {
    virtual HRESULT GetStream(ULONG index, ISequentialOutStream** stream, LONG mode) noexcept = 0;
    virtual HRESULT PrepareOperation(LONG mode) noexcept = 0;
    /// 0 is success.
    virtual HRESULT SetOperationResult(LONG result) noexcept = 0;
};

// `index` counts the items of the new archive. GetUpdateItemInfo ties it to an item of the old one
// through `oldIndex`.
struct IArchiveUpdateCallback : Extends<IProgress, "{23170F69-40C1-278A-0000-000600800000}"_guid> {
    virtual HRESULT GetUpdateItemInfo(ULONG index, LONG* newData, LONG* newProperties, ULONG* oldIndex) noexcept = 0;
    virtual HRESULT GetProperty(ULONG index, Property property, PROPVARIANT* value) noexcept = 0;
    virtual HRESULT GetStream(ULONG index, ISequentialInStream** stream) noexcept = 0;
    virtual HRESULT SetOperationResult(LONG result) noexcept = 0;
};

/// Its later slots are not used.
struct IInArchive : Extends<IUnknown, "{23170F69-40C1-278A-0000-000600600000}"_guid> {
    /// S_FALSE for a file of another format.
    virtual HRESULT Open(IInStream* stream, const ULONGLONG* lastStart, IArchiveOpenCallback* callback) noexcept = 0;
    virtual HRESULT Close() noexcept = 0;
    virtual HRESULT GetNumberOfItems(ULONG* count) noexcept = 0;
    virtual HRESULT GetProperty(ULONG index, Property property, PROPVARIANT* value) noexcept = 0;
    virtual HRESULT Extract(const ULONG* indices, ULONG count, LONG testOnly,
                            IArchiveExtractCallback* callback) noexcept = 0;
    virtual HRESULT GetArchiveProperty(Property property, PROPVARIANT* value) noexcept = 0;
};

/// Its later slot is not used.
struct IOutArchive : Extends<IUnknown, "{23170F69-40C1-278A-0000-000600A00000}"_guid> {
    virtual HRESULT UpdateItems(ISequentialOutStream* stream, ULONG count,
                                IArchiveUpdateCallback* callback) noexcept = 0;
};

// `names` and `values` run in parallel, `count` entries each.
struct ISetProperties : Extends<IUnknown, "{23170F69-40C1-278A-0000-000600030000}"_guid> {
    virtual HRESULT SetProperties(const WideChar* const* names, const PROPVARIANT* values, ULONG count) noexcept = 0;
};

}  // namespace vemo::vemoSevenZip

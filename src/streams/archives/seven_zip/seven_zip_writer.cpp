/*
 * Adds files and folders to a 7z archive by having the module write a complete new one. Compress
 * opens the old archive and PlanUpdates lists what the new one will hold, one Update per item.
 * During UpdateItems the module asks CArchiveUpdateCallback about each position of that list: new
 * items are answered from their file status and file, old ones from the old archive. The old
 * handler must therefore stay open until UpdateItems returns. The result goes to a separate file,
 * which is committed only after full success.
 */
#include "streams/archives/seven_zip/seven_zip_writer.h"

#include <unordered_map>
#include <unordered_set>

#include "hubkit/replacing_file.h"
#include "streams/archives/archive_files.h"

namespace vemo::vemoSevenZip {
namespace {

// An exponent: 22 stands for a dictionary of 4 MiB.
constexpr ULONG kDictionaryBits = 22;

/// One item of the new archive: a new one, or else a copy of the old one.
struct Update {
    // Null for an old item that is kept. Together with a real `oldIndex` it replaces that item in
    // place; with kNoIndex it is appended.
    const NewItem* item;
    ULONG oldIndex;
};

// Sets all eight bytes of the union, so narrower members such as `number` and `flag` read the low
// bytes on a little-endian machine.
PROPVARIANT Plain(VARTYPE type, ULONGLONG bits) noexcept {
    PROPVARIANT value;
    value.type = type;
    value.wide = bits;
    return value;
}

// VARIANT_TRUE is -1. The cast to USHORT keeps it at 0xFFFF instead of extending the sign through
// all 64 bits.
PROPVARIANT Flag(bool flag) noexcept { return Plain(VT_BOOL, static_cast<USHORT>(ToVariantBool(flag))); }

/// Nothing when an old item has no path.
std::optional<std::vector<Update>> PlanUpdates(const Library& library, IInArchive& old,
                                               std::span<const NewItem> items) {
    // Names are matched blind to case: the archives come from and go to systems whose file names ignore it.
    std::unordered_map<String, const NewItem*> lastOfName;
    // A later item overwrites an earlier one of the same name. The map and the plan point into
    // `items`, which has to outlive both.
    for (const NewItem& item : items) lastOfName[FoldCase(item.name)] = &item;

    std::vector<Update> updates;
    std::unordered_set<const NewItem*> placed;
    ULONG count = 0;
    if (old.GetNumberOfItems(&count) != S_OK) return std::nullopt;
    for (ULONG index = 0; index < count; ++index) {
        const Value path(library, old, index, Property::Path);
        if (path.type != VT_BSTR) return std::nullopt;
        const auto match = lastOfName.find(FoldCase(path.Text()));
        const NewItem* const replacement = match == lastOfName.end() ? nullptr : match->second;
        // The first old item of a replaced name gives its place to the new one, and further ones
        // are dropped. With old items a, b, A and a new a, the plan is the new a at index 0 and
        // the old b at index 1; index 2 finds its replacement already placed.
        if (!replacement || placed.insert(replacement).second) updates.push_back({replacement, index});
    }
    // Appends what replaced nothing, in the order in which the names first appear. New items x, y,
    // X give the last X and then y, as the third finds X placed.
    for (const NewItem& item : items) {
        const NewItem* const last = lastOfName[FoldCase(item.name)];
        if (placed.insert(last).second) updates.push_back({last, kNoIndex});
    }
    return updates;
}

// The module's `index` is a position in the plan, not in the old archive. The plan is only viewed,
// so it must live until UpdateItems has returned.
class CArchiveUpdateCallback final : public Implements<IArchiveUpdateCallback> {
public:
    CArchiveUpdateCallback(const Library& library, IInArchive& old, std::span<const Update> updates) noexcept
        : m_library(library), m_old(old), m_updates(updates) {}

    HRESULT SetTotal(ULONGLONG) noexcept override { return S_OK; }
    HRESULT SetCompleted(const ULONGLONG*) noexcept override { return S_OK; }
    HRESULT SetOperationResult(LONG) noexcept override { return S_OK; }

    HRESULT GetUpdateItemInfo(ULONG index, LONG* newData, LONG* newProperties, ULONG* oldIndex) noexcept override {
        const Update& update = m_updates[index];
        if (newData) *newData = update.item != nullptr;
        if (newProperties) *newProperties = update.item != nullptr;
        if (oldIndex) *oldIndex = update.oldIndex;
        return S_OK;
    }

    HRESULT GetProperty(ULONG index, Property property, PROPVARIANT* value) noexcept override try {
        const Update& update = m_updates[index];
        // Answered here for old items too, before the question could be passed on to the old
        // archive.
        if (property == Property::IsAnti) return CopyOut(Flag(false), value);
        return update.item ? CopyOut(PropertyOf(*update.item, property), value)
                           : m_old.GetProperty(update.oldIndex, property, value);
    }
    CATCH_RETURN

    HRESULT GetStream(ULONG index, ISequentialInStream** stream) noexcept override try {
        *stream = nullptr;
        const NewItem* const item = m_updates[index].item;
        // An old item has no file to read; GetUpdateItemInfo has announced it as unchanged, so its
        // data comes from the old archive.
        if (!item) return E_FAIL;
        // Success with a null stream: a folder has no data.
        if (item->status.isDirectory) return S_OK;
        // Files are opened only when their turn comes, so a long list does not hold them all open
        // from the start.
        const auto input = Make<FileAdapter>();
        return input->file.Open(item->path, File::Mode::Read) ? input.CopyTo(stream) : E_FAIL;
    }
    CATCH_RETURN

private:
    PROPVARIANT PropertyOf(const NewItem& item, Property property) const {
        switch (property) {
            case Property::Path: return m_library.MakeText(item.name);
            case Property::IsFolder: return Flag(item.status.isDirectory);
            case Property::Size: return Plain(VT_UI8, item.status.isDirectory ? 0 : item.status.size);
            case Property::Attributes: return Plain(VT_UI4, AttributesOf(item.status));
            case Property::Created: return Plain(VT_FILETIME, ToFileTime(item.status.changed));
            case Property::Accessed: return Plain(VT_FILETIME, ToFileTime(item.status.accessed));
            case Property::Modified: return Plain(VT_FILETIME, ToFileTime(item.status.modified));
            // An empty value tells the module that the item does not have this property.
            default: return {};
        }
    }

    const Library& m_library;
    IInArchive& m_old;
    std::span<const Update> m_updates;
};

/// LZMA without solid blocks, so that a later addition copies the old items without expanding them.
void ChooseMethod(const Library& library, IOutArchive& archive) {
    const Value method(library, u"LZMA");
    const WideChar* const names[] = {U"s", U"D", U"m"};
    // The array takes a bare copy of `method`, pointer included, but does not own the text.
    // `method` must live past SetProperties and clears the text once.
    const PROPVARIANT values[] = {Flag(false), Plain(VT_UI4, kDictionaryBits), method};
    // The outcome is not checked: if the settings are refused, the archive is still written, with
    // whatever the handler then uses.
    if (const auto settings = Query<ISetProperties>(&archive)) settings->SetProperties(names, values, std::size(names));
}

/// The new archive, written beside the old one.
struct Replacement {
    explicit Replacement(StringView target) : file(target) {}

    bool Create() { return file.Create(output->file); }
    bool Commit() { return file.Commit(output->file); }

    // Declared before `output`, so it is destroyed after that reference to the stream has been
    // released.
    ReplacingFile file;
    ComPtr<FileAdapter> output = Make<FileAdapter>();
};

}  // namespace

HRESULT C7ZipWriter::Compress(StringView archivePath, std::span<const NewItem> items) const {
    const auto status = GetFileStat(archivePath);
    const auto old = m_library.CreateHandler(kSevenZipFormat);
    const auto input = Make<FileAdapter>();
    if (!status || !status->isRegular || status->IsReadOnly() || !old) return E_FAIL;
    // An empty file is not opened as an archive, so the plan then consists of the new items alone.
    if (status->size > 0 && !(input->file.Open(archivePath, File::Mode::Read) && OpenHandler(*old, *input)))
        return E_FAIL;

    const auto updates = PlanUpdates(m_library, *old, items);
    // Another interface of the same handler, which is how UpdateItems can copy items from the
    // archive opened through `old`.
    const auto archive = Query<IOutArchive>(old);
    Replacement replacement(archivePath);
    if (!updates || !archive || !replacement.Create()) return E_FAIL;

    ChooseMethod(m_library, *archive);
    const auto callback = Make<CArchiveUpdateCallback>(m_library, *old, *updates);
    const HRESULT result =
        archive->UpdateItems(replacement.output.get(), static_cast<ULONG>(updates->size()), callback.get());
    // The old archive is needed up to here for copying its items, and is closed before the new
    // file takes its place.
    old->Close();
    // Anything but S_OK, S_FALSE included, skips the commit.
    return result == S_OK && replacement.Commit() ? S_OK : E_FAIL;
}

}  // namespace vemo::vemoSevenZip

#include "services/file_list.h"

#include "hubkit/file_system.h"

namespace vemo {
namespace {

constexpr std::size_t kNowhere = SIZE_MAX;

std::optional<String> ExtensionOf(StringView path) {
    const StringView name = FileNameOf(path);
    const std::size_t dot = name.rfind(u'.');
    return dot == StringView::npos ? std::nullopt : std::optional(MakeLower(name.substr(dot + 1)));
}

StringView BareName(StringView path) noexcept { return FileNameOf(path).substr(0, FileNameOf(path).rfind(u'.')); }

std::size_t NameHash(StringView type, StringView path) {
    return KeyHasher()(MakeLower(BareName(path))) ^ KeyHasher()(type) << 1;
}

}  // namespace

FileEntry FileEntry::Classify(StringView path, bool knownFolder) {
    if (knownFolder || IsDirectory(path)) {
        const bool besideInfo = !knownFolder && IsDirectory(String(FolderOf(path)) + u"info");
        return {String(path), besideInfo ? Kind::InfoFolder : Kind::Folder, besideInfo ? u"<info>" : u"<dir>"};
    }
    auto extension = ExtensionOf(path);
    return {String(path), extension ? Kind::File : Kind::NoExtension, std::move(extension).value_or(u"<none>")};
}

String FileEntry::TypeToFind(StringView path) {
    auto extension = ExtensionOf(path);
    return extension ? std::move(*extension) : Classify(path, kAskTheFileSystem).type;
}

const FileEntry* FileList::Next() noexcept {
    while (m_visited < m_entries.size()) {
        if (!m_entries[m_visited++]->deleted) return Current();
    }
    return nullptr;
}

FileList::NameIndex FileList::MakeNameIndex() const {
    NameIndex names{{}, std::vector(m_entries.size(), kNowhere)};
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        const std::size_t key = NameHash(m_entries[i]->type, m_entries[i]->path);
        if (const std::size_t* later = names.first.Lookup(key)) names.next[i] = *later;
        names.first.SetAt(key, i);
    }
    return names;
}

bool FileList::MoveTo(StringView type, StringView path) {
    if (!m_names) m_names = MakeNameIndex();
    const std::size_t* first = m_names->first.Lookup(NameHash(type, path));
    for (std::size_t i = first ? *first : kNowhere; i != kNowhere; i = m_names->next[i]) {
        const FileEntry& entry = *m_entries[i];
        if (entry.deleted || entry.type != type || !EqualsNoCase(BareName(entry.path), BareName(path))) continue;
        m_visited = i + 1;
        return true;
    }
    return false;
}

void FileList::Add(std::shared_ptr<FileEntry> entry) {
    m_entries.push_back(std::move(entry));
    m_names.reset();
}

void FileList::Sort() {
    const FileEntry* current = Current();
    std::ranges::stable_sort(m_entries, {},
                             [](const auto& entry) { return std::tie(entry->kind, entry->type, entry->path); });
    m_names.reset();
    if (current)
        m_visited = std::ranges::find(m_entries, current, [](const auto& entry) { return entry.get(); }) -
                    m_entries.begin() + 1;
}

void FileList::Clear() noexcept {
    for (const auto& entry : m_entries) entry->deleted = true;
    *this = {};
}

}  // namespace vemo

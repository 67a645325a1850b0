#include "xml/class_registry.h"

#include <array>
#include <cstdlib>

#include "hubkit/document_versions.h"
#include "hubkit/file_system.h"
#include "hubkit/installation.h"
#include "platform/system/file.h"
#include "platform/xml/tree.h"

namespace vemo {
namespace {

constexpr StringView kOwnFile = u"/bin/XmlSupport.dat";
constexpr StringView kProductsFolder = u"/share/Talvik/System1.0/XmlClassRegistry";
constexpr StringView kServerFolder = u"/usr/XmlClassRegistry";

String KeyOf(StringView namespaceURI, StringView typeName) {
    const bool isOurs = namespaceURI.find(c_xml_ns_vemo_base) != StringView::npos;
    return String(typeName).append(u":").append(isOurs ? c_xml_ns_vemo_base : namespaceURI);
}

/// Null for a file that cannot be read or is ill-formed.
std::shared_ptr<const XmlTree> LoadRegistryDocument(StringView path) {
    File file;
    if (!file.Open(path, File::Mode::Read)) return nullptr;
    std::string bytes(file.GetLength().value_or(0), '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()).value_or(0));
    std::shared_ptr<const XmlTree> tree;
    if (XmlTree::Parse(bytes, tree) == E_OUTOFMEMORY) throw std::bad_alloc();
    return tree;
}

/// The texts of the first three child elements. A missing one is empty.
std::array<StringView, 3> FieldsOf(const XmlTree& tree, XmlTree::NodeId record) noexcept {
    std::array<StringView, 3> fields;
    XmlTree::NodeId child = tree.FirstChild(record);
    for (std::size_t i = 0; i < fields.size() && child != XmlTree::kNone; ++i, child = tree.NextSibling(child))
        fields[i] = Trim(tree.Text(child));
    return fields;
}

}  // namespace

ClassRegistry ClassRegistry::Load(const BadFileHandler& onBadFile) {
    ClassRegistry registry;
    const String installation = VEMOSxS::GetCurrentInstallDir();
    if (!registry.AddFile(installation + String(kOwnFile), onBadFile)) return registry;
    registry.LoadRegistryFolder(installation + String(kProductsFolder), onBadFile);
    if (const char* server = std::getenv("QMRSERVER"))
        registry.LoadRegistryFolder(ToUtf16(server) += kServerFolder, onBadFile);
    return registry;
}

const CLSID* ClassRegistry::Find(StringView namespaceURI, StringView typeName) const {
    return m_classes.Lookup(KeyOf(namespaceURI, typeName));
}

bool ClassRegistry::AddFile(const String& path, const BadFileHandler& onBadFile) {
    const auto tree = LoadRegistryDocument(path);
    if (!tree) {
        onBadFile(path);
        return false;
    }
    for (auto record = tree->FirstChild(XmlTree::kRoot); record != XmlTree::kNone; record = tree->NextSibling(record)) {
        const auto [typeName, namespaceURI, classText] = FieldsOf(*tree, record);
        const auto clsid = ParseGuid(classText);
        // A bad record ends its file, and the first registration of a type wins: products install files in that order.
        if (!clsid) return false;
        if (!Find(namespaceURI, typeName)) m_classes.SetAt(KeyOf(namespaceURI, typeName), *clsid);
    }
    return true;
}

void ClassRegistry::LoadRegistryFolder(const String& folder, const BadFileHandler& onBadFile) {
    auto items = ListFolder(folder);
    if (!items) return;
    std::erase_if(*items, [](const FolderItem& item) { return item.name.starts_with(u'.'); });
    for (const FolderItem& item : *items) {
        if (!item.isDirectory && MatchesWildcard(item.name, u"XmlSupport*.dat")) AddFile(item.path, onBadFile);
    }
    for (const FolderItem& item : *items) {
        if (item.isDirectory && !item.isLink) LoadRegistryFolder(item.path, onBadFile);
    }
}

}  // namespace vemo

#pragma once

#include <functional>

#include "hubkit/hash.h"

namespace vemo {

/// The class of each XML type, from the "XmlSupport*.dat" files of the installed products. The first registration of
/// a type counts, and all versions of our namespace count as one.
class ClassRegistry {
public:
    using BadFileHandler = std::function<void(StringView path)>;

    /// Reads the files; `onBadFile` hears of each that is missing or ill-formed. Throws `std::bad_alloc`.
    static ClassRegistry Load(const BadFileHandler& onBadFile);

    bool IsEmpty() const noexcept { return m_classes.Count() == 0; }

    /// Null for an unknown type.
    const CLSID* Find(StringView namespaceURI, StringView typeName) const;

private:
    /// False unless the whole file was read. The records before a bad one are kept.
    bool AddFile(const String& path, const BadFileHandler& onBadFile);
    void LoadRegistryFolder(const String& folder, const BadFileHandler& onBadFile);

    Hash<String, CLSID> m_classes;
};

}  // namespace vemo

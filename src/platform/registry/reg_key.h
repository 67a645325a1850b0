// The registry as our own code uses it; vemo/platform/registry.h offers the same store to hosts.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/text/text.h"
#include "vemo/platform/registry.h"

namespace vemo {

struct RegValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

/// A key by its path; it holds nothing open. A key that could not be opened tests false, reads nothing and refuses
/// writes, so calls can be chained. The empty value name is the key's default value.
class VEMO_PLATFORM_SERVICE RegKey {
public:
    RegKey() = default;

    /// `root` is one of the three predefined keys.
    static RegKey Open(HKEY root, StringView path) { return Root(root).Open(path); }
    static RegKey Create(HKEY root, StringView path) { return Root(root).Create(path); }
    static RegKey Root(HKEY root);

    RegKey Open(StringView path) const;
    RegKey Create(StringView path) const;
    explicit operator bool() const noexcept { return !m_path.empty(); }

    std::optional<RegValue> Read(StringView name) const;
    /// Nothing unless the value has the type asked for. A text ends at its first zero unit.
    std::optional<String> ReadString(StringView name) const;
    std::optional<DWORD> ReadDword(StringView name) const;

    bool Write(StringView name, DWORD type, std::span<const BYTE> data) const;
    bool WriteString(StringView name, StringView text) const;
    bool WriteDword(StringView name, DWORD value) const;

    std::vector<String> SubKeyNames() const;
    std::vector<String> ValueNames() const;

    /// Deletes the key, its values and everything below it.
    bool DeleteTree() const;

private:
    explicit RegKey(String path) : m_path(std::move(path)) {}

    String m_path;  ///< From the root's name on, in lower case.
};

/// Makes the changes of its lifetime one write to disk, and keeps other writers out meanwhile. Without one, each
/// change is a write of its own.
class VEMO_PLATFORM_SERVICE RegistryBatch {
public:
    RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    /// Drops the changes unless they were committed. Within another batch, that one decides.
    ~RegistryBatch();

    bool Commit();

private:
    bool m_outermost = false;
    bool m_open = false;
};

/// False when the key is missing or cannot be deleted.
inline bool DeleteRegKeyTree(HKEY root, StringView path) { return RegKey::Open(root, path).DeleteTree(); }

/// The key of a class, below HKEY_CLASSES_ROOT.
inline String ClassKeyPath(REFCLSID clsid) { return u"CLSID\\" + GuidText(clsid); }

}  // namespace vemo

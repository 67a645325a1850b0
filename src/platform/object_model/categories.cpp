/*
 * Records component categories, and the classes that implement or require them, as keys under
 * HKEY_CLASSES_ROOT. `CategoryRegistrar` adds and removes the keys, and `ClassesOfCategory` finds
 * classes by testing for the same paths, so both must build them alike. `LoadTypeLib` stands apart
 * and reads class identifiers from a text file.
 */
#include "platform/object_model/categories.h"

#include <fstream>
#include <span>

#include "platform/object_model/activation.h"
#include "platform/registry/reg_key.h"
#include "vemo/platform/categories.h"
#include "vemo/platform/implements.h"

namespace vemo {
namespace {

constexpr StringView kCategories = u"Component Categories\\";
// This and the next text follow a class's key path and so begin with a backslash, while the
// categories' own key stands at the root.
constexpr StringView kImplemented = u"\\Implemented Categories\\";
constexpr StringView kRequired = u"\\Required Categories\\";

// The existence of the key is the whole record, so it is closed again at once.
bool AddKey(const String& path) { return static_cast<bool>(RegKey::Create(HKEY_CLASSES_ROOT, path)); }

bool RemoveKey(const String& path) {
    // A key that cannot be opened counts as removed, so unregistering twice succeeds.
    return !RegKey::Open(HKEY_CLASSES_ROOT, path) || DeleteRegKeyTree(HKEY_CLASSES_ROOT, path);
}

/// A description is kept under its locale's number in hexadecimal.
String LocaleValueName(LCID locale) {
    // Room for the eight digits of a 32-bit number and the null. Locale 1033 gives "409".
    char name[9];
    return ToUtf16({name, static_cast<std::size_t>(std::snprintf(name, sizeof name, "%X", locale))});
}

class CategoryRegistrar final : public Implements<ICatRegister> {
public:
    HRESULT RegisterCategories(ULONG count, const CATEGORYINFO* categories) noexcept override {
        return ForEach(count, categories, [](const CATEGORYINFO& category) {
            // The description may fill its array without a null, so the view spans the array and
            // is then cut at the first null, if there is one.
            const StringView description(category.szDescription, std::size(category.szDescription));
            return RegKey::Create(HKEY_CLASSES_ROOT, String(kCategories) + GuidText(category.catid))
                .WriteString(LocaleValueName(category.lcid), description.substr(0, description.find(u'\0')));
        });
    }
    HRESULT UnRegisterCategories(ULONG count, const CATID* categories) noexcept override {
        return ForEach(count, categories, [](REFGUID id) { return RemoveKey(String(kCategories) + GuidText(id)); });
    }
    HRESULT RegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories) noexcept override {
        return ChangeClass(clsid, kImplemented, count, categories, AddKey);
    }
    HRESULT UnRegisterClassImplCategories(REFCLSID clsid, ULONG count, const CATID* categories) noexcept override {
        return ChangeClass(clsid, kImplemented, count, categories, RemoveKey);
    }
    HRESULT RegisterClassReqCategories(REFCLSID clsid, ULONG count, const CATID* categories) noexcept override {
        return ChangeClass(clsid, kRequired, count, categories, AddKey);
    }
    HRESULT UnRegisterClassReqCategories(REFCLSID clsid, ULONG count, const CATID* categories) noexcept override {
        return ChangeClass(clsid, kRequired, count, categories, RemoveKey);
    }

private:
    template <class Item, class Write>
    static HRESULT ForEach(ULONG count, const Item* items, Write write) noexcept try {
        // A null list is accepted when the count is 0, and the result is then S_OK.
        if (count > 0) RETURN_IF_NULL(items);
        // Stops at the first item that fails. The items before it stay changed, as nothing is
        // rolled back.
        return std::ranges::all_of(std::span(items, count), write) ? S_OK : REGDB_E_WRITEREGDB;
    }
    CATCH_RETURN

    static HRESULT ChangeClass(REFCLSID clsid, StringView list, ULONG count, const CATID* categories,
                               bool (*change)(const String&)) noexcept {
        return ForEach(count, categories,
                       [&](REFGUID id) { return change(ClassKeyPath(clsid).append(list) + GuidText(id)); });
    }
};

}  // namespace

// The reference from `Make` lasts for this statement only, so the object lives on only if
// `QueryInterface` hands one out.
HRESULT CreateCategoryRegistrar(REFIID iid, void** out) { return Make<CategoryRegistrar>()->QueryInterface(iid, out); }

std::vector<CLSID> ClassesOfCategory(REFGUID category) {
    const String entry = String(kImplemented) + GuidText(category);
    std::vector<CLSID> classes;
    for (const String& name : RegKey::Open(HKEY_CLASSES_ROOT, u"CLSID").SubKeyNames()) {
        const auto clsid = ParseGuid(StringView(name));
        // Keys whose names are not class identifiers are passed over.
        if (clsid && RegKey::Open(HKEY_CLASSES_ROOT, ClassKeyPath(*clsid) + entry)) classes.push_back(*clsid);
    }
    return classes;
}

std::optional<std::vector<CLSID>> LoadTypeLib(StringView path) {
    std::ifstream file(ToUtf8(path));
    std::vector<CLSID> classes;
    // A line of more than 1023 bytes does not fit: `getline` then fails before the end of the
    // file, and the check after the loop rejects the whole file.
    for (char buffer[1024]; file.getline(buffer, sizeof buffer);) {
        const String line = ToUtf16(buffer);
        // The view points into `line`, which therefore has to be a named object.
        const StringView text = Trim(line);
        if (text.empty() || text.starts_with(u'#')) continue;
        const auto clsid = ParseGuid(text);
        if (!clsid) return std::nullopt;
        classes.push_back(*clsid);
    }
    // Reaching the end tells a complete read from a file that did not open or stopped at a long
    // line.
    return file.eof() && !classes.empty() ? std::optional(std::move(classes)) : std::nullopt;
}

}  // namespace vemo

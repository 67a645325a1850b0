/*
 * Offers the registry through functions in the Windows style, turning handles, zero-terminated
 * texts and out-pointers into RegKey calls and the results into status codes. A handle is either a
 * predefined negative number or a pointer to a RegistryKeyHandle, which HandOut allocates and
 * RegCloseKey deletes. Apart from RegCloseKey, the functions check their pointers first and then
 * do their work inside WithKey, which finds the key and lets no exception out.
 */
#include <memory>

#include "platform/registry/reg_key.h"
#include "vemo/platform/bstring.h"

namespace vemo {

// What an HKEY points at unless it is predefined. The list belongs to the handle, so two handles
// on one key enumerate independently.
struct RegistryKeyHandle {
    RegKey key;
    std::vector<String> subKeys;  ///< As they were when the enumeration began.
};

namespace {

// Predefined keys are 32-bit numbers with the top bit set, extended by their sign: 0x80000001
// becomes 0xFFFFFFFF80000001, which no pointer of a process has.
bool IsPredefined(HKEY key) noexcept { return reinterpret_cast<std::intptr_t>(key) < 0; }

/// Runs `work` on the key behind a handle, turning exceptions into a status.
template <class Work>
LSTATUS WithKey(HKEY handle, Work work) noexcept try {
    if (!handle) return ERROR_INVALID_HANDLE;
    const RegKey key = IsPredefined(handle) ? RegKey::Root(handle) : handle->key;
    // Root answers an empty key for a predefined number it does not know, which ends here as an
    // invalid handle.
    return key ? work(key) : ERROR_INVALID_HANDLE;
} catch (...) {
    return CurrentExceptionResult() == E_OUTOFMEMORY ? ERROR_OUTOFMEMORY : ERROR_REGISTRY_IO_FAILED;
}

LSTATUS HandOut(RegKey key, HKEY* handle, LSTATUS failure) {
    *handle = nullptr;
    // The handle is already null at this point, so a failed call leaves no stale pointer with the
    // caller.
    if (!key) return failure;
    *handle = new RegistryKeyHandle{std::move(key), {}};
    return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY parent, const char16_t* path, DWORD, DWORD, HKEY* key) noexcept {
    if (!key) return ERROR_INVALID_PARAMETER;
    return WithKey(
        parent, [&](const RegKey& above) { return HandOut(above.Open(ViewToNul(path)), key, ERROR_FILE_NOT_FOUND); });
}

LSTATUS RegCreateKeyExW(HKEY parent, const char16_t* path, DWORD, char16_t*, DWORD, DWORD, void*, HKEY* key,
                        DWORD* disposition) noexcept {
    if (!key || !path) return ERROR_INVALID_PARAMETER;
    return WithKey(parent, [&](const RegKey& above) {
        // Has to be asked before Create, after which the key would always be found.
        if (disposition) *disposition = above.Open(path) ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
        return HandOut(above.Create(path), key, ERROR_ACCESS_DENIED);
    });
}

LSTATUS RegCloseKey(HKEY key) noexcept {
    if (!key) return ERROR_INVALID_HANDLE;
    // Predefined keys own nothing, and closing one succeeds without effect.
    if (!IsPredefined(key)) delete key;
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyW(HKEY parent, const char16_t* path) noexcept {
    if (!path) return ERROR_INVALID_PARAMETER;
    return WithKey(parent, [&](const RegKey& above) {
        const RegKey key = above.Open(path);
        if (!key) return ERROR_FILE_NOT_FOUND;
        // Spans the check for subkeys and the deletion, so that no other process can add a subkey
        // in between. The batch inside DeleteTree joins this one.
        RegistryBatch batch;
        return key.SubKeyNames().empty() && key.DeleteTree() && batch.Commit() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    });
}

LSTATUS RegSetValueExW(HKEY handle, const char16_t* name, DWORD, DWORD type, const BYTE* data, DWORD size) noexcept {
    // Null with a size of 0 is allowed and stores an empty value.
    if (!data && size > 0) return ERROR_INVALID_PARAMETER;
    return WithKey(handle, [&](const RegKey& key) {
        return key.Write(ViewToNul(name), type, {data, size}) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    });
}

LSTATUS RegQueryValueExW(HKEY handle, const char16_t* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) noexcept {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    return WithKey(handle, [&](const RegKey& key) {
        const auto value = key.Read(ViewToNul(name));
        if (!value) return ERROR_FILE_NOT_FOUND;
        if (type) *type = value->type;
        // Takes the caller's room and reports the needed size in one step, so the size is known
        // even when the data does not fit or was not asked for. With room for 4 bytes and a value
        // of 6, `*size` becomes 6 and `data` stays untouched.
        const DWORD room = size ? std::exchange(*size, static_cast<DWORD>(value->data.size())) : 0;
        if (data && room < value->data.size()) return ERROR_MORE_DATA;
        if (data) std::ranges::copy(value->data, data);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumKeyExW(HKEY handle, DWORD index, char16_t* name, DWORD* length, DWORD*, char16_t*, DWORD*,
                      FILETIME*) noexcept {
    if (!name || !length) return ERROR_INVALID_PARAMETER;
    return WithKey(handle, [&](const RegKey& key) {
        // All threads share the predefined keys, so each keeps its own lists for them.
        thread_local std::vector<String> predefinedLists[3];
        // The index is the distance from the lowest 32-bit number: 0x80000002 gives 2. WithKey has
        // already refused numbers that Root does not know.
        auto& names = IsPredefined(handle) ? predefinedLists[reinterpret_cast<std::intptr_t>(handle) - INT32_MIN]
                                           : handle->subKeys;
        // Index 0 starts over with a fresh list. Later calls use the same list, so a caller that
        // deletes subkeys while counting up skips none.
        if (index == 0 || names.empty()) names = key.SubKeyNames();
        if (index >= names.size()) return ERROR_NO_MORE_ITEMS;

        const String& found = names[index];
        // The zero needs room as well: a name of 3 units requires a `*length` of at least 4, and 3
        // is then reported.
        if (found.size() >= *length) return ERROR_MORE_DATA;
        std::copy_n(found.c_str(), found.size() + 1, name);
        *length = static_cast<DWORD>(found.size());
        return ERROR_SUCCESS;
    });
}

}  // namespace vemo

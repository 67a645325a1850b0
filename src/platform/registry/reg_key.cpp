/*
 * Maps keys and values onto rows of the tables `keys` and `entries`. A RegKey is just a lower-case
 * path: Root supplies the first part, Open and Create append to it, and the other methods use it
 * to find their rows. Lookups go by the folded names, while the `name` columns keep the spelling
 * for listings. Changes that need several statements run inside a RegistryBatch; batches nest, and
 * only the outermost one begins and ends the transaction.
 */
#include "platform/registry/reg_key.h"

#include <cstring>
#include <ranges>

#include "platform/registry/database.h"

namespace vemo {
namespace {

using Row = RegistryDatabase::Row;
using Access = RegistryDatabase::Access;

RegistryDatabase& Database() { return RegistryDatabase::Instance(); }

/// The names of a path, without the empty ones that spare backslashes would make.
std::vector<StringView> Segments(StringView path) {
    std::vector<StringView> names;
    for (const auto name : std::views::split(path, u'\\')) {
        if (!name.empty()) names.emplace_back(name.begin(), name.end());
    }
    return names;
}

std::vector<String> Names(const char* sql, StringView path) {
    std::vector<String> names;
    // A failed query gives an empty list, just like a key with nothing in it.
    Database().Run(Access::Read, sql, {path}, [&](const Row& row) { names.push_back(row.Text(0)); });
    return names;
}

}  // namespace

RegKey RegKey::Root(HKEY root) {
    if (root == HKEY_CLASSES_ROOT) return RegKey(u"hkey_classes_root");
    if (root == HKEY_CURRENT_USER) return RegKey(u"hkey_current_user");
    return root == HKEY_LOCAL_MACHINE ? RegKey(u"hkey_local_machine") : RegKey();
}

RegKey RegKey::Open(StringView path) const {
    if (!*this) return {};
    String full = m_path;
    // From HKEY_CURRENT_USER, "Software\\Test\" with its doubled and trailing backslashes gives
    // "hkey_current_user\software\test".
    for (StringView name : Segments(path)) full += u'\\' + MakeLower(name);
    // A path without names means this key itself and needs no query. The roots depend on this, as
    // they have no row in `keys`.
    bool exists = full == m_path;
    if (!exists)
        Database().Run(Access::Read, "SELECT 1 FROM keys WHERE path = ?", {full}, [&](const Row&) { exists = true; });
    return exists ? RegKey(std::move(full)) : RegKey();
}

RegKey RegKey::Create(StringView path) const {
    // An existing key is answered without starting a write transaction.
    if (RegKey existing = Open(path); existing || !*this) return existing;
    RegistryBatch batch;
    String full = m_path;
    // Each level gets its own row, parents first: "A\B" adds "…\a" and then "…\a\b" with "…\a" as
    // its parent. Levels that exist are ignored and keep their first spelling. If one insert
    // fails, the return leaves the batch uncommitted.
    for (StringView name : Segments(path)) {
        const String parent = full;
        full += u'\\' + MakeLower(name);
        if (!Database().Run(Access::Write, "INSERT OR IGNORE INTO keys VALUES (?, ?, ?)", {full, parent, name}))
            return {};
    }
    return batch.Commit() ? RegKey(std::move(full)) : RegKey();
}

std::optional<RegValue> RegKey::Read(StringView name) const {
    std::optional<RegValue> value;
    if (!*this) return value;
    Database().Run(Access::Read, "SELECT type, data FROM entries WHERE path = ? AND folded = ?",
                   {m_path, MakeLower(name)}, [&](const Row& row) {
                       // The bytes belong to SQLite and last only for this call, so they are
                       // copied into the value.
                       const auto bytes = row.Bytes(1);
                       value = RegValue{row.Number(0), {bytes.begin(), bytes.end()}};
                   });
    return value;
}

std::optional<String> RegKey::ReadString(StringView name) const {
    const auto value = Read(name);
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return std::nullopt;
    // The division drops an odd last byte: 7 bytes give 3 units.
    const StringView text(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / sizeof(char16_t));
    // Without a zero unit, find answers npos and substr keeps the whole text.
    return String(text.substr(0, text.find(u'\0')));
}

std::optional<DWORD> RegKey::ReadDword(StringView name) const {
    const auto value = Read(name);
    DWORD number = 0;
    if (!value || value->type != REG_DWORD || value->data.size() != sizeof number) return std::nullopt;
    std::memcpy(&number, value->data.data(), sizeof number);
    return number;
}

bool RegKey::Write(StringView name, DWORD type, std::span<const BYTE> data) const {
    // A value that exists gets a new type and new data but keeps the spelling of its name.
    return *this &&
           Database().Run(
               Access::Write,
               "INSERT INTO entries VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT DO UPDATE SET type = ?4, data = ?5",
               {m_path, MakeLower(name), name, type, data});
}

bool RegKey::WriteString(StringView name, StringView text) const {
    // The view need not end in a zero, so a copy supplies one, and it is stored too: "ab" takes 6
    // bytes.
    const String ended(text);
    return Write(name, REG_SZ, {reinterpret_cast<const BYTE*>(ended.c_str()), (ended.size() + 1) * sizeof(char16_t)});
}

bool RegKey::WriteDword(StringView name, DWORD value) const {
    return Write(name, REG_DWORD, {reinterpret_cast<const BYTE*>(&value), sizeof value});
}

std::vector<String> RegKey::SubKeyNames() const {
    return Names("SELECT name FROM keys WHERE parent = ? ORDER BY path", m_path);
}

std::vector<String> RegKey::ValueNames() const {
    return Names("SELECT name FROM entries WHERE path = ? ORDER BY folded", m_path);
}

bool RegKey::DeleteTree() const {
    // Only a root, or a key that was not opened, has no backslash in its path; neither can be
    // deleted.
    if (m_path.find(u'\\') == String::npos) return false;
    // "]" follows the backslash, so the range holds exactly the paths below this one.
    RegistryBatch batch;
    // For "r\a" the range takes in "r\a\b" but not "r\ab". Values and keys go in one batch, so a
    // failure of the second statement also undoes the first.
    return Database().Run(Access::Write,
                          R"(DELETE FROM entries WHERE path = ?1 OR (path > ?1 || '\' AND path < ?1 || ']'))",
                          {m_path}) &&
           Database().Run(Access::Write,
                          R"(DELETE FROM keys WHERE path = ?1 OR (path > ?1 || '\' AND path < ?1 || ']'))", {m_path}) &&
           batch.Commit();
}

RegistryBatch::RegistryBatch() {
    // The mutex stays locked until the destructor, which keeps other threads out of the
    // transaction. The unique_lock frees it only if something below throws, since no destructor
    // would run then.
    std::unique_lock lock(Database().Mutex());
    m_outermost = !Database().InTransaction();
    // IMMEDIATE takes the write lock at once, so what the batch reads cannot be changed by another
    // process before it writes.
    m_open = !m_outermost || Database().Run(Access::Write, "BEGIN IMMEDIATE");
    lock.release();
}

RegistryBatch::~RegistryBatch() {
    // After a successful COMMIT no transaction is open and this does nothing.
    if (m_outermost) Database().Rollback();
    Database().Mutex().unlock();
}

// An inner batch only reports that a transaction was begun; its changes reach the disk with the
// outermost COMMIT.
bool RegistryBatch::Commit() { return m_open && (!m_outermost || Database().Run(Access::Write, "COMMIT")); }

}  // namespace vemo

/*
 * Keeps one SQLite connection for the process and runs every statement of the registry over it.
 * Run is the way in: it takes the mutex, has Connect open or renew the connection, fetches the
 * statement from the cache through Prepare, binds the arguments and hands each row to the caller.
 * The connection, the cached statements and m_hasTables belong together and are dropped together.
 * SQLite's own locking is off (SQLITE_OPEN_NOMUTEX), so the connection may only be used with
 * m_mutex held.
 */
#include "platform/registry/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/places.h"

namespace vemo {
namespace {

constexpr int kBusyTimeoutMs = 60'000;

// `path`, `parent` and `folded` are in lower case; `name` is as it was first given.
constexpr const char* kTables = R"(
    CREATE TABLE IF NOT EXISTS keys (path TEXT PRIMARY KEY, parent TEXT NOT NULL, name TEXT NOT NULL) WITHOUT ROWID;
    CREATE INDEX IF NOT EXISTS keys_by_parent ON keys (parent, path);
    CREATE TABLE IF NOT EXISTS entries (path TEXT, folded TEXT, name TEXT NOT NULL, type INTEGER NOT NULL, data BLOB,
                                        PRIMARY KEY (path, folded)) WITHOUT ROWID;
)";

int Bind(sqlite3_stmt* statement, int index, StringView text) {
    // The UTF-8 copy dies on return, so SQLITE_TRANSIENT has SQLite take its own.
    const std::string utf8 = ToUtf8(text);
    return sqlite3_bind_text64(statement, index, utf8.c_str(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int Bind(sqlite3_stmt* statement, int index, std::span<const BYTE> bytes) noexcept {
    return sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

int Bind(sqlite3_stmt* statement, int index, DWORD number) noexcept {
    // Bound as 64 bits, so 0xFFFFFFFF is stored as 4294967295 and not as -1.
    return sqlite3_bind_int64(statement, index, number);
}

}  // namespace

String RegistryDatabase::Row::Text(int column) const {
    const auto bytes = Bytes(column);
    return ToUtf16({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::span<const BYTE> RegistryDatabase::Row::Bytes(int column) const {
    const auto* bytes = static_cast<const BYTE*>(sqlite3_column_blob(m_statement, column));
    // SQLite answers null for NULL and for an empty blob alike; both become an empty span.
    return {bytes, bytes ? static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)) : 0};
}

DWORD RegistryDatabase::Row::Number(int column) const noexcept {
    return static_cast<DWORD>(sqlite3_column_int64(m_statement, column));
}

void RegistryDatabase::Closer::operator()(sqlite3* connection) const noexcept { sqlite3_close(connection); }
void RegistryDatabase::Closer::operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }

RegistryDatabase& RegistryDatabase::Instance() {
    static auto& database = *new RegistryDatabase;  // Never destroyed: objects may read settings as the process ends.
    return database;
}

bool RegistryDatabase::InTransaction() const noexcept {
    // Autocommit is off from BEGIN to COMMIT or ROLLBACK. Asking SQLite stays right even when it
    // has rolled back by itself after an error.
    return m_connection && !sqlite3_get_autocommit(m_connection.get());
}

void RegistryDatabase::Rollback() noexcept {
    // Run would not do here: it can throw, and this method is noexcept.
    if (InTransaction()) sqlite3_exec(m_connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool RegistryDatabase::Connect(Access access) {
    // An open transaction keeps its connection even if the home folder changes, since closing it
    // would lose the changes.
    if (InTransaction()) return true;

    // A connection serves neither another home nor a forked child.
    if (std::string home = HomeFolder(); home != m_home || m_process != getpid()) {
        // Statements go first, because sqlite3_close refuses a connection that still has some.
        m_statements.clear();
        m_connection.reset();
        m_hasTables = false;
        m_home = std::move(home);
        m_process = getpid();
    }
    if (!m_connection) {
        if (m_home.empty()) return false;
        const std::string path = m_home + "/registry.db";
        // Made here and not by SQLite, so that only its owner can read it.
        if (access == Access::Write && CreateHomeFolder()) ::mknod(path.c_str(), S_IFREG | S_IRUSR | S_IWUSR, 0);
        // When the file exists already, mknod fails and changes nothing, so this check alone
        // decides. Reading never creates the file.
        if (::access(path.c_str(), F_OK) != 0) return false;

        sqlite3* connection = nullptr;
        const int status =
            sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // SQLite can hand out a connection even when opening fails, and it must be closed too, so
        // it is owned before the status is looked at.
        m_connection.reset(connection);
        if (status != SQLITE_OK) {
            m_connection.reset();
            return false;
        }
        sqlite3_busy_timeout(connection, kBusyTimeoutMs);
    }
    if (access == Access::Write && !m_hasTables) {
        m_hasTables = sqlite3_exec(m_connection.get(), kTables, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    return access == Access::Read || m_hasTables;
}

sqlite3_stmt* RegistryDatabase::Prepare(const char* sql) {
    // The key is the address of the text, not its characters, which is why `sql` has to be a
    // literal. A statement that fails to prepare stays null here and is tried again next time, for
    // instance once a write has made the tables.
    auto& cached = m_statements[sql];
    if (sqlite3_stmt* made = nullptr; !cached) {
        sqlite3_prepare_v2(m_connection.get(), sql, -1, &made, nullptr);
        cached.reset(made);
    }
    return cached.get();
}

bool RegistryDatabase::Run(Access access, const char* sql, std::initializer_list<Argument> arguments,
                           const std::function<void(const Row&)>& onRow) {
    const std::scoped_lock lock(m_mutex);
    // Resetting on every way out frees the statement's locks and readies it for new arguments. It
    // is declared after `lock`, so the reset happens before the mutex is released. `onRow` must
    // not run the same `sql`, as it would get this very statement in mid-step.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> running(Connect(access) ? Prepare(sql) : nullptr,
                                                                        sqlite3_reset);
    if (!running) return false;

    // SQLite counts parameters from 1. The type held by the variant picks the overload of Bind.
    for (int index = 1; const Argument& argument : arguments) {
        if (std::visit([&](auto value) { return Bind(running.get(), index++, value); }, argument) != SQLITE_OK)
            return false;
    }
    int status = SQLITE_OK;
    while ((status = sqlite3_step(running.get())) == SQLITE_ROW) onRow(Row(running.get()));
    return status == SQLITE_DONE;
}

}  // namespace vemo

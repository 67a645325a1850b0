// The process's connection to the registry file.
#pragma once

#include <sys/types.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <variant>

#include "platform/text/text.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vemo {

class RegistryDatabase {
public:
    enum class Access { Read, Write };
    using Argument = std::variant<StringView, std::span<const BYTE>, DWORD>;

    /// One row of an answer, valid during the call that receives it.
    class Row {
    public:
        explicit Row(sqlite3_stmt* statement) noexcept : m_statement(statement) {}
        String Text(int column) const;
        std::span<const BYTE> Bytes(int column) const;
        DWORD Number(int column) const noexcept;

    private:
        sqlite3_stmt* m_statement;
    };

    static RegistryDatabase& Instance();

    /// Runs one statement; `sql` must be a literal. False on failure, and for reading when there is no file yet.
    bool Run(Access access, const char* sql, std::initializer_list<Argument> arguments = {},
             const std::function<void(const Row&)>& onRow = nullptr);

    bool InTransaction() const noexcept;
    /// Ends the open transaction, if there is one, without its changes.
    void Rollback() noexcept;

    /// Held across the statements of a transaction.
    std::recursive_mutex& Mutex() noexcept { return m_mutex; }

private:
    struct Closer {
        void operator()(sqlite3* connection) const noexcept;
        void operator()(sqlite3_stmt* statement) const noexcept;
    };

    bool Connect(Access access);
    sqlite3_stmt* Prepare(const char* sql);

    std::recursive_mutex m_mutex;
    std::string m_home;
    pid_t m_process = 0;
    bool m_hasTables = false;
    std::unique_ptr<sqlite3, Closer> m_connection;
    std::map<const char*, std::unique_ptr<sqlite3_stmt, Closer>> m_statements;
};

}  // namespace vemo

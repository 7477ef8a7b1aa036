#pragma once
// A small RAII layer over the SQLite C API: one open database file, prepared
// statements with bound values, and a transaction guard. Query texts are fixed
// in the code; every value reaches SQL through a bound parameter.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

// Any failure of the database: a file that cannot be opened, a foreign file,
// a statement that fails, a row that is not there. what() is the message a
// user may read (for a failed statement, SQLite's own); the statement, when
// there is one, is kept apart for a developer.
class db_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    db_error(const std::string& message, std::string statement)
        : std::runtime_error(message), statement_(std::move(statement)) {}
    const std::string& statement() const { return statement_; }

private:
    std::string statement_;
};

// A data file that cannot be used, and why: missing, unreadable or not this
// program's database (unusable), marked read-only (write_protected), found
// damaged by SQLite's own check or no database file at all (damaged), or held
// locked by another program past the busy timeout (in_use).
class db_open_error : public db_error {
public:
    enum class reason { unusable, write_protected, damaged, in_use };
    db_open_error(reason why, const std::string& what) : db_error(what), why_(why) {}
    reason why() const { return why_; }

private:
    reason why_;
};

// A row holding a value that its reader refuses: a real number that no whole
// number type can hold, or a value the program would never have written. The
// row is damaged; nothing of it is used.
class bad_row_error : public db_error {
public:
    using db_error::db_error;
};

// An existing database file, open for reading and writing. The file is never
// created: a missing file, or one that cannot be written, fails.
class sqlite_db {
public:
    // How long a statement waits for a lock held by another connection.
    static constexpr int busy_timeout_ms = 2000;

    explicit sqlite_db(const std::string& path);
    ~sqlite_db();
    sqlite_db(const sqlite_db&) = delete;
    sqlite_db& operator=(const sqlite_db&) = delete;
    sqlite_db(sqlite_db&& other) noexcept;
    sqlite_db& operator=(sqlite_db&& other) noexcept;

    sqlite3* handle() const { return db_; }
    // Runs a fixed statement text that takes no values (BEGIN, COMMIT, ...).
    void exec(const char* sql);
    // The message of the connection's last error.
    std::string last_error() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    // Runs SQLite's quick check of the whole file, which only reads it;
    // throws db_open_error (damaged) when the file fails it, and when it is
    // no database file at all (empty, or some other kind of file).
    void quick_check();
    // True when the file this connection has open is no longer the one under
    // its path: it was deleted, moved away, or another was put in its place.
    // SQLite refuses every write to such a file.
    bool has_moved() const;

private:
    sqlite3* db_ = nullptr;
};

// One prepared statement. Parameters are numbered from 1; columns from 0 and
// found by name without regard to letter case.
class sql_statement {
public:
    sql_statement(sqlite_db& db, const char* sql);
    ~sql_statement();
    sql_statement(const sql_statement&) = delete;
    sql_statement& operator=(const sql_statement&) = delete;

    sql_statement& bind(int index, std::int64_t value);
    sql_statement& bind(int index, std::int32_t value) { return bind(index, static_cast<std::int64_t>(value)); }
    sql_statement& bind(int index, std::int16_t value) { return bind(index, static_cast<std::int64_t>(value)); }
    sql_statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    sql_statement& bind(int index, double value);
    // A single-precision value is stored as the double of its shortest decimal
    // text (.343, not .342999994), which reads back as the same single.
    sql_statement& bind(int index, float value);
    sql_statement& bind(int index, std::string_view text);
    sql_statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    sql_statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }

    // Advances to the next row: true while a row is ready, false when done.
    bool step();
    // Runs a statement that returns no rows to its end.
    void run();
    // Back to the start, keeping the bound values.
    void reset();

    int column_count() const;
    std::string column_name(int col) const;
    // The position of a result column, its name compared without regard to
    // letter case; throws db_error when the result has no such column.
    int column(std::string_view name) const;

    bool is_null(int col) const;
    // A number column. A value that is no number (text, NULL, a blob) throws
    // bad_row_error: the row is damaged, and the value is not taken for 0. A
    // real number in a whole-number column reads rounded; one beyond the
    // 64-bit range (or not a number) throws bad_row_error too.
    std::int64_t get_int(int col) const;
    double get_double(int col) const;
    std::string get_text(int col) const;     // NULL reads ""

    std::int64_t get_int(std::string_view name) const { return get_int(column(name)); }
    double get_double(std::string_view name) const { return get_double(column(name)); }
    std::string get_text(std::string_view name) const { return get_text(column(name)); }
    bool is_null(std::string_view name) const { return is_null(column(name)); }

private:
    // Throws bad_row_error unless the column holds a whole or real number.
    void expect_number(int col) const;

    sqlite_db& db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
};

// Reads run together: each sees the file as the first of them found it, so
// that no other program's change falls between them, and they start from the
// file as it is now, as a write transaction does. Made while a transaction is
// open, it is a part of that one.
class sql_read {
public:
    explicit sql_read(sqlite_db& db);
    ~sql_read();
    sql_read(const sql_read&) = delete;
    sql_read& operator=(const sql_read&) = delete;

private:
    sqlite_db& db_;
    bool own_ = false;
};

// Opens a write transaction; the destructor rolls it back unless commit() ran.
// Made while another transaction is open, it is a part of that one (a
// savepoint): its commit keeps its changes for the outer commit, its rollback
// undoes only them.
class sql_transaction {
public:
    explicit sql_transaction(sqlite_db& db);
    ~sql_transaction();
    sql_transaction(const sql_transaction&) = delete;
    sql_transaction& operator=(const sql_transaction&) = delete;
    void commit();

private:
    sqlite_db& db_;
    bool nested_ = false;
    bool done_ = false;
};

// True when two ASCII names are equal without regard to letter case.
bool ascii_iequal(std::string_view a, std::string_view b);

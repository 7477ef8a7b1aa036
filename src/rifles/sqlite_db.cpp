#include "rifles/sqlite_db.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// ---- sqlite_db ------------------------------------------------------------

namespace {
// False when the file's mode gives no one the right to write it.
bool mode_allows_writing(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;  // not a plain path: SQLite has judged
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The message of a failed statement. SQLite says "attempt to write a readonly
// database" when the file was moved or deleted under it, which would send the
// user looking at the file's mode.
std::string failure_message(sqlite3* db) {
    if (sqlite3_extended_errcode(db) == SQLITE_READONLY_DBMOVED)
        return "the database file was moved or deleted while the program was running";
    return sqlite3_errmsg(db);
}

// True when the file begins with the 16 bytes every SQLite database begins with.
bool has_sqlite_header(const char* path) {
    if (!path || !*path) return false;
    std::ifstream f(path, std::ios::binary);
    char head[16] = {};
    return f.read(head, sizeof head) && std::memcmp(head, "SQLite format 3", sizeof head) == 0;
}
}  // namespace

sqlite_db::sqlite_db(const std::string& path) {
    // No SQLITE_OPEN_CREATE: a missing file is an error, never a new database.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw db_error("cannot open " + path + ": " + msg);
    }
    // SQLite quietly falls back to read-only for a write-protected file, and
    // root may write to a file whose mode allows nobody to; the program writes
    // rows at once, so such a file is no use to it.
    if (sqlite3_db_readonly(db, "main") == 1 || !mode_allows_writing(path)) {
        sqlite3_close(db);
        throw db_open_error(db_open_error::reason::write_protected, "cannot open " + path + " for writing");
    }
    sqlite3_extended_result_codes(db, 1);
    // A brief lock by another program (a backup, a second copy of this one)
    // is waited out; a longer one fails the statement.
    sqlite3_busy_timeout(db, busy_timeout_ms);
    db_ = db;
}

sqlite_db::~sqlite_db() {
    if (db_) sqlite3_close_v2(db_);
}

sqlite_db::sqlite_db(sqlite_db&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

sqlite_db& sqlite_db::operator=(sqlite_db&& other) noexcept {
    if (this != &other) {
        if (db_) sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

void sqlite_db::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err && sqlite3_extended_errcode(db_) != SQLITE_READONLY_DBMOVED ? err : last_error();
        sqlite3_free(err);
        throw db_error(msg, sql);
    }
}

std::string sqlite_db::last_error() const {
    return db_ ? failure_message(db_) : "no database";
}

int sqlite_db::changes() const {
    return sqlite3_changes(db_);
}

bool sqlite_db::has_moved() const {
    int moved = 0;
    if (!db_ || sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return false;
    return moved != 0;
}

void sqlite_db::quick_check() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    std::string found;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) break;
        const unsigned char* t = sqlite3_column_text(st, 0);
        const std::string line = t ? reinterpret_cast<const char*>(t) : "";
        if (line != "ok" && found.empty()) found = line;
    }
    const std::string msg = last_error();
    sqlite3_finalize(st);
    // A file that starts as an SQLite database but whose header SQLite
    // refuses is damaged too. So is a data file without the header's first
    // words: an empty file (which SQLite would take for a new, empty
    // database) or some other kind of file in its place.
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) found = msg;
    if (found.empty() && !has_sqlite_header(sqlite3_db_filename(db_, "main"))) found = "not a database";
    if (!found.empty()) throw db_open_error(db_open_error::reason::damaged, "the data file is damaged: " + found);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw db_open_error(db_open_error::reason::in_use, msg);
    if (rc != SQLITE_DONE) throw db_error(msg, "PRAGMA quick_check");
}

// ---- sql_statement --------------------------------------------------------

sql_statement::sql_statement(sqlite_db& db, const char* sql) : db_(db), sql_(sql) {
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        std::string msg = db.last_error();
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw db_error(msg, sql_);
    }
}

sql_statement::~sql_statement() {
    sqlite3_finalize(stmt_);
}

namespace {
void check_bind(int rc, sqlite_db& db, const std::string& sql) {
    if (rc != SQLITE_OK) throw db_error(db.last_error(), sql);
}
}  // namespace

sql_statement& sql_statement::bind(int index, std::int64_t value) {
    check_bind(sqlite3_bind_int64(stmt_, index, value), db_, sql_);
    return *this;
}

sql_statement& sql_statement::bind(int index, double value) {
    check_bind(sqlite3_bind_double(stmt_, index, value), db_, sql_);
    return *this;
}

sql_statement& sql_statement::bind(int index, float value) {
    double d = value;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    if (res.ec == std::errc()) {
        double parsed = 0;
        auto back = std::from_chars(buf, res.ptr, parsed);
        // Keep the decimal form only when it reads back as the same single.
        if (back.ec == std::errc() && static_cast<float>(parsed) == value) d = parsed;
    }
    return bind(index, d);
}

sql_statement& sql_statement::bind(int index, std::string_view text) {
    check_bind(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8),
               db_, sql_);
    return *this;
}

bool sql_statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    std::string msg = db_.last_error();
    sqlite3_reset(stmt_);
    throw db_error(msg, sql_);
}

void sql_statement::run() {
    while (step()) {
    }
}

void sql_statement::reset() {
    sqlite3_reset(stmt_);
}

int sql_statement::column_count() const {
    return sqlite3_column_count(stmt_);
}

std::string sql_statement::column_name(int col) const {
    const char* n = sqlite3_column_name(stmt_, col);
    return n ? n : "";
}

int sql_statement::column(std::string_view name) const {
    const int n = column_count();
    for (int i = 0; i < n; ++i) {
        const char* c = sqlite3_column_name(stmt_, i);
        if (c && ascii_iequal(c, name)) return i;
    }
    throw db_error("no column " + std::string(name), sql_);
}

bool sql_statement::is_null(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

void sql_statement::expect_number(int col) const {
    const int type = sqlite3_column_type(stmt_, col);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        throw bad_row_error("no number in column " + column_name(col), sql_);
}

std::int64_t sql_statement::get_int(int col) const {
    expect_number(col);
    // A whole number stored as a real (written from a double) reads rounded,
    // not cut: 48.9999999 is 49.
    if (sqlite3_column_type(stmt_, col) == SQLITE_FLOAT) {
        const double d = sqlite3_column_double(stmt_, col);
        const double r = d < 0 ? d - 0.5 : d + 0.5;
        // 2^63 is the first double beyond the range; a NaN fails both tests.
        if (!(r > -9223372036854775808.0 && r < 9223372036854775808.0))
            throw bad_row_error("no whole number in column " + column_name(col), sql_);
        return static_cast<std::int64_t>(r);
    }
    return sqlite3_column_int64(stmt_, col);
}

double sql_statement::get_double(int col) const {
    expect_number(col);
    return sqlite3_column_double(stmt_, col);
}

std::string sql_statement::get_text(int col) const {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    if (!t) return {};
    return std::string(reinterpret_cast<const char*>(t),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
}

// ---- sql_read ---------------------------------------------------------------

sql_read::sql_read(sqlite_db& db) : db_(db), own_(sqlite3_get_autocommit(db.handle()) != 0) {
    if (!own_) return;
    // From the file as it is now, as a change starts (below).
    sqlite3_db_release_memory(db_.handle());
    db_.exec("BEGIN");
}

sql_read::~sql_read() {
    // Ending a transaction that has only read cannot fail in a way that
    // matters: nothing was written.
    if (own_) sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr);
}

// ---- sql_transaction ------------------------------------------------------

sql_transaction::sql_transaction(sqlite_db& db)
    : db_(db), nested_(sqlite3_get_autocommit(db.handle()) == 0) {
    // A change starts from the file as it is now. SQLite keeps the pages it
    // read while the file's change counter stays the same; a file put in the
    // place of this one (a copy of it changed as often, say) could carry the
    // same counter, and the change would be checked against, and written
    // from, pages of the file that is gone.
    if (!nested_) sqlite3_db_release_memory(db_.handle());
    db_.exec(nested_ ? "SAVEPOINT inner_change" : "BEGIN IMMEDIATE");
}

sql_transaction::~sql_transaction() {
    if (!done_) {
        // Nothing useful can be done about a failed rollback in a destructor;
        // SQLite ends the transaction when the connection closes in any case.
        sqlite3_exec(db_.handle(), nested_ ? "ROLLBACK TO inner_change; RELEASE inner_change" : "ROLLBACK", nullptr,
                     nullptr, nullptr);
    }
}

void sql_transaction::commit() {
    db_.exec(nested_ ? "RELEASE inner_change" : "COMMIT");
    done_ = true;
}

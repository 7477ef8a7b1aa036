#pragma once
// A private copy of the built "velko.mdb" for one test, removed afterwards,
// and a direct connection for looking behind the store's back.

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

// A fresh, unique, not yet existing path in the temporary folder.
inline std::filesystem::path unique_temp_path(const std::string& suffix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velko-test-XXXXXX").string();
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    std::filesystem::remove(tmpl);
    return tmpl + suffix;
}

// The whole content of a file, to tell whether anything wrote to it.
inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A copy of the built database; the file goes when the object does.
class temp_db {
public:
    temp_db() : path_(unique_temp_path(".mdb")) {
        std::filesystem::copy_file(VELKO_DB_PATH, path_);
    }
    ~temp_db() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
        std::filesystem::remove(path_.string() + "-journal", ec);
    }
    temp_db(const temp_db&) = delete;
    temp_db& operator=(const temp_db&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// A second, independent connection to a database file.
class raw_db {
public:
    explicit raw_db(const std::string& path, bool create = false) {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
    }
    ~raw_db() { sqlite3_close(db_); }
    raw_db(const raw_db&) = delete;
    raw_db& operator=(const raw_db&) = delete;

    // Runs fixed test SQL; throws on failure.
    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(sql + ": " + msg);
        }
    }
    // The first column of the first row as text ("" when there is none).
    std::string text(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        std::string out;
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    }
    long long number(const std::string& sql) { return std::atoll(text(sql).c_str()); }
    sqlite3* handle() const { return db_; }
    // Makes every insert, update and delete of a table fail, as on a file
    // that cannot be written, while reads still work.
    void fail_writes(const std::string& table) {
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            exec(std::string("CREATE TRIGGER refuse_") + op + "_" + table + " BEFORE " + op + " ON " + table +
                 " BEGIN SELECT RAISE(ABORT, 'write refused for the test'); END");
    }
    // Undoes fail_writes.
    void allow_writes(const std::string& table) {
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            exec(std::string("DROP TRIGGER refuse_") + op + "_" + table);
    }

private:
    sqlite3* db_ = nullptr;
};

// A second program holding a lock on a database file from its own thread:
// "IMMEDIATE" keeps others from writing, "EXCLUSIVE" from reading too. The
// lock is taken when the constructor returns and let go after `hold`, or when
// the object goes.
class held_lock {
public:
    explicit held_lock(const std::string& path, const char* kind = "IMMEDIATE",
                       std::optional<std::chrono::milliseconds> hold = std::nullopt) {
        std::promise<void> taken;
        auto ready = taken.get_future();
        thread_ = std::thread([this, path, kind, hold, taken = std::move(taken)]() mutable {
            std::optional<raw_db> db;
            try {
                db.emplace(path);
                db->exec(std::string("BEGIN ") + kind);
            } catch (...) {
                taken.set_exception(std::current_exception());
                return;
            }
            taken.set_value();
            std::unique_lock<std::mutex> lock(mutex_);
            if (hold)
                released_.wait_for(lock, *hold, [this] { return release_; });
            else
                released_.wait(lock, [this] { return release_; });
            sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        });
        try {
            ready.get();
        } catch (...) {
            thread_.join();
            throw;
        }
    }
    ~held_lock() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        thread_.join();
    }
    held_lock(const held_lock&) = delete;
    held_lock& operator=(const held_lock&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::thread thread_;
};

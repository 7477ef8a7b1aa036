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

// True when another program could write to the file at once: no connection
// holds a transaction open on it.
inline bool writable_now(const std::string& path) {
    try {
        raw_db(path).exec("BEGIN IMMEDIATE; COMMIT");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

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

// A store grown large, through a direct connection, in one transaction each:
// `count` added cartridges of one maker in one chamber, their texts chosen so
// that letter case, accents, two- and three-digit weights and lines that are
// equal (or equal but for letter case) all come up. Returns the first key.
inline long long add_generated_cartridges(raw_db& db, int chamb_ID, const std::string& maker, int count) {
    const long long first = db.number("SELECT COALESCE(MAX(cart_ID), 0) + 1 FROM cartridge");
    db.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(count) +
            ") INSERT INTO cartridge (cart_ID, chamb_ID, manufacturer, Type, bullet, Weight, bc, mv, added) "
            "SELECT " + std::to_string(first) + " + i, " + std::to_string(chamb_ID) + ", '" + maker + "', "
            "CASE i % 9 WHEN 0 THEN 'Super-X' WHEN 1 THEN 'super-x' WHEN 2 THEN 'SUPER-X' WHEN 3 THEN '\xc3\x89lan' "
            "WHEN 4 THEN '\xc3\xa9lan' WHEN 5 THEN 'Elan' WHEN 6 THEN 'Match' WHEN 7 THEN '\xce\xa9mega' "
            "ELSE '\xcf\x89mega' END, "
            "CASE (i / 9) % 4 WHEN 0 THEN 'Tip ' || (i * 7919 % 50) WHEN 1 THEN 'tip ' || (i * 7919 % 50) "
            "WHEN 2 THEN 'Hollow Point' ELSE 'hollow point' END, "
            "25 + (i * 37) % 100, 0.3, 3000, 1 FROM n");
    return first;
}

// `count` readings of one rifle, over the cartridges first .. first + carts - 1.
inline void add_generated_readings(raw_db& db, int gun_ID, long long first, int carts, int count) {
    db.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(count) +
            ") INSERT INTO chrono (gun_ID, cart_ID, mv, Date) SELECT " + std::to_string(gun_ID) + ", " +
            std::to_string(first) + " + i % " + std::to_string(carts) + ", 2900 + i % 200, '2024-01-02' FROM n");
}

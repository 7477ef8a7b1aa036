#pragma once
// Rows of the file written, read and deleted behind the store's back, as
// another program on the same file would: rifles under a key of the test's
// choosing, and a rifle's chronograph rows.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rifles/store.h"
#include "temp_db.h"

namespace stored_readings_detail {
inline std::vector<chrono_row> select(const std::string& path, const std::string& where) {
    raw_db raw(path);
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT gun_ID, cart_ID, mv, Date FROM chrono WHERE " + where + " ORDER BY rowid";
    if (sqlite3_prepare_v2(raw.handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(raw.handle()));
    std::vector<chrono_row> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        chrono_row c;
        c.gun_ID = sqlite3_column_int(st, 0);
        c.cart_ID = sqlite3_column_int(st, 1);
        c.mv = sqlite3_column_double(st, 2);
        const unsigned char* date = sqlite3_column_text(st, 3);
        c.Date = parse_iso_date(date ? reinterpret_cast<const char*>(date) : "")
                     .value_or(std::chrono::year_month_day{});
        out.push_back(c);
    }
    sqlite3_finalize(st);
    return out;
}
}  // namespace stored_readings_detail

// Adds a rifle row under its own key, whatever keys the file holds.
inline void put_rifle(const std::string& path, const rifle_row& r) {
    raw_db raw(path);
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "INSERT INTO rifle (Name, gun_ID, chamb_id, cart_ID, scope, temp, bp, Z_yards, z_date, theta, num_shots, "
        "sigma) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
    if (sqlite3_prepare_v2(raw.handle(), sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(raw.handle()));
    const std::string date = iso_date(r.z_date);
    sqlite3_bind_text(st, 1, r.Name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, r.gun_ID);
    sqlite3_bind_int(st, 3, r.chamb_id);
    sqlite3_bind_int(st, 4, r.cart_ID);
    sqlite3_bind_double(st, 5, widen_single(r.scope));  // as the store writes a single
    sqlite3_bind_double(st, 6, r.temp);
    sqlite3_bind_double(st, 7, r.bp);
    sqlite3_bind_double(st, 8, r.Z_yards);
    sqlite3_bind_text(st, 9, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 10, r.theta);
    sqlite3_bind_int(st, 11, r.num_shots);
    sqlite3_bind_int(st, 12, r.sigma);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("put rifle: ") + sqlite3_errmsg(raw.handle()));
}

// A rifle's chrono rows in the order they were added.
inline std::vector<chrono_row> chrono_rows(const std::string& path, std::int32_t gun_ID) {
    return stored_readings_detail::select(path, "gun_ID = " + std::to_string(gun_ID));
}

// The first chrono row of a rifle and a cartridge, if any.
inline std::optional<chrono_row> find_chrono(const std::string& path, std::int32_t gun_ID, std::int32_t cart_ID) {
    const std::vector<chrono_row> rows = stored_readings_detail::select(
        path, "gun_ID = " + std::to_string(gun_ID) + " AND cart_ID = " + std::to_string(cart_ID));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Deletes a rifle's chrono rows.
inline void delete_chrono_rows(const std::string& path, std::int32_t gun_ID) {
    raw_db(path).exec("DELETE FROM chrono WHERE gun_ID = " + std::to_string(gun_ID));
}

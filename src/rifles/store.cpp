/*
 * Reads and writes the rifle, chamber, cartridge and chrono tables of the data file, refusing any
 * row whose values cannot be read or fall out of range (bad_row_error). Every read row can carry a
 * row_copy: the quoted text of all its stored columns plus a name. Each change opens a
 * store_transaction and, before writing, compares the holder's copies with the rows as they are
 * now (require_copy, require_reading). A mismatch throws row_changed_error, so a change made by
 * another copy of the program is never written over. Texts compare by a small case fold, and dates
 * are held as yyyy-mm-dd text.
 */
#include "rifles/store.h"

#include "common/numtext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

namespace chr = std::chrono;

// ---- texts without regard to letter case -----------------------------------

namespace {

// Decodes one UTF-8 sequence at s[i], advancing i. A byte that does not start
// a well-formed sequence stands for itself, so any text compares.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    // A lead byte tells the sequence length; cont(k) checks that the byte k places on exists and
    // is a continuation byte (10xxxxxx), and byte(k) takes its six payload bits.
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    // Two bytes, lead C2..DF (C0 and C1 would only give overlong forms). For C3 A9: (0x03 << 6) |
    // 0x29 = 0xE9.
    if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
        const char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | byte(1);
        i += 2;
        return c;
    }
    // Three bytes: four bits from the lead and six from each continuation byte.
    if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
        const char32_t c = (static_cast<char32_t>(b0 & 0x0F) << 12) | (byte(1) << 6) | byte(2);
        i += 3;
        return c;
    }
    // Four bytes, lead F0..F4: three bits from the lead and eighteen from the rest.
    if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        const char32_t c = (static_cast<char32_t>(b0 & 0x07) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
        i += 4;
        return c;
    }
    // A stray or cut-off byte moves on by one and stands as its own value, so a lone 0x80 compares
    // as code point 0x80 and nothing is skipped.
    ++i;
    return b0;
}

// The lower-case form of a letter of the scripts a rifle or maker name is
// likely to use; other characters are themselves.
char32_t fold(char32_t c) {
    // ASCII capitals sit 32 below their small letters.
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // Latin-1 capitals C0..DE sit 32 below their small letters; D7 is no letter and stays, so 0xC9
    // folds to 0xE9.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;           // Latin-1
    if (c == 0x178) return 0xFF;                                        // Y diaeresis
    if (c == 0x130) return 'i';                                         // I with dot
    // In these runs each capital is even and its small letter follows it, so setting the low bit
    // folds: 0x100 to 0x101, and 0x101 stays.
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;                                                   // pairs: even upper
    // In these runs the capital is odd and its small letter is the next even value: 0x139 to
    // 0x13A; even values are already small.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;                                     // pairs: odd upper
    // Greek capitals sit 32 below their small letters; 0x3A2 has no character, so it is left as it
    // is.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;          // Greek
    if (c == 0x386) return 0x3AC;
    // 0x388..0x38A fold to 0x3AD..0x3AF.
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    // 0x38E to 0x3CD and 0x38F to 0x3CE.
    if (c == 0x38E || c == 0x38F) return c + 63;
    // Final sigma folds to the plain small sigma, so a word ending in either form compares equal.
    if (c == 0x3C2) return 0x3C3;                                       // final sigma
    if (c >= 0x410 && c <= 0x42F) return c + 32;                        // Cyrillic
    // 0x400..0x40F fold 80 up, to 0x450..0x45F.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// -1, 0 or 1 as a is before, equal to or after b without regard to case.
int compare_folded(std::string_view a, std::string_view b) {
    // Walks both texts a code point at a time, each index moving by its own sequence length, and
    // folds both before comparing; the first difference decides.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = fold(next_code_point(a, i));
        const char32_t y = fold(next_code_point(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    // When one text runs out first it is a prefix of the other and sorts before it: "Rem" against
    // "REMINGTON" returns -1.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

bool text_equal_ignoring_case(std::string_view a, std::string_view b) {
    return compare_folded(a, b) == 0;
}

// Texts equal by the fold are ordered by their bytes, so "ABC" comes before "abc" and two
// different texts never tie; a sort by this order is the same every run.
bool text_less_ignoring_case(std::string_view a, std::string_view b) {
    const int c = compare_folded(a, b);
    return c != 0 ? c < 0 : a < b;
}

// ---- dates -----------------------------------------------------------------

std::string iso_date(chr::year_month_day d) {
    // Sixteen bytes hold the ten-character form and its terminator; the fields are zero-padded to
    // four, two and two digits.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return buf;
}

std::optional<chr::year_month_day> parse_iso_date(std::string_view text) {
    // The date must take the first ten characters, dashes at 4 and 7; any text after it must start
    // with a space or 'T', so a time part is allowed and ignored.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (text.size() > 10 && text[10] != ' ' && text[10] != 'T') return std::nullopt;
    // A field is good only when from_chars uses every one of its characters, so "2x" or a
    // one-digit field followed by a dash fails.
    auto num = [&](std::size_t from, std::size_t len, int& out) {
        const char* first = text.data() + from;
        auto r = std::from_chars(first, first + len, out);
        return r.ec == std::errc() && r.ptr == first + len;
    };
    int y = 0, m = 0, d = 0;
    if (!num(0, 4, y) || !num(5, 2, m) || !num(8, 2, d)) return std::nullopt;
    const chr::year_month_day ymd{chr::year{y}, chr::month{static_cast<unsigned>(m)},
                                  chr::day{static_cast<unsigned>(d)}};
    // ok() refuses a day the month lacks, such as day 30 of month 2, and a month above 12.
    if (!ymd.ok()) return std::nullopt;
    return ymd;
}

// ---- reading rows ----------------------------------------------------------

namespace {

// A key or count wider than 32 bits cannot stand in the row struct, so the whole row is refused
// rather than cut.
std::int32_t as_int32(std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw bad_row_error("value out of range: " + std::to_string(v));
    return static_cast<std::int32_t>(v);
}

std::int16_t as_int16(std::int64_t v) {
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        throw bad_row_error("value out of range: " + std::to_string(v));
    return static_cast<std::int16_t>(v);
}

// A single-precision column. A finite value beyond the single range has no
// single to stand for it (converting it is undefined), so the row is refused.
float as_single(double v) {
    // NaN and infinities fail isfinite and are passed on unchanged; only a finite value beyond
    // float's largest is refused.
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        throw bad_row_error("value out of range: " + plain_double(v));
    return static_cast<float>(v);
}

// A missing date reads "" from get_text and fails the parse like any malformed text.
chr::year_month_day read_date(const sql_statement& st, std::string_view column) {
    const std::string text = st.get_text(column);
    auto d = parse_iso_date(text);
    if (!d) throw bad_row_error("not a date in column " + std::string(column) + ": \"" + text + "\"");
    return *d;
}

// Every column of a row as SQLite quotes its stored value, in one text: two
// reads of a row give the same text exactly when it holds the same values.
const std::string rifle_values =
    "quote(Name) || ',' || quote(gun_ID) || ',' || quote(chamb_id) || ',' || quote(cart_ID) || ',' || "
    "quote(scope) || ',' || quote(temp) || ',' || quote(bp) || ',' || quote(Z_yards) || ',' || "
    "quote(z_date) || ',' || quote(theta) || ',' || quote(num_shots) || ',' || quote(sigma)";
// quote() writes a text 'like this', a whole number bare and a real with its point, so a value
// changed only in its stored type changes the joined text too.
const std::string cartridge_values =
    "quote(cart_ID) || ',' || quote(chamb_ID) || ',' || quote(manufacturer) || ',' || quote(Type) || ',' || "
    "quote(bullet) || ',' || quote(Weight) || ',' || quote(bc) || ',' || quote(mv) || ',' || quote(added)";

// The trailing space lets a caller append its WHERE clause; row_values rides along with the row so
// the copy kept is the row read.
const std::string rifle_columns =
    "SELECT Name, gun_ID, chamb_id, cart_ID, scope, temp, bp, Z_yards, z_date, theta, num_shots, sigma, " +
    rifle_values + " AS row_values FROM rifle ";

// Only types and widths are checked here; ranges are left to check_rifle_values. Any bad_row_error
// from one column refuses the whole row.
rifle_row read_rifle(const sql_statement& st) {
    rifle_row r;
    r.Name = st.get_text("Name");
    r.gun_ID = as_int32(st.get_int("gun_ID"));
    r.chamb_id = as_int32(st.get_int("chamb_id"));
    r.cart_ID = as_int32(st.get_int("cart_ID"));
    r.scope = as_single(st.get_double("scope"));
    r.temp = st.get_double("temp");
    r.bp = st.get_double("bp");
    r.Z_yards = st.get_double("Z_yards");
    r.z_date = read_date(st, "z_date");
    r.theta = st.get_double("theta");
    r.num_shots = as_int16(st.get_int("num_shots"));
    r.sigma = as_int16(st.get_int("sigma"));
    return r;
}

const std::string cartridge_columns =
    "SELECT cart_ID, chamb_ID, manufacturer, Type, bullet, Weight, bc, mv, added, " + cartridge_values +
    " AS row_values FROM cartridge ";

// added is true for any nonzero stored value.
cartridge_row read_cartridge(const sql_statement& st) {
    cartridge_row c;
    c.cart_ID = as_int32(st.get_int("cart_ID"));
    c.chamb_ID = as_int32(st.get_int("chamb_ID"));
    c.manufacturer = st.get_text("manufacturer");
    c.Type = st.get_text("Type");
    c.bullet = st.get_text("bullet");
    c.Weight = as_int32(st.get_int("Weight"));
    c.bc = as_single(st.get_double("bc"));
    c.mv = as_int32(st.get_int("mv"));
    c.added = st.get_int("added") != 0;
    return c;
}

// What identifies a damaged cartridge row: its key, texts and weight (0 when
// that cannot be read), marked damaged.
cartridge_row identify_damaged_cartridge(const sql_statement& st) {
    // cart_ID must still read: if it cannot, the bad_row_error leaves this function too. A Weight
    // that cannot be read stays 0, which cartridge_name takes as an unknown weight.
    cartridge_row c;
    c.damaged = true;
    c.cart_ID = as_int32(st.get_int("cart_ID"));
    c.manufacturer = st.get_text("manufacturer");
    c.Type = st.get_text("Type");
    c.bullet = st.get_text("bullet");
    try {
        c.Weight = as_int32(st.get_int("Weight"));
    } catch (const bad_row_error&) {
    }
    return c;
}

// A row of a cartridge list: whole and sound, or else marked damaged with
// what identifies it.
cartridge_row read_listed_cartridge(const sql_statement& st) {
    // A row that throws bad_row_error, in reading or in the value check, is not dropped from the
    // list: it comes back marked damaged so it can still be shown and named.
    try {
        cartridge_row c = read_cartridge(st);
        check_cartridge_values(c);
        return c;
    } catch (const bad_row_error&) {
    }
    return identify_damaged_cartridge(st);
}

// mv is taken as stored; its range is checked by check_chrono_values.
chrono_row read_chrono(const sql_statement& st) {
    chrono_row c;
    c.gun_ID = as_int32(st.get_int("gun_ID"));
    c.cart_ID = as_int32(st.get_int("cart_ID"));
    c.mv = st.get_double("mv");
    c.Date = read_date(st, "Date");
    return c;
}

// Sorted here by the case fold rather than by SQL, so lists follow the same order as every other
// comparison in this file.
std::vector<std::string> sorted_texts(sql_statement& st) {
    std::vector<std::string> out;
    while (st.step()) out.push_back(st.get_text(0));
    std::sort(out.begin(), out.end(),
              [](const std::string& a, const std::string& b) { return text_less_ignoring_case(a, b); });
    return out;
}

// The stored values of the first rifle or cartridge row under a key, and
// its name (the rifle's Name; the cartridge's is not read), or nullopt when
// there is none.
struct stored_row {
    std::string values;
    std::string name;
};
// ORDER BY rowid LIMIT 1 picks the first of several rows sharing a key. The values text has the
// same shape as row_values, so it can be compared with a row_copy's values.
std::optional<stored_row> stored_values(sqlite_db& db, row_changed_error::kind k, std::int32_t key) {
    const bool rifle = k == row_changed_error::kind::rifle;
    const std::string sql =
        rifle ? "SELECT " + rifle_values + ", Name FROM rifle WHERE gun_ID = ?1 ORDER BY rowid LIMIT 1"
              : "SELECT " + cartridge_values + " FROM cartridge WHERE cart_ID = ?1 ORDER BY rowid LIMIT 1";
    sql_statement st(db, sql.c_str());
    st.bind(1, key);
    if (!st.step()) return std::nullopt;
    return stored_row{st.get_text(0), rifle ? st.get_text(1) : std::string()};
}

// The stored values of a rifle's first reading of a cartridge, or of its
// having none, in one text as above.
constexpr const char* no_reading = "none";
// A stored reading gives a comma-joined text of four quoted values, which can never equal "none";
// so this text also tells whether a reading exists.
std::string reading_values(sqlite_db& db, std::int32_t gun_ID, std::int32_t cart_ID) {
    sql_statement st(db,
                     "SELECT quote(gun_ID) || ',' || quote(cart_ID) || ',' || quote(mv) || ',' || quote(Date) "
                     "FROM chrono WHERE gun_ID = ?1 AND cart_ID = ?2 ORDER BY rowid LIMIT 1");
    st.bind(1, gun_ID).bind(2, cart_ID);
    return st.step() ? st.get_text(0) : std::string(no_reading);
}

// True when a rifle other than `except` has this name, compared without
// regard to letter case.
bool rifle_name_taken(sqlite_db& db, std::string_view name, std::optional<std::int32_t> except) {
    // Every name is read and compared here under the fold, not in SQL. With except set, the rifle
    // being renamed is left out, so keeping its own name passes.
    sql_statement st(db, except ? "SELECT Name FROM rifle WHERE gun_ID <> ?1" : "SELECT Name FROM rifle");
    if (except) st.bind(1, *except);
    while (st.step())
        if (text_equal_ignoring_case(st.get_text(0), name)) return true;
    return false;
}

// Refuses a rifle name that another rifle holds.
void refuse_taken_rifle_name(sqlite_db& db, std::string_view name, std::optional<std::int32_t> except) {
    if (rifle_name_taken(db, name, except))
        throw name_taken_error(name_taken_error::kind::rifle, "a rifle named " + std::string(name) + " exists");
}

// True when `maker` is new to the chamber but equals one of its makers
// without regard to letter case.
bool maker_differs_only_in_case(sqlite_db& db, std::int32_t chamb_ID, std::string_view maker) {
    // Makers {"Abc"}: "ABC" gives folded true and same false, so true; "Abc" gives same true, so
    // false; a maker new under the fold too gives false.
    sql_statement st(db, "SELECT DISTINCT manufacturer FROM cartridge WHERE chamb_ID = ?1");
    st.bind(1, chamb_ID);
    bool same = false, folded = false;
    while (st.step()) {
        const std::string m = st.get_text(0);
        if (m == maker)
            same = true;
        else if (text_equal_ignoring_case(m, maker))
            folded = true;
    }
    return folded && !same;
}

struct table_spec {
    const char* name;
    std::vector<const char*> columns;
};

// Checks that the file holds the four tables with their columns, names
// compared without regard to letter case, and Name first in rifle.
void check_schema(sqlite_db& db) {
    static const std::array<table_spec, 4> tables{{
        {"rifle",
         {"Name", "gun_ID", "chamb_id", "cart_ID", "scope", "temp", "bp", "Z_yards", "z_date", "theta",
          "num_shots", "sigma"}},
        {"chamber", {"chamb_ID", "chamber", "caliber"}},
        {"cartridge", {"cart_ID", "chamb_ID", "manufacturer", "Type", "bullet", "Weight", "bc", "mv", "added"}},
        {"chrono", {"gun_ID", "cart_ID", "mv", "Date"}},
    }};
    for (const auto& t : tables) {
        // The table is found whatever its letter case; its stored name is then used for
        // table_info.
        sql_statement find(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
        find.bind(1, t.name);
        if (!find.step()) throw db_error(std::string("the data file has no table ") + t.name);
        const std::string actual = find.get_text(0);

        // Ordered by cid, so have[0] is the table's first column.
        sql_statement cols(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
        cols.bind(1, actual);
        std::vector<std::string> have;
        while (cols.step()) have.push_back(cols.get_text(0));
        for (const char* want : t.columns) {
            const bool found = std::any_of(have.begin(), have.end(),
                                           [&](const std::string& h) { return ascii_iequal(h, want); });
            if (!found) throw db_error(std::string("table ") + t.name + " has no column " + want);
        }
        // have is not empty here: the loop above found every listed column in it.
        if (std::string_view(t.name) == "rifle" && !ascii_iequal(have.front(), "Name"))
            throw db_error("the first column of table rifle is not Name");
    }
}

}  // namespace

// ---- store -----------------------------------------------------------------

store::store(const std::string& path) : path_(path), db_(path) {
    // The quick check comes first, so a damaged file is reported as damaged rather than as one
    // lacking a table.
    db_.quick_check();
    check_schema(db_);
}

sqlite_db& store::db_for_change() {
    // The connection is swapped only between changes; inside an open transaction a swap would lose
    // what that transaction holds.
    if (open_transactions_ == 0) reopen_if_moved();
    return db_;
}

void store::reopen_if_moved() {
    if (!db_.has_moved()) return;
    // The file under the path is opened as at the start; until that works,
    // the old one stays open for reading.
    std::error_code ec;
    // A missing file is reported as unusable instead of letting sqlite_db's open fail with
    // SQLite's message.
    if (!std::filesystem::exists(path_, ec))
        throw db_open_error(db_open_error::reason::unusable, "the database file " + path_ + " is missing");
    // The new file is opened and checked in full before anything is replaced; if any step throws,
    // db_ still holds the old connection.
    sqlite_db again(path_);
    again.quick_check();
    check_schema(again);
    // Move assignment closes the old connection before taking the new one.
    db_ = std::move(again);
}

std::unique_ptr<store> store::open(const std::string& path) {
    return std::make_unique<store>(path);
}

// Cases: row gone and gone is fine, return; gone but a copy was read, row_changed_error; gone with
// an empty copy, return under refused_if_read, else row_gone_error. Row present: an empty copy
// accepts it, and a copy with other values throws row_changed_error.
void store::require_copy(row_changed_error::kind k, const char* what, std::int32_t key, const row_copy& as_read,
                         when_gone gone) {
    const bool rifle = k == row_changed_error::kind::rifle;
    const char* const table = rifle ? "rifle" : "cartridge";
    const std::optional<stored_row> now = stored_values(db_, k, key);
    if (!now) {
        if (gone == when_gone::fine) return;
        const std::string why = std::string(what) + ": no " + table + " with key " + std::to_string(key);
        // A row its holder has read is named, as one that another copy changed.
        if (!as_read.empty()) throw row_changed_error(k, key, as_read, why);
        if (gone == when_gone::refused_if_read) return;
        throw row_gone_error(why);
    }
    // An empty copy means the holder read no row, so any present row is accepted.
    if (as_read.empty() || as_read.values == now->values) return;
    throw row_changed_error(k, key, as_read,
                            std::string(what) + ": the " + table + " with key " + std::to_string(key) +
                                " is not the one its holder read");
}

void store::require_reading(const char* what, std::int32_t gun_ID, std::int32_t cart_ID, const row_copy& as_read) {
    // A copy of "none" requires that no reading exists yet; an empty copy checks nothing.
    if (as_read.empty() || reading_values(db_, gun_ID, cart_ID) == as_read.values) return;
    throw row_changed_error(row_changed_error::kind::reading, cart_ID, as_read,
                            std::string(what) + ": the reading of rifle " + std::to_string(gun_ID) +
                                " and cartridge " + std::to_string(cart_ID) + " is not the one its holder read");
}

store_transaction::store_transaction(store& s) : s_(s) {
    // The counter is raised only after BEGIN has worked; if it throws, the constructor fails and
    // no destructor runs to lower it.
    tx_.emplace(s.db_for_change());
    ++s_.open_transactions_;
}

store_transaction::~store_transaction() {
    if (done_) return;
    // Resetting tx_ rolls back the uncommitted change before the counter drops.
    tx_.reset();
    // Only the outermost transaction's end may swap the connection; errors are swallowed because a
    // destructor must not throw.
    if (--s_.open_transactions_ > 0) return;
    // A change SQLite refused because the file was moved or deleted after
    // the change began: the file under the path is opened again now, before
    // the failure is reported, when it can be; else the next change tries.
    try {
        s_.reopen_if_moved();
    } catch (...) {
    }
}

void store_transaction::commit() {
    // If COMMIT throws, done_ stays false and the destructor rolls back and lowers the counter.
    tx_->commit();
    done_ = true;
    --s_.open_transactions_;
}

// ---- rifles ----

std::vector<rifle_entry> store::rifles() {
    // Names are not checked here; only each key is narrowed to 32 bits.
    sql_statement st(db_, "SELECT gun_ID, Name FROM rifle ORDER BY gun_ID");
    std::vector<rifle_entry> out;
    while (st.step()) out.push_back({as_int32(st.get_int("gun_ID")), st.get_text("Name")});
    return out;
}

namespace {
// Refuses the rifle row a statement has stepped to (found or not) when a
// name is listed for its key and the row does not bear it.
void require_listed(const sql_statement& st, bool found, std::int32_t gun_ID,
                    std::optional<std::string_view> listed) {
    // With nothing listed, any row passes. A listed name must equal the row's Name byte for byte,
    // and a row that is missing also fails; the copy thrown carries the name with empty values.
    if (!listed || (found && st.get_text("Name") == *listed)) return;
    throw row_changed_error(row_changed_error::kind::rifle, gun_ID, row_copy{{}, std::string(*listed)},
                            "load rifle: the rifle with key " + std::to_string(gun_ID) + " is not the one listed");
}
}  // namespace

std::optional<rifle_row> store::load_rifle(std::int32_t gun_ID, std::optional<std::string_view> listed) {
    // With a name listed, the read runs in its own read transaction, started from the file as it
    // is now.
    std::optional<sql_read> fresh;
    if (listed) fresh.emplace(db_);
    sql_statement st(db_, (std::string(rifle_columns) + "WHERE gun_ID = ?1").c_str());
    st.bind(1, gun_ID);
    const bool found = st.step();
    require_listed(st, found, gun_ID, listed);
    if (!found) return std::nullopt;
    rifle_row r = read_rifle(st);
    // The kept copy is what later saves and deletes of this rifle hand to require_copy.
    r.stored = {st.get_text("row_values"), st.get_text("Name")};
    return r;
}

std::optional<row_copy> store::rifle_copy(std::int32_t gun_ID, std::optional<std::string_view> listed) {
    std::optional<sql_read> fresh;
    if (listed) fresh.emplace(db_);
    sql_statement st(db_, ("SELECT Name, " + rifle_values + " FROM rifle WHERE gun_ID = ?1").c_str());
    st.bind(1, gun_ID);
    const bool found = st.step();
    require_listed(st, found, gun_ID, listed);
    if (!found) return std::nullopt;
    // Column 1 is the values text and column 0 the Name.
    return row_copy{st.get_text(1), st.get_text(0)};
}

bool store::rifle_name_exists(std::string_view name) {
    return rifle_name_taken(db_, name, std::nullopt);
}

std::int32_t store::highest_rifle_id() {
    // MAX over an empty table is NULL, so COALESCE gives 0 when both tables are empty. Keys still
    // used by readings count, even when their rifle is gone.
    sql_statement st(db_,
                     "SELECT COALESCE(MAX(k), 0) FROM (SELECT MAX(gun_ID) AS k FROM rifle "
                     "UNION ALL SELECT MAX(gun_ID) FROM chrono)");
    st.step();
    return as_int32(st.get_int(0));
}

row_copy store::insert_rifle(const rifle_row& r, const row_copy& cartridge) {
    // Called from insert_new_rifle this is nested and runs as a savepoint of that transaction.
    store_transaction tx(*this);
    require_copy(row_changed_error::kind::cartridge, "insert rifle", r.cart_ID, cartridge);
    refuse_taken_rifle_name(db_, r.Name, std::nullopt);
    sql_statement st(db_,
                     "INSERT INTO rifle (Name, gun_ID, chamb_id, cart_ID, scope, temp, bp, Z_yards, z_date, "
                     "theta, num_shots, sigma) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    st.bind(1, r.Name).bind(2, r.gun_ID).bind(3, r.chamb_id).bind(4, r.cart_ID).bind(5, r.scope);
    st.bind(6, r.temp).bind(7, r.bp).bind(8, r.Z_yards).bind(9, iso_date(r.z_date)).bind(10, r.theta);
    st.bind(11, r.num_shots).bind(12, r.sigma);
    st.run();
    // Read back inside the transaction that inserted it, so the row is there; the returned copy is
    // the holder's copy for later changes.
    row_copy written = *rifle_copy(r.gun_ID);
    tx.commit();
    return written;
}

store::added_rifle store::insert_new_rifle(rifle_row r, const row_copy& cartridge) {
    store_transaction tx(*this);
    // The key is the larger of the one given and next_rifle_id(), worked out inside the same
    // transaction as the insert.
    r.gun_ID = std::max(r.gun_ID, next_rifle_id());
    added_rifle added{r.gun_ID, insert_rifle(r, cartridge)};
    tx.commit();
    return added;
}

row_copy store::save_rifle(std::int32_t gun_ID, const rifle_zero& z, const row_copy& as_read) {
    store_transaction tx(*this);
    require_copy(row_changed_error::kind::rifle, "save rifle", gun_ID, as_read);
    // The rifle's own key is left out, so saving it under its present name passes.
    refuse_taken_rifle_name(db_, z.Name, gun_ID);
    sql_statement st(db_,
                     "UPDATE rifle SET Name = ?1, scope = ?2, temp = ?3, bp = ?4, theta = ?5, z_date = ?6, "
                     "Z_yards = ?7 WHERE gun_ID = ?8");
    st.bind(1, z.Name).bind(2, z.scope).bind(3, z.temp).bind(4, z.bp).bind(5, z.theta);
    st.bind(6, iso_date(z.z_date)).bind(7, z.Z_yards).bind(8, gun_ID);
    st.run();
    row_copy written = *rifle_copy(gun_ID);
    tx.commit();
    return written;
}

row_copy store::apply_cartridge(std::int32_t gun_ID, const rifle_cartridge_change& c) {
    store_transaction tx(*this);
    // The rifle, the cartridge and the rifle's reading of that cartridge must all be as the holder
    // read them before the rifle moves to the new cartridge.
    require_copy(row_changed_error::kind::rifle, "apply cartridge", gun_ID, c.rifle);
    require_copy(row_changed_error::kind::cartridge, "apply cartridge", c.cart_ID, c.cartridge);
    require_reading("apply cartridge", gun_ID, c.cart_ID, c.reading);
    sql_statement st(db_,
                     "UPDATE rifle SET theta = ?1, cart_ID = ?2, z_date = ?3, Z_yards = ?4, temp = ?5, bp = ?6 "
                     "WHERE gun_ID = ?7");
    st.bind(1, c.theta).bind(2, c.cart_ID).bind(3, iso_date(c.z_date)).bind(4, c.Z_yards);
    st.bind(5, c.temp).bind(6, c.bp).bind(7, gun_ID);
    st.run();
    row_copy written = *rifle_copy(gun_ID);
    tx.commit();
    return written;
}

void store::delete_rifle(std::int32_t gun_ID, const row_copy& as_read) {
    store_transaction tx(*this);
    // A rifle already gone is no error; its readings go first and then the rifle, both within one
    // transaction.
    require_copy(row_changed_error::kind::rifle, "delete rifle", gun_ID, as_read, when_gone::fine);
    sql_statement chrono(db_, "DELETE FROM chrono WHERE gun_ID = ?1");
    chrono.bind(1, gun_ID).run();
    sql_statement rifle(db_, "DELETE FROM rifle WHERE gun_ID = ?1");
    rifle.bind(1, gun_ID).run();
    tx.commit();
}

void store::check_rifle_unchanged(std::int32_t gun_ID, const row_copy& as_read) {
    // Its own read transaction makes the check see the file as it is now.
    sql_read fresh(db_);
    require_copy(row_changed_error::kind::rifle, "check rifle", gun_ID, as_read, when_gone::fine);
}

std::vector<std::string> store::rifles_using_cartridge(std::int32_t cart_ID) {
    sql_statement st(db_, "SELECT Name FROM rifle WHERE cart_ID = ?1 ORDER BY gun_ID");
    st.bind(1, cart_ID);
    std::vector<std::string> out;
    while (st.step()) out.push_back(st.get_text(0));
    return out;
}

// ---- chambers ----

std::vector<chamber_row> store::chambers() {
    sql_statement st(db_, "SELECT chamb_ID, chamber, caliber FROM chamber");
    std::vector<chamber_row> out;
    while (st.step())
        out.push_back({as_int32(st.get_int("chamb_ID")), st.get_text("chamber"), st.get_double("caliber")});
    // Chambers with the same name keep key order; others follow the case fold, bytes breaking fold
    // ties.
    std::sort(out.begin(), out.end(), [](const chamber_row& a, const chamber_row& b) {
        if (a.chamber == b.chamber) return a.chamb_ID < b.chamb_ID;
        return text_less_ignoring_case(a.chamber, b.chamber);
    });
    return out;
}

std::optional<chamber_row> store::load_chamber(std::int32_t chamb_ID) {
    sql_statement st(db_, "SELECT chamb_ID, chamber, caliber FROM chamber WHERE chamb_ID = ?1");
    st.bind(1, chamb_ID);
    if (!st.step()) return std::nullopt;
    return chamber_row{as_int32(st.get_int("chamb_ID")), st.get_text("chamber"), st.get_double("caliber")};
}

// ---- cartridges ----

std::vector<std::string> store::manufacturers(std::int32_t chamb_ID) {
    sql_statement st(db_, "SELECT DISTINCT manufacturer FROM cartridge WHERE chamb_ID = ?1");
    st.bind(1, chamb_ID);
    // Duplicates are dropped by SQL; the order is set by sorted_texts.
    return sorted_texts(st);
}

std::vector<std::string> store::added_manufacturers(std::int32_t chamb_ID) {
    std::vector<std::string> out;
    // Makers of damaged rows count too, since added_cartridges keeps them; duplicates are dropped
    // by exact text.
    for (const cartridge_row& c : added_cartridges(chamb_ID))
        if (std::find(out.begin(), out.end(), c.manufacturer) == out.end()) out.push_back(c.manufacturer);
    std::sort(out.begin(), out.end(),
              [](const std::string& a, const std::string& b) { return text_less_ignoring_case(a, b); });
    return out;
}

std::vector<cartridge_row> store::cartridges(std::int32_t chamb_ID) {
    sql_statement st(db_, (std::string(cartridge_columns) + "WHERE chamb_ID = ?1 ORDER BY cart_ID").c_str());
    st.bind(1, chamb_ID);
    std::vector<cartridge_row> out;
    while (st.step()) {
        out.push_back(read_listed_cartridge(st));
        // Damaged rows get a copy too, named by what identifies them.
        out.back().stored = {st.get_text("row_values"), cartridge_name(out.back())};
    }
    return out;
}

std::vector<cartridge_row> store::added_cartridges(std::int32_t chamb_ID) {
    std::vector<cartridge_row> out = cartridges(chamb_ID);
    // A damaged row is kept whatever its added flag holds, since that flag may be the value that
    // failed to read.
    std::erase_if(out, [](const cartridge_row& c) { return !c.added && !c.damaged; });
    return out;
}

namespace {
// The cartridge row a statement has stepped to, whole; a value that cannot
// be read throws damaged_cartridge_error naming it.
cartridge_row read_whole_cartridge(const sql_statement& st) {
    // No range check here, unlike a listed row; a type or width failure is reported with the
    // cartridge's name.
    try {
        cartridge_row c = read_cartridge(st);
        c.stored = {st.get_text("row_values"), cartridge_name(c)};
        return c;
    } catch (const bad_row_error& e) {
        throw damaged_cartridge_error(cartridge_name(identify_damaged_cartridge(st)), e.what());
    }
}
}  // namespace

std::optional<cartridge_row> store::load_cartridge(std::int32_t cart_ID) {
    sql_statement st(db_, (std::string(cartridge_columns) + "WHERE cart_ID = ?1").c_str());
    st.bind(1, cart_ID);
    if (!st.step()) return std::nullopt;
    return read_whole_cartridge(st);
}

cartridge_row store::load_listed_cartridge(std::int32_t cart_ID, const row_copy& listed) {
    // The row and its stored values in one statement, so that the row
    // checked is the row read.
    sql_read fresh(db_);
    sql_statement st(db_, (std::string(cartridge_columns) + "WHERE cart_ID = ?1 ORDER BY rowid LIMIT 1").c_str());
    st.bind(1, cart_ID);
    const bool found = st.step();
    // A missing row or one whose values differ from the listed copy is refused before anything is
    // read from it.
    if (!found || st.get_text("row_values") != listed.values)
        throw row_changed_error(row_changed_error::kind::cartridge, cart_ID, listed,
                                "load cartridge: the cartridge with key " + std::to_string(cart_ID) +
                                    (found ? " is not the one listed" : " is gone"));
    return read_whole_cartridge(st);
}

void store::check_cartridge_read(std::int32_t cart_ID, const row_copy& listed) {
    sql_read fresh(db_);
    // Its own read transaction makes the check see the file as it is now.
    require_copy(row_changed_error::kind::cartridge, "check cartridge", cart_ID, listed);
}

bool store::cartridge_exists(std::int32_t chamb_ID, std::int32_t Weight, std::string_view manufacturer,
                             std::string_view Type, std::string_view bullet) {
    // Exact text comparison: BINARY collation, whatever the columns declare.
    sql_statement st(db_,
                     "SELECT 1 FROM cartridge WHERE chamb_ID = ?1 AND Weight = ?2 "
                     "AND manufacturer = ?3 COLLATE BINARY AND Type = ?4 COLLATE BINARY "
                     "AND bullet = ?5 COLLATE BINARY LIMIT 1");
    st.bind(1, chamb_ID).bind(2, Weight).bind(3, manufacturer).bind(4, Type).bind(5, bullet);
    return st.step();
}

std::int32_t store::next_cart_id() {
    // One more than the largest cartridge key in any of the three tables: maxima 41, 12 and 57
    // give 58. At the 32-bit maximum, as_int32 refuses top + 1.
    sql_statement st(db_,
                     "SELECT COALESCE(MAX(k), 0) FROM (SELECT MAX(cart_ID) AS k FROM cartridge "
                     "UNION ALL SELECT MAX(cart_ID) FROM rifle UNION ALL SELECT MAX(cart_ID) FROM chrono)");
    st.step();
    const std::int64_t top = st.get_int(0);
    return as_int32(top + 1);
}

std::int32_t store::add_cartridge(const cartridge_row& c) {
    store_transaction tx(*this);
    // Both checks and the key choice run inside the write transaction, so no other writer can add
    // the same row or key between them. c.cart_ID is not used; the key is always new.
    if (cartridge_exists(c.chamb_ID, c.Weight, c.manufacturer, c.Type, c.bullet))
        throw name_taken_error(name_taken_error::kind::cartridge, "this cartridge exists");
    if (maker_differs_only_in_case(db_, c.chamb_ID, c.manufacturer))
        throw name_taken_error(name_taken_error::kind::manufacturer,
                               "a maker named " + c.manufacturer + " in other letter case exists");
    const std::int32_t key = next_cart_id();
    sql_statement st(db_,
                     "INSERT INTO cartridge (chamb_ID, manufacturer, Type, bullet, Weight, bc, mv, cart_ID, added) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    st.bind(1, c.chamb_ID).bind(2, c.manufacturer).bind(3, c.Type).bind(4, c.bullet).bind(5, c.Weight);
    st.bind(6, c.bc).bind(7, c.mv).bind(8, key).bind(9, c.added);
    st.run();
    tx.commit();
    return key;
}

void store::delete_cartridge(std::int32_t cart_ID, const row_copy& as_read) {
    store_transaction tx(*this);
    require_copy(row_changed_error::kind::cartridge, "delete cartridge", cart_ID, as_read);
    sql_statement user(db_, "SELECT Name FROM rifle WHERE cart_ID = ?1 ORDER BY gun_ID LIMIT 1");
    user.bind(1, cart_ID);
    // Refused while any rifle uses the cartridge, naming the one with the lowest key.
    if (user.step()) throw cartridge_in_use_error(user.get_text(0));
    sql_statement st(db_, "DELETE FROM cartridge WHERE cart_ID = ?1");
    st.bind(1, cart_ID).run();
    // Readings of it whose rifle is gone belong to nothing any more; those of
    // stored rifles go with their rifle.
    sql_statement orphans(db_,
                          "DELETE FROM chrono WHERE cart_ID = ?1 AND NOT EXISTS "
                          "(SELECT 1 FROM rifle WHERE rifle.gun_ID = chrono.gun_ID)");
    orphans.bind(1, cart_ID).run();
    tx.commit();
}

// ---- chronograph velocities ----

std::optional<chrono_row> store::find_chrono(std::int32_t gun_ID, std::int32_t cart_ID) {
    // The first reading by rowid, the same row reading_values quotes.
    sql_statement st(db_,
                     "SELECT gun_ID, cart_ID, mv, Date FROM chrono WHERE gun_ID = ?1 AND cart_ID = ?2 "
                     "ORDER BY rowid LIMIT 1");
    st.bind(1, gun_ID).bind(2, cart_ID);
    if (!st.step()) return std::nullopt;
    return read_chrono(st);
}

std::vector<chrono_cartridge> store::chrono_cartridges(std::int32_t gun_ID) {
    // The first cartridge row of each reading's key, as load_cartridge reads it.
    sql_statement st(db_,
                     "SELECT c.cart_ID AS chrono_cart, k.rowid IS NOT NULL AS found, k.manufacturer, k.Weight, "
                     "k.Type, k.bullet, k.cart_ID, k.chamb_ID, k.bc, k.mv, k.added "
                     "FROM chrono AS c LEFT JOIN cartridge AS k ON k.rowid = "
                     "(SELECT rowid FROM cartridge WHERE cart_ID = c.cart_ID LIMIT 1) "
                     "WHERE c.gun_ID = ?1 ORDER BY c.rowid");
    st.bind(1, gun_ID);
    std::vector<chrono_cartridge> out;
    while (st.step()) {
        chrono_cartridge line;
        try {
            // A reading key beyond 32 bits marks the line unreadable, and found then stays false.
            as_int32(st.get_int(0));
        } catch (const bad_row_error&) {
            line.readable = false;
        }
        line.found = line.readable && st.get_int(1) != 0;
        if (line.found) {
            line.manufacturer = st.get_text(2);
            line.Type = st.get_text(4);
            line.bullet = st.get_text(5);
            try {
                line.Weight = as_int32(st.get_int(3));
            } catch (const bad_row_error&) {
            }
            // The same sound-or-damaged test a cartridge list uses, applied to the joined row.
            line.damaged = read_listed_cartridge(st).damaged;
        }
        out.push_back(std::move(line));
    }
    return out;
}

store::chrono_reading store::sound_chrono(std::int32_t gun_ID, std::int32_t cart_ID, const std::string& cartridge) {
    // One read transaction, so the reading's values text and the row parsed are of the same file
    // state.
    sql_read together(db_);
    chrono_reading out;
    out.stored = {reading_values(db_, gun_ID, cart_ID), cartridge};
    try {
        out.row = find_chrono(gun_ID, cart_ID);
        if (out.row) check_chrono_values(*out.row);
    } catch (const bad_row_error&) {
        // A damaged reading is not shown, but its copy in out.stored still lets
        // replace_damaged_chrono check it before writing over it.
        out.row.reset();
        out.damaged = true;
    }
    return out;
}

store::chrono_reading store::shown_chrono(std::int32_t gun_ID, std::int32_t cart_ID, const row_copy& rifle,
                                         const row_copy& cartridge) {
    sql_read together(db_);
    // Under refused_if_read, a row gone with an empty copy passes, while one gone after it was
    // read throws row_changed_error.
    require_copy(row_changed_error::kind::rifle, "read chrono", gun_ID, rifle, when_gone::refused_if_read);
    require_copy(row_changed_error::kind::cartridge, "read chrono", cart_ID, cartridge, when_gone::refused_if_read);
    // sound_chrono's read transaction joins this one, so all three reads see one file state.
    return sound_chrono(gun_ID, cart_ID, cartridge.name);
}

void store::insert_chrono(const chrono_row& c, const row_copy& rifle, const row_copy& cartridge,
                          const row_copy& reading) {
    store_transaction tx(*this);
    require_copy(row_changed_error::kind::rifle, "insert chrono", c.gun_ID, rifle);
    require_copy(row_changed_error::kind::cartridge, "insert chrono", c.cart_ID, cartridge);
    // With a copy of "none" an existing reading refuses the insert; with an empty copy none is
    // checked.
    require_reading("insert chrono", c.gun_ID, c.cart_ID, reading);
    sql_statement st(db_, "INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (?1, ?2, ?3, ?4)");
    st.bind(1, c.gun_ID).bind(2, c.cart_ID).bind(3, c.mv).bind(4, iso_date(c.Date));
    st.run();
    tx.commit();
}

void store::replace_chrono(const chrono_row& c, const row_copy& rifle, const row_copy& cartridge,
                           const row_copy& reading) {
    // Same path as replace_damaged_chrono; only the text naming the operation differs.
    write_reading(c, rifle, cartridge, reading, "replace chrono");
}

void store::replace_damaged_chrono(const chrono_row& c, const row_copy& rifle, const row_copy& cartridge,
                                   const row_copy& reading) {
    write_reading(c, rifle, cartridge, reading, "replace damaged chrono");
}

void store::write_reading(const chrono_row& c, const row_copy& rifle, const row_copy& cartridge,
                          const row_copy& reading, const char* what) {
    store_transaction tx(*this);
    require_copy(row_changed_error::kind::rifle, what, c.gun_ID, rifle);
    require_copy(row_changed_error::kind::cartridge, what, c.cart_ID, cartridge);
    require_reading(what, c.gun_ID, c.cart_ID, reading);
    // A copy of none adds the reading; any other writes over the pair's first
    // row, which must be there (by its key alone, for an empty copy).
    if (reading.empty() && reading_values(db_, c.gun_ID, c.cart_ID) == no_reading)
        throw row_gone_error(std::string(what) + ": no reading of rifle " + std::to_string(c.gun_ID) +
                             " and cartridge " + std::to_string(c.cart_ID));
    // A copy of "none" adds the first reading of the pair; an empty copy with a reading present,
    // or a real copy, overwrites the first one.
    if (reading.values == no_reading) {
        sql_statement st(db_, "INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (?1, ?2, ?3, ?4)");
        st.bind(1, c.gun_ID).bind(2, c.cart_ID).bind(3, c.mv).bind(4, iso_date(c.Date));
        st.run();
    } else {
        // The pair's first row, which is the reading as read.
        sql_statement st(db_,
                         "UPDATE chrono SET mv = ?1, Date = ?2 WHERE rowid = "
                         "(SELECT rowid FROM chrono WHERE gun_ID = ?3 AND cart_ID = ?4 ORDER BY rowid LIMIT 1)");
        st.bind(1, c.mv).bind(2, iso_date(c.Date)).bind(3, c.gun_ID).bind(4, c.cart_ID);
        st.run();
    }
    tx.commit();
}

// ---- values a sound row holds --------------------------------------------------

namespace {
// Reports a value out of range as a damaged row, naming the column.
void refuse(const char* what, double v) {
    throw bad_row_error(std::string(what) + " out of range: " + plain_double(v));
}
}  // namespace

void check_rifle_values(const rifle_row& r) {
    // Written so that a NaN fails every test.
    if (!(r.scope >= row_limits::scope_low && r.scope <= row_limits::scope_high)) refuse("scope", r.scope);
    if (!(r.Z_yards >= row_limits::range_low && r.Z_yards <= row_limits::range_high)) refuse("Z_yards", r.Z_yards);
    if (!(r.temp >= row_limits::temp_low && r.temp <= row_limits::temp_high)) refuse("temp", r.temp);
    if (!(r.bp >= row_limits::bp_low && r.bp <= row_limits::bp_high)) refuse("bp", r.bp);
    // theta must be above zero, not merely at least zero.
    if (!(r.theta > 0 && r.theta <= row_limits::theta_high)) refuse("theta", r.theta);
    if (!r.z_date.ok()) throw bad_row_error("z_date is no date");
}

void check_cartridge_values(const cartridge_row& c) {
    auto refuse_cartridge = [&c](const char* what, double v) {
        throw damaged_cartridge_error(cartridge_name(c), std::string(what) + " out of range: " + plain_double(v));
    };
    // A row already marked damaged is refused before any range is looked at.
    if (c.damaged)
        throw damaged_cartridge_error(cartridge_name(c), "cartridge " + std::to_string(c.cart_ID) + " is damaged");
    if (!(c.Weight >= row_limits::weight_low && c.Weight <= row_limits::weight_high))
        refuse_cartridge("Weight", c.Weight);
    if (!(c.mv >= row_limits::mv_low && c.mv <= row_limits::mv_high)) refuse_cartridge("mv", c.mv);
    // The Add Cartridge window's own test: at least 0.1, and no more than 0.9
    // by its single-precision product.
    if (!(c.bc >= row_limits::bc_low && c.bc * 4200.0f <= 3780.0f)) refuse_cartridge("bc", c.bc);
}

std::string cartridge_name(const cartridge_row& c) {
    // A damaged row whose weight could not be read is named without its weight, as maker, type and
    // bullet.
    const bool weight_unknown = c.damaged && c.Weight == 0;
    const std::string weight = weight_unknown ? std::string() : plain_int(c.Weight) + " gr. ";
    return c.manufacturer + ' ' + weight + c.Type + ' ' + c.bullet;
}

void check_chrono_values(const chrono_row& c) {
    // A NaN fails the comparison and is refused, as in the checks above.
    if (!(c.mv >= row_limits::chrono_mv_low && c.mv <= row_limits::chrono_mv_high)) refuse("chrono mv", c.mv);
    if (!c.Date.ok()) throw bad_row_error("chrono Date is no date");
}

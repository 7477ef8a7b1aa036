// The data file and the typed store over it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "ballistic/searches.h"
#include "rifles/cartridge_lines.h"
#include "rifles/store.h"
#include "stored_rows.h"
#include "temp_db.h"

namespace chr = std::chrono;
using namespace std::chrono_literals;

namespace {

chr::year_month_day ymd(int y, unsigned m, unsigned d) {
    return chr::year_month_day{chr::year{y}, chr::month{m}, chr::day{d}};
}

rifle_row sample_rifle(std::int32_t key, const std::string& name) {
    rifle_row r;
    r.Name = name;
    r.gun_ID = key;
    r.chamb_id = 52;
    r.cart_ID = 27;
    r.scope = 1.75f;
    r.temp = 70;
    r.bp = 29.92;
    r.Z_yards = 200;
    r.z_date = ymd(2024, 5, 17);
    r.theta = 0.0012345678901234;
    return r;
}

cartridge_row sample_cartridge(const std::string& maker, std::int32_t weight, float bc) {
    cartridge_row c;
    c.chamb_ID = 49;
    c.manufacturer = maker;
    c.Type = "Handload";
    c.bullet = "Spitzer";
    c.Weight = weight;
    c.bc = bc;
    c.mv = 2950;
    c.added = true;
    return c;
}

void expect_same_rifle(const rifle_row& a, const rifle_row& b) {
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.gun_ID, b.gun_ID);
    EXPECT_EQ(a.chamb_id, b.chamb_id);
    EXPECT_EQ(a.cart_ID, b.cart_ID);
    EXPECT_EQ(a.scope, b.scope);
    EXPECT_EQ(a.temp, b.temp);
    EXPECT_EQ(a.bp, b.bp);
    EXPECT_EQ(a.Z_yards, b.Z_yards);
    EXPECT_EQ(a.z_date, b.z_date);
    EXPECT_EQ(a.theta, b.theta);
    EXPECT_EQ(a.num_shots, b.num_shots);
    EXPECT_EQ(a.sigma, b.sigma);
}

}  // namespace

// ---- opening -----------------------------------------------------------------

TEST(StoreOpen, MissingFileFailsAndIsNotCreated) {
    const auto path = unique_temp_path(".mdb");
    EXPECT_THROW(store s(path.string()), db_error);
    EXPECT_FALSE(std::filesystem::exists(path));
}

struct foreign_case {
    const char* name;
    std::function<void(const std::string&)> make;
};

class StoreOpenForeign : public ::testing::TestWithParam<foreign_case> {};

TEST_P(StoreOpenForeign, FailsAndLeavesTheFileAlone) {
    const auto path = unique_temp_path(".mdb").string();
    GetParam().make(path);
    const std::string before = file_bytes(path);
    EXPECT_THROW(store s(path), db_error);
    EXPECT_EQ(file_bytes(path), before);
    std::filesystem::remove(path);
}

namespace {
void make_from_built_with(const std::string& path, const std::string& sql) {
    std::filesystem::copy_file(VELKO_DB_PATH, path);
    raw_db(path).exec(sql);
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Files, StoreOpenForeign,
    ::testing::Values(
        foreign_case{"TextFile",
                     [](const std::string& p) { std::ofstream(p) << "Rifle notes: 7mm Rem Mag, 100 yards\n"; }},
        foreign_case{"EmptyFile", [](const std::string& p) { std::ofstream{p}; }},
        foreign_case{"DatabaseWithoutTables",
                     [](const std::string& p) { raw_db(p, true).exec("CREATE TABLE notes (t TEXT)"); }},
        foreign_case{"NoChronoTable",
                     [](const std::string& p) { make_from_built_with(p, "DROP TABLE chrono"); }},
        foreign_case{"CartridgeWithoutBc",
                     [](const std::string& p) { make_from_built_with(p, "ALTER TABLE cartridge DROP COLUMN bc"); }},
        foreign_case{"NameNotFirstInRifle", [](const std::string& p) {
                         raw_db db(p, true);
                         db.exec("CREATE TABLE rifle (gun_ID INTEGER, Name TEXT, chamb_id, cart_ID, scope, temp, "
                                 "bp, Z_yards, z_date, theta, num_shots, sigma);"
                                 "CREATE TABLE chamber (chamb_ID, chamber, caliber);"
                                 "CREATE TABLE cartridge (cart_ID, chamb_ID, manufacturer, Type, bullet, Weight, "
                                 "bc, mv, added);"
                                 "CREATE TABLE chrono (gun_ID, cart_ID, mv, Date);");
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// The reason a store refuses to open the file, or "opened".
std::string open_refusal(const std::string& path) {
    try {
        store s(path);
    } catch (const db_open_error& e) {
        switch (e.why()) {
            case db_open_error::reason::unusable: return "unusable";
            case db_open_error::reason::write_protected: return "write_protected";
            case db_open_error::reason::damaged: return "damaged";
            case db_open_error::reason::in_use: return "in_use";
        }
    } catch (const db_error&) {
        return "db_error";
    }
    return "opened";
}

// Writes over the cell pointers of the file's third page (the first index),
// which SQLite's quick check finds.
void damage(const std::string& path) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char size[2] = {};
    f.seekg(16);
    f.read(reinterpret_cast<char*>(size), 2);
    const long page = size[0] * 256L + size[1];
    f.seekp(2 * page + 8);
    const std::string junk(64, '\xff');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}
}  // namespace

TEST(StoreOpen, WriteProtectedFileFails) {
    // Refused by its mode, also for root, who could write it all the same.
    temp_db db;
    std::filesystem::permissions(db.path(), std::filesystem::perms::owner_read);
    const std::string before = file_bytes(db.path());
    EXPECT_EQ(open_refusal(db.path()), "write_protected");
    EXPECT_EQ(file_bytes(db.path()), before);
}

TEST(StoreOpen, DamagedFileFailsAndIsLeftByteForByte) {
    temp_db db;
    damage(db.path());
    const std::string before = file_bytes(db.path());
    EXPECT_EQ(open_refusal(db.path()), "damaged");
    EXPECT_EQ(file_bytes(db.path()), before);
    EXPECT_FALSE(std::filesystem::exists(db.path() + "-journal"));
}

TEST(StoreOpen, DamagedHeaderIsDamagedToo) {
    // The page size in the header made impossible: SQLite no longer takes the
    // file for a database, but it begins as one.
    temp_db db;
    {
        std::fstream f(db.path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(16);
        f.write("\x00\x03", 2);
    }
    const std::string before = file_bytes(db.path());
    EXPECT_EQ(open_refusal(db.path()), "damaged");
    EXPECT_EQ(file_bytes(db.path()), before);
}

TEST(StoreOpen, FileHeldByAnotherProgramPastTheTimeoutIsInUse) {
    temp_db db;
    held_lock other(db.path(), "EXCLUSIVE");
    EXPECT_EQ(open_refusal(db.path()), "in_use");
}

TEST(StoreOpen, AFileThatIsNoDatabaseIsDamaged) {
    // In the data file's place: an empty file (which SQLite would take for a
    // new database) or a text file. A sound file opens; a database of some
    // other program is not called damaged.
    temp_db db;
    EXPECT_EQ(open_refusal(db.path()), "opened");
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* refusal;
    } cases[] = {
        {"empty", [](const std::string& p) { std::ofstream{p}; }, "damaged"},
        {"text", [](const std::string& p) { std::ofstream(p) << "Rifle notes: 7mm Rem Mag, 100 yards\n"; }, "damaged"},
        {"other database", [](const std::string& p) { raw_db(p, true).exec("CREATE TABLE notes (t TEXT)"); }, "db_error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = unique_temp_path(".mdb").string();
        c.make(path);
        EXPECT_EQ(open_refusal(path), c.refusal);
        std::filesystem::remove(path);
    }
}

TEST(StoreOpen, NamesOfTablesAndColumnsIgnoreLetterCase) {
    const auto path = unique_temp_path(".mdb").string();
    {
        raw_db db(path, true);
        db.exec("CREATE TABLE RIFLE (NAME TEXT, GUN_id INTEGER, CHAMB_ID INTEGER, Cart_Id INTEGER, SCOPE FLOAT, "
                "Temp DOUBLE, BP DOUBLE, z_yards INTEGER, Z_DATE TEXT, THETA DOUBLE, Num_Shots SMALLINT, "
                "SIGMA SMALLINT);"
                "CREATE TABLE Chamber (CHAMB_id INTEGER, CHAMBER TEXT, Caliber DOUBLE);"
                "CREATE TABLE CARTRIDGE (CART_ID INTEGER, chamb_id INTEGER, Manufacturer TEXT, TYPE TEXT, "
                "Bullet TEXT, weight INTEGER, BC FLOAT, MV INTEGER, Added BOOLEAN);"
                "CREATE TABLE Chrono (GUN_ID INTEGER, CART_ID INTEGER, MV DOUBLE, date TEXT);"
                "INSERT INTO RIFLE VALUES ('Old Betsy', 5, 49, 3, 2, 59, 29.53, 150, '2001-03-04', 0.002, 3, 40);"
                "INSERT INTO Chamber VALUES (49, '7mm Remington Magnum', .284);"
                "INSERT INTO CARTRIDGE VALUES (3, 49, 'Acme', 'Plain', 'Round Nose', 160, .4, 2900, 1);"
                "INSERT INTO Chrono VALUES (5, 3, 2911.5, '2002-01-02');");
    }
    store s(path);
    const auto r = s.load_rifle(5);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Name, "Old Betsy");
    EXPECT_EQ(r->Z_yards, 150);
    EXPECT_EQ(r->num_shots, 3);
    EXPECT_EQ(s.load_chamber(49)->caliber, 0.284);
    EXPECT_EQ(s.load_cartridge(3)->Weight, 160);
    EXPECT_EQ(s.sound_chrono(5, 3).row->Date, ymd(2002, 1, 2));
    EXPECT_TRUE(s.rifle_name_exists("OLD BETSY"));
    std::filesystem::remove(path);
}

// ---- what the built file holds -------------------------------------------------

TEST(StoreContents, DemonstrationRows) {
    temp_db db;
    store s(db.path());

    const auto r = s.load_rifle(2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Name, "Tovin's BAR");
    EXPECT_EQ(r->chamb_id, 49);
    EXPECT_EQ(r->cart_ID, 27);
    EXPECT_EQ(r->scope, 1.5f);
    EXPECT_EQ(r->Z_yards, 100);
    EXPECT_EQ(r->z_date, ymd(1996, 10, 26));
    EXPECT_EQ(r->theta, 0.00091813745254);
    EXPECT_EQ(r->temp, 59);
    EXPECT_EQ(r->bp, 29.53);
    EXPECT_EQ(r->num_shots, 0);
    EXPECT_EQ(r->sigma, 0);

    const auto ch = s.load_chamber(49);
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->chamber, "7mm Remington Magnum");
    EXPECT_EQ(ch->caliber, 0.284);

    const auto c = s.load_cartridge(27);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->chamb_ID, 49);
    EXPECT_EQ(c->manufacturer + " " + c->Type, "Winchester Super-X");
    EXPECT_EQ(c->bullet, "Power-Point");
    EXPECT_EQ(c->Weight, 150);
    EXPECT_EQ(c->bc, 0.343f);
    EXPECT_EQ(c->mv, 3110);
    EXPECT_FALSE(c->added);

    ASSERT_EQ(s.rifles().size(), 1u);
    EXPECT_EQ(s.rifles()[0].gun_ID, 2);
    EXPECT_TRUE(chrono_rows(db.path(), 2).empty());
}

TEST(StoreContents, IndexesAndNameFirst) {
    temp_db db;
    raw_db raw(db.path());
    EXPECT_EQ(raw.text("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = 'gun'"), "rifle");
    EXPECT_EQ(raw.text("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = 'gun_name'"), "rifle");
    EXPECT_EQ(raw.text("SELECT name FROM pragma_table_info('rifle') WHERE cid = 0"), "Name");
}

TEST(StoreContents, CatalogueIsCompleteAndWithinLimits) {
    temp_db db;
    store s(db.path());
    const auto chambers = s.chambers();
    EXPECT_GE(chambers.size(), 15u);

    std::size_t total = 0;
    std::set<std::int32_t> keys;
    for (const auto& ch : chambers) {
        SCOPED_TRACE(ch.chamber);
        EXPECT_FALSE(ch.chamber.empty());
        EXPECT_GT(ch.caliber, 0.17);
        EXPECT_LT(ch.caliber, 0.5);
        const auto carts = s.cartridges(ch.chamb_ID);
        EXPECT_FALSE(carts.empty()) << "every chamber offers factory loads";
        for (const auto& c : carts) {
            SCOPED_TRACE(c.cart_ID);
            EXPECT_TRUE(keys.insert(c.cart_ID).second);
            EXPECT_EQ(c.chamb_ID, ch.chamb_ID);
            EXPECT_FALSE(c.added);
            for (const std::string* t : {&c.manufacturer, &c.Type, &c.bullet}) {
                EXPECT_FALSE(t->empty());
                EXPECT_LE(t->size(), 25u);
            }
            EXPECT_GE(c.Weight, 25);
            EXPECT_LE(c.Weight, 550);
            EXPECT_GE(c.mv, 1000);
            EXPECT_LE(c.mv, 4200);
            EXPECT_GE(c.bc, 0.1f);
            EXPECT_LE(c.bc, 0.9f);
        }
        total += carts.size();
    }
    EXPECT_GE(total, 60u);
    EXPECT_GE(s.cartridges(49).size(), 3u);
    // Every cartridge belongs to a listed chamber.
    raw_db raw(db.path());
    EXPECT_EQ(static_cast<std::size_t>(raw.number("SELECT COUNT(*) FROM cartridge")), total);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM cartridge WHERE added <> 0"), 0);
}

TEST(StoreContents, ListsAreSortedByName) {
    temp_db db;
    store s(db.path());
    const auto chambers = s.chambers();
    EXPECT_TRUE(std::is_sorted(chambers.begin(), chambers.end(), [](const auto& a, const auto& b) {
        return text_less_ignoring_case(a.chamber, b.chamber);
    }));
    const auto makers = s.manufacturers(49);
    EXPECT_GE(makers.size(), 3u);
    EXPECT_TRUE(std::is_sorted(makers.begin(), makers.end(),
                               [](const auto& a, const auto& b) { return text_less_ignoring_case(a, b); }));
    EXPECT_EQ(std::set<std::string>(makers.begin(), makers.end()).size(), makers.size()) << "distinct";
    EXPECT_NE(std::find(makers.begin(), makers.end(), "Winchester"), makers.end());
    EXPECT_TRUE(s.manufacturers(9999).empty());
}

// ---- values and texts ------------------------------------------------------------

class StoreSingle : public ::testing::TestWithParam<float> {};

TEST_P(StoreSingle, CoefficientAndScopeReadBackAsTheSameSingle) {
    temp_db db;
    store s(db.path());
    const float v = GetParam();
    const auto key = s.add_cartridge(sample_cartridge("Acme", 150, v));
    EXPECT_EQ(s.load_cartridge(key)->bc, v);

    auto r = sample_rifle(3, "Scope test");
    r.scope = v * 5;
    s.insert_new_rifle(r, {});
    EXPECT_EQ(s.load_rifle(3)->scope, v * 5);

    // The file holds the short decimal, not the single's binary expansion.
    raw_db raw(db.path());
    std::ostringstream want;
    want << v;
    // Read by the locale-free reader: the window tests run under any LANG.
    auto read = [](const std::string& t) {
        double out = 0;
        std::from_chars(t.data(), t.data() + t.size(), out);
        return out;
    };
    EXPECT_EQ(read(raw.text("SELECT bc FROM cartridge WHERE cart_ID = " + std::to_string(key))), read(want.str()));
}

INSTANTIATE_TEST_SUITE_P(Values, StoreSingle, ::testing::Values(0.343f, 0.1f, 0.9f, 0.251f, 0.5f, 0.123457f));

TEST(StoreTexts, NameCheckIgnoresLetterCase) {
    temp_db db;
    store s(db.path());
    s.insert_new_rifle(sample_rifle(3, "Müller Ölberg 7mm"), {});
    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"Tovin's BAR", true},         {"tovin's bar", true},       {"TOVIN'S BAR", true},
        {"Tovins BAR", false},         {"Tovin's BAR ", false},     {"", false},
        {"müller ölberg 7MM", true},   {"MÜLLER ÖLBERG 7mm", true}, {"Muller Olberg 7mm", false},
    };
    for (const auto& c : cases) EXPECT_EQ(s.rifle_name_exists(c.name), c.exists) << c.name;
}

TEST(StoreTexts, CaseFolding) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Winchester", "WINCHESTER", true}, {"Ärger", "äRGER", true},  {"Łódź", "ŁÓDŹ", true},
        {"Σίγμα", "ΣΊΓΜΑ", true},           {"Винтовка", "ВИНТОВКА", true}, {"Ёж", "ёж", true},
        {"a", "b", false},                  {"abc", "ab", false},       {"é", "e", false},
    };
    for (const auto& c : cases) EXPECT_EQ(text_equal_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_TRUE(text_less_ignoring_case("alpha", "Beta"));
    EXPECT_TRUE(text_less_ignoring_case("ALPHA", "alpha")) << "ties are broken by the exact text";
    EXPECT_FALSE(text_less_ignoring_case("alpha", "alpha"));
}

TEST(StoreTexts, QuotesAndSqlInTextsRoundTrip) {
    temp_db db;
    store s(db.path());
    const std::string name = "O'Neil's \"x\"'); DROP--";
    s.insert_new_rifle(sample_rifle(3, name), {});
    EXPECT_EQ(s.load_rifle(3)->Name, name);
    EXPECT_TRUE(s.rifle_name_exists(name));

    auto c = sample_cartridge("Bob's Loads", 140, 0.4f);
    c.Type = "'; DELETE FROM rifle; --";
    c.bullet = "Hollow \"Point\"";
    const auto key = s.add_cartridge(c);
    const auto back = s.load_cartridge(key);
    EXPECT_EQ(back->manufacturer, c.manufacturer);
    EXPECT_EQ(back->Type, c.Type);
    EXPECT_EQ(back->bullet, c.bullet);
    EXPECT_TRUE(s.cartridge_exists(49, 140, c.manufacturer, c.Type, c.bullet));
    EXPECT_FALSE(s.cartridge_exists(49, 140, "bob's loads", c.Type, c.bullet)) << "exact comparison";
    EXPECT_FALSE(s.cartridge_exists(49, 141, c.manufacturer, c.Type, c.bullet));
    EXPECT_EQ(s.rifles().size(), 2u);
}

TEST(StoreTexts, IsoDates) {
    EXPECT_EQ(iso_date(ymd(1996, 10, 26)), "1996-10-26");
    EXPECT_EQ(parse_iso_date("1996-10-26"), ymd(1996, 10, 26));
    EXPECT_EQ(parse_iso_date("2024-02-29 13:45:00"), ymd(2024, 2, 29));
    for (const char* bad : {"", "1996/10/26", "2023-02-29", "1996-13-01", "96-10-26", "1996-10-2x", "1996-10-26x"})
        EXPECT_FALSE(parse_iso_date(bad)) << bad;
}

TEST(StoreTexts, BadDateInARowIsAnErrorNotACrash) {
    temp_db db;
    raw_db(db.path()).exec("UPDATE rifle SET z_date = 'yesterday' WHERE gun_ID = 2");
    store s(db.path());
    EXPECT_THROW(s.load_rifle(2), db_error);
}

TEST(StoreTexts, NumbersNoColumnTypeCanHoldAreRefusedNotConverted) {
    // Real numbers in whole-number columns beyond the 64-bit and 32-bit
    // ranges, and a single-precision column beyond the single range.
    const char* const damages[] = {
        "UPDATE rifle SET cart_ID = 1e30 WHERE gun_ID = 2",
        "UPDATE rifle SET chamb_id = -1e30 WHERE gun_ID = 2",
        "UPDATE rifle SET sigma = 4e9 WHERE gun_ID = 2",
        "UPDATE rifle SET scope = 1e300 WHERE gun_ID = 2",
    };
    for (const char* sql : damages) {
        temp_db db;
        raw_db(db.path()).exec(sql);
        store s(db.path());
        EXPECT_THROW(s.load_rifle(2), bad_row_error) << sql;
    }
    temp_db db;
    raw_db(db.path()).exec("INSERT INTO rifle (Name, gun_ID, chamb_id, cart_ID, z_date) "
                           "VALUES ('Far', 9.3e18, 49, 27, '2025-01-01')");
    EXPECT_THROW(store(db.path()).rifles(), bad_row_error);
    raw_db(db.path()).exec("DELETE FROM rifle WHERE Name = 'Far'");
    raw_db(db.path()).exec("UPDATE cartridge SET bc = -1e300 WHERE cart_ID = 27");
    store s(db.path());
    EXPECT_THROW(s.load_cartridge(27), bad_row_error);
    raw_db(db.path()).exec("INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (1e30, 27, 3000, '2025-01-01')");
    EXPECT_THROW(s.next_rifle_id(), bad_row_error);
}

TEST(StoreTexts, ValuesOfASoundRowAreThoseTheWindowsAccept) {
    rifle_row r = sample_rifle(3, "Edge");
    for (float scope : {0.5f, 6.0f}) {
        r.scope = scope;
        EXPECT_NO_THROW(check_rifle_values(r)) << scope;
    }
    for (double yards : {50.0, 500.0}) {
        r.Z_yards = yards;
        EXPECT_NO_THROW(check_rifle_values(r)) << yards;
    }
    // The air of a zero: what the temperature, pressure and altitude commands
    // accept.
    for (double temp : {-50.0, 130.0}) {
        r.temp = temp;
        EXPECT_NO_THROW(check_rifle_values(r)) << temp;
    }
    for (double bp : {20.0, 40.0}) {
        r.bp = bp;
        EXPECT_NO_THROW(check_rifle_values(r)) << bp;
    }
    cartridge_row c = sample_cartridge("Edge", 150, 0.1f);
    EXPECT_NO_THROW(check_cartridge_values(c));
    c.bc = 0.9f;
    for (std::int32_t mv : {1000, 4200}) {
        c.mv = mv;
        EXPECT_NO_THROW(check_cartridge_values(c)) << mv;
    }
    for (std::int32_t weight : {25, 550}) {
        c.Weight = weight;
        EXPECT_NO_THROW(check_cartridge_values(c)) << weight;
    }
    // The lowest and highest velocities a chronograph reading can give.
    for (double mv : {998.0, 4284.0}) EXPECT_NO_THROW(check_chrono_values(chrono_row{3, 27, mv, ymd(2025, 1, 1)}));
    for (double mv : {997.0, 4285.0})
        EXPECT_THROW(check_chrono_values(chrono_row{3, 27, mv, ymd(2025, 1, 1)}), bad_row_error) << mv;
    EXPECT_THROW(check_chrono_values(chrono_row{3, 27, std::nan(""), ymd(2025, 1, 1)}), bad_row_error);
    r.theta = std::nan("");
    EXPECT_THROW(check_rifle_values(r), bad_row_error);
}

TEST(StoreTexts, ZeroAnglesTheSolverGivesAtTheEdgesAreSound) {
    // The steepest zero: a 6-inch scope at 500 yards with a bullet that only
    // just keeps 1000 ft/s there, its coefficient compensated as far up as
    // the commands go (130 degrees, 20 inches). The flattest: a 0.5-inch scope
    // at 50 yards at 4200 ft/s.
    struct corner {
        float scope;
        double range, mv, bc;
        bool compensated;
    };
    const corner corners[] = {{6.0f, 500, 1150, 0.9, true}, {0.5f, 50, 4200, 0.9, false}};
    for (const corner& k : corners) {
        rifle_def rifle;
        rifle.scope_height = k.scope;
        rifle.zero_range = k.range;
        rifle.rifle_mv = k.mv;
        rifle.rifle_bc = k.bc;
        air_comp air;
        if (k.compensated) {
            air.temp_comp = air.pressure_comp = true;
            air.comp_bc = k.bc * ((130 + 459.4) / (59 + 459.4)) * (29.53 / 20);
        }
        flight_state fs;
        ASSERT_FALSE(calc_basic_angle(rifle, fs, air, 0, quiet_hooks()).zero_failed) << k.range;
        rifle_row r = sample_rifle(3, "Edge");
        r.scope = k.scope;
        r.Z_yards = k.range;
        r.theta = rifle.zero_angle;
        EXPECT_NO_THROW(check_rifle_values(r)) << rifle.zero_angle;
    }
}

TEST(StoreTexts, ANumberColumnThatHoldsNoNumberIsDamageNotZero) {
    // Text, NULL (where the column allows it) and a blob, in a number column
    // of each table.
    const struct {
        const char* sql;
        std::function<void(store&)> read;
    } cases[] = {
        {"UPDATE rifle SET theta = 'abc' WHERE gun_ID = 2", [](store& s) { s.load_rifle(2); }},
        {"UPDATE rifle SET theta = NULL WHERE gun_ID = 2", [](store& s) { s.load_rifle(2); }},
        {"UPDATE rifle SET temp = X'3539' WHERE gun_ID = 2", [](store& s) { s.load_rifle(2); }},
        {"UPDATE rifle SET num_shots = 'five' WHERE gun_ID = 2", [](store& s) { s.load_rifle(2); }},
        {"UPDATE chamber SET caliber = '.284 in' WHERE chamb_ID = 49", [](store& s) { s.load_chamber(49); }},
        {"UPDATE cartridge SET mv = X'' WHERE cart_ID = 27", [](store& s) { s.load_cartridge(27); }},
    };
    for (const auto& c : cases) {
        temp_db db;
        raw_db(db.path()).exec(c.sql);
        store s(db.path());
        EXPECT_THROW(c.read(s), bad_row_error) << c.sql;
    }
    // A reading is left out as damaged, never read as 0.
    temp_db db;
    raw_db(db.path()).exec("INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (2, 27, 'fast', '2025-01-01')");
    store s(db.path());
    const store::chrono_reading reading = s.sound_chrono(2, 27);
    EXPECT_TRUE(reading.damaged);
    EXPECT_FALSE(reading.row);
}

TEST(StoreContents, ADamagedCartridgeIsListedMarkedAndRefusedWhenLoaded) {
    // One added cartridge with a velocity no whole-number type holds, one
    // whose weight is text: the chamber's other cartridges still list whole.
    temp_db db;
    store s(db.path());
    const auto sound = s.add_cartridge(sample_cartridge("Acme", 150, 0.4f));
    const auto fast = s.add_cartridge(sample_cartridge("Acme", 160, 0.45f));
    const auto heavy = s.add_cartridge(sample_cartridge("Acme", 170, 0.5f));
    raw_db raw(db.path());
    raw.exec("UPDATE cartridge SET mv = 1e30 WHERE cart_ID = " + std::to_string(fast));
    raw.exec("UPDATE cartridge SET Weight = 'heavy' WHERE cart_ID = " + std::to_string(heavy));
    for (const auto& list : {s.cartridges(49), s.added_cartridges(49)}) {
        ASSERT_GE(list.size(), 3u);
        auto find = [&](std::int32_t key) { return *std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.cart_ID == key; }); };
        EXPECT_FALSE(find(sound).damaged);
        EXPECT_EQ(find(sound).mv, 2950);
        EXPECT_TRUE(find(fast).damaged);
        EXPECT_EQ(find(fast).Weight, 160);
        EXPECT_EQ(find(fast).Type, "Handload");
        EXPECT_TRUE(find(heavy).damaged);
        EXPECT_EQ(find(heavy).bullet, "Spitzer");
        EXPECT_THROW(check_cartridge_values(find(fast)), bad_row_error);
        EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& c) { return c.damaged; }), 2);
    }
    EXPECT_NO_THROW(s.load_cartridge(sound));
    EXPECT_THROW(s.load_cartridge(fast), bad_row_error);
    EXPECT_THROW(s.load_cartridge(heavy), bad_row_error);

    // Its lines end in the mark; a weight that cannot be read shows as "?".
    const auto list = s.cartridges(49);
    auto line = [&](std::int32_t key, std::string (*make)(const cartridge_row&)) {
        return make(*std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.cart_ID == key; }));
    };
    EXPECT_EQ(line(sound, cartridge_line), " 150gr. Handload Spitzer");
    EXPECT_EQ(line(fast, cartridge_line), " 160gr. Handload Spitzer - DAMAGED");
    EXPECT_EQ(line(heavy, cartridge_line), " ? gr. Handload Spitzer - DAMAGED");
    EXPECT_EQ(line(sound, added_cartridge_line), "150 gr. Handload Spitzer");
    EXPECT_EQ(line(fast, added_cartridge_line), "160 gr. Handload Spitzer - DAMAGED");
    EXPECT_EQ(line(heavy, added_cartridge_line), "? gr. Handload Spitzer - DAMAGED");
    // Loaded, or checked, it names itself for the box that says so.
    const struct {
        std::function<void()> read;
        const char* name;
    } named[] = {
        {[&] { s.load_cartridge(fast); }, "Acme 160 gr. Handload Spitzer"},
        {[&] { s.load_cartridge(heavy); }, "Acme Handload Spitzer"},
        {[&] { check_cartridge_values(*std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.cart_ID == fast; })); },
         "Acme 160 gr. Handload Spitzer"},
    };
    for (const auto& n : named) {
        try {
            n.read();
            ADD_FAILURE() << n.name;
        } catch (const damaged_cartridge_error& e) {
            EXPECT_EQ(e.cartridge(), n.name);
        }
    }
}

TEST(StoreContents, ADamagedFactoryCartridgeIsOfferedForDeletionAlone) {
    temp_db db;
    raw_db(db.path()).exec("UPDATE cartridge SET mv = 'fast' WHERE cart_ID = 62");
    store s(db.path());
    const auto added = s.added_cartridges(49);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added.front().cart_ID, 62);
    EXPECT_TRUE(added.front().damaged);
    EXPECT_EQ(s.added_manufacturers(49), std::vector<std::string>{"Winchester"});
    EXPECT_TRUE(s.added_cartridges(50).empty());
}

// ---- keys --------------------------------------------------------------------

TEST(StoreContents, ADamagedRifleIsNamedAndDeletedByItsKey) {
    temp_db db;
    store s(db.path());
    s.insert_new_rifle(sample_rifle(3, "Three"), {});
    s.insert_chrono({3, 27, 3050, ymd(2024, 1, 2)}, {}, {}, {});
    raw_db(db.path()).exec("UPDATE rifle SET theta = 'abc' WHERE gun_ID = 3");
    EXPECT_THROW(s.load_rifle(3), bad_row_error);
    ASSERT_TRUE(s.rifle_copy(3));
    EXPECT_EQ(s.rifle_copy(3)->name, "Three");
    EXPECT_EQ(s.rifle_copy(4), std::nullopt);
    s.delete_rifle(3, *s.rifle_copy(3));
    EXPECT_EQ(s.rifle_copy(3), std::nullopt);
    EXPECT_TRUE(chrono_rows(db.path(), 3).empty());
}

TEST(StoreKeys, NewRifleKeyIsAboveEveryReference) {
    temp_db db;
    store s(db.path());
    EXPECT_EQ(s.highest_rifle_id(), 2);
    EXPECT_EQ(s.next_rifle_id(), 3);
    s.insert_new_rifle(sample_rifle(3, "Three"), {});
    EXPECT_EQ(s.next_rifle_id(), 4);
    // A chrono row left behind by some other program still holds its key.
    raw_db(db.path()).exec("INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (9, 27, 3050, '2024-01-02')");
    EXPECT_EQ(s.next_rifle_id(), 10);
}

TEST(StoreKeys, DeletedHighestRifleKeyIsGivenAgainWithoutChronoRows) {
    temp_db db;
    store s(db.path());
    s.insert_new_rifle(sample_rifle(3, "Three"), {});
    s.insert_chrono({3, 27, 3050, ymd(2024, 1, 2)}, {}, {}, {});
    s.delete_rifle(3, {});
    EXPECT_EQ(s.next_rifle_id(), 3);
    EXPECT_TRUE(chrono_rows(db.path(), 3).empty());
}

TEST(StoreKeys, NewCartridgeNeverTakesOverChronoRows) {
    temp_db db;
    store s(db.path());
    const auto first = s.next_cart_id();
    const auto a = s.add_cartridge(sample_cartridge("Acme", 150, 0.4f));
    EXPECT_EQ(a, first);
    s.insert_new_rifle(sample_rifle(3, "Three"), {});
    s.insert_chrono({3, a, 3001, ymd(2024, 1, 2)}, {}, {}, {});
    s.delete_cartridge(a, {});
    const auto b = s.add_cartridge(sample_cartridge("Acme", 150, 0.4f));
    EXPECT_EQ(b, a + 1);
    EXPECT_FALSE(find_chrono(db.path(), 3, b));
}

TEST(StoreKeys, NewCartridgeKeyAfterDeletionsInTheMiddle) {
    temp_db db;
    store s(db.path());
    const auto a = s.add_cartridge(sample_cartridge("Acme", 150, 0.4f));
    const auto b = s.add_cartridge(sample_cartridge("Acme", 160, 0.45f));
    const auto c = s.add_cartridge(sample_cartridge("Acme", 170, 0.5f));
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    s.delete_cartridge(a, {});
    s.delete_cartridge(b, {});
    EXPECT_EQ(s.next_cart_id(), c + 1);
    // A rifle row naming a cartridge key counts too, even one not stored.
    raw_db(db.path()).exec("INSERT INTO rifle (Name, gun_ID, chamb_id, cart_ID) VALUES ('Three', 3, 49, " +
                           std::to_string(c + 40) + ")");
    EXPECT_EQ(s.next_cart_id(), c + 41);
}

// ---- changes -------------------------------------------------------------------

TEST(StoreChanges, InsertLoadDeleteRifle) {
    temp_db db;
    store s(db.path());
    auto r = sample_rifle(3, "Ruger 77");
    r.num_shots = 5;
    r.sigma = 123;
    s.insert_new_rifle(r, {});
    expect_same_rifle(*s.load_rifle(3), r);

    s.delete_rifle(3, {});
    EXPECT_FALSE(s.load_rifle(3));
    EXPECT_FALSE(s.rifle_name_exists("Ruger 77"));
}

TEST(StoreChanges, SaveAndApplyRewriteOnlyTheirColumns) {
    temp_db db;
    store s(db.path());
    auto r = sample_rifle(3, "Sako 85");
    r.num_shots = 4;
    r.sigma = 77;
    s.insert_new_rifle(r, {});

    s.save_rifle(3, {"Sako 85 Finnlight", 2.25f, 80, 28.5, 0.0021, ymd(2024, 6, 1), 300}, {});
    r.Name = "Sako 85 Finnlight";
    r.scope = 2.25f;
    r.temp = 80;
    r.bp = 28.5;
    r.theta = 0.0021;
    r.z_date = ymd(2024, 6, 1);
    r.Z_yards = 300;
    expect_same_rifle(*s.load_rifle(3), r);

    s.apply_cartridge(3, {0.0017, 30, ymd(2024, 7, 4), 75.5, 65, 29.1, {}, {}, {}});
    r.theta = 0.0017;
    r.cart_ID = 30;
    r.z_date = ymd(2024, 7, 4);
    r.Z_yards = 75.5;
    r.temp = 65;
    r.bp = 29.1;
    expect_same_rifle(*s.load_rifle(3), r);
}

TEST(StoreChanges, ChangesToAMissingRowFailAndChangeNothing) {
    temp_db db;
    store s(db.path());
    EXPECT_THROW(s.save_rifle(7, {"Nobody", 1.5f, 59, 29.53, 0, ymd(2024, 1, 1), 100}, {}), db_error);
    EXPECT_THROW(s.apply_cartridge(7, {0, 27, ymd(2024, 1, 1), 100, 59, 29.53, {}, {}, {}}), db_error);
    EXPECT_THROW(s.delete_cartridge(9999, {}), db_error);
    EXPECT_THROW(s.replace_chrono({7, 27, 3000, ymd(2024, 1, 1)}, {}, {}, s.sound_chrono(7, 27).stored), db_error);
    EXPECT_EQ(s.rifles().size(), 1u);
    // A reading referred to by its key alone, where the rifle has none.
    const chrono_row reading{2, 27, 3000, ymd(2024, 1, 1)};
    EXPECT_THROW(s.replace_chrono(reading, {}, {}, {}), row_gone_error);
    EXPECT_THROW(s.replace_damaged_chrono(reading, {}, {}, {}), row_gone_error);
    EXPECT_TRUE(chrono_rows(db.path(), 2).empty());
}

TEST(StoreChanges, ANewRifleTakesNoKeyInUseAndNoNameTaken) {
    temp_db db;
    store s(db.path());
    EXPECT_THROW(s.insert_new_rifle(sample_rifle(3, "TOVIN'S BAR"), {}), name_taken_error);
    EXPECT_EQ(s.rifles().size(), 1u);
    // Asked for the demonstration rifle's key, it takes the next free one.
    EXPECT_EQ(s.insert_new_rifle(sample_rifle(2, "Another"), {}).gun_ID, 3);
    EXPECT_EQ(s.load_rifle(2)->Name, "Tovin's BAR");
}

TEST(StoreChanges, RifleAndItsChronoRowsGoInOneTransaction) {
    temp_db db;
    store s(db.path());
    s.insert_new_rifle(sample_rifle(3, "Three"), {});
    s.insert_chrono({3, 27, 3050, ymd(2024, 1, 2)}, {}, {}, {});
    s.insert_chrono({3, 30, 2950, ymd(2024, 1, 3)}, {}, {}, {});
    // Make the second step of the delete fail: the first must be undone.
    raw_db(db.path()).exec(
        "CREATE TRIGGER keep_rifle BEFORE DELETE ON rifle BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_THROW(s.delete_rifle(3, {}), db_error);
    EXPECT_EQ(chrono_rows(db.path(), 3).size(), 2u);
    EXPECT_TRUE(s.load_rifle(3));
}

TEST(StoreChanges, FailedCartridgeInsertLeavesNoRow) {
    temp_db db;
    store s(db.path());
    const auto key = s.next_cart_id();
    raw_db(db.path()).exec(
        "CREATE TRIGGER no_more BEFORE INSERT ON cartridge BEGIN SELECT RAISE(ABORT, 'full'); END");
    EXPECT_THROW(s.add_cartridge(sample_cartridge("Acme", 150, 0.4f)), db_error);
    EXPECT_FALSE(s.load_cartridge(key));
    // The store is usable afterwards: no transaction was left open.
    s.insert_new_rifle(sample_rifle(3, "Three"), {});
    EXPECT_TRUE(s.load_rifle(3));
}

TEST(StoreChanges, ChangesWrittenTogetherAreAllOrNothing) {
    // A rifle and its first chrono row in one transaction, with each step
    // failing in turn, then neither failing.
    struct row {
        const char* failing;  // the table whose writes fail, or nullptr
        bool stored;
    };
    const row rows[] = {{"rifle", false}, {"chrono", false}, {nullptr, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.failing ? r.failing : "none");
        temp_db db;
        store s(db.path());
        if (r.failing) raw_db(db.path()).fail_writes(r.failing);
        bool failed = false;
        try {
            store_transaction tx(s);
            s.insert_new_rifle(sample_rifle(3, "Three"), {});
            s.insert_chrono({3, 27, 3050, ymd(2024, 1, 2)}, {}, {}, {});
            tx.commit();
        } catch (const db_error&) {
            failed = true;
        }
        EXPECT_EQ(failed, !r.stored);
        EXPECT_EQ(s.load_rifle(3).has_value(), r.stored);
        EXPECT_EQ(chrono_rows(db.path(), 3).size(), r.stored ? 1u : 0u);
        // No transaction is left open: another connection can write.
        EXPECT_NO_THROW(raw_db(db.path()).exec("BEGIN IMMEDIATE; COMMIT"));
    }
}

TEST(StoreChanges, APartOfATransactionThatFailsUndoesOnlyItself) {
    temp_db db;
    store s(db.path());
    raw_db(db.path()).fail_writes("chrono");
    store_transaction tx(s);
    s.insert_new_rifle(sample_rifle(3, "Three"), {});
    EXPECT_THROW(s.insert_chrono({3, 27, 3050, ymd(2024, 1, 2)}, {}, {}, {}), db_error);
    tx.commit();
    EXPECT_TRUE(s.load_rifle(3));
    EXPECT_TRUE(chrono_rows(db.path(), 3).empty());
}

TEST(StoreLocks, ABriefLockIsWaitedOutALongOneFails) {
    // Another program holds a lock on the file while a rifle is saved and
    // read: a lock let go within the busy timeout only delays the change.
    struct row {
        const char* kind;
        std::optional<chr::milliseconds> hold;  // none: held past the timeout
        bool written;
    };
    const row rows[] = {{"IMMEDIATE", 300ms, true}, {"EXCLUSIVE", 300ms, true}, {"IMMEDIATE", std::nullopt, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.kind) + (r.hold ? " let go" : " held"));
        temp_db db;
        store s(db.path());
        s.insert_new_rifle(sample_rifle(3, "Three"), {});
        const rifle_zero z{"Renamed", 2.25f, 80, 28.5, 0.0021, ymd(2024, 6, 1), 300};
        {
            held_lock lock(db.path(), r.kind, r.hold);
            if (r.written)
                EXPECT_NO_THROW(s.save_rifle(3, z, {}));
            else
                EXPECT_THROW(s.save_rifle(3, z, {}), db_error);
        }
        EXPECT_EQ(s.load_rifle(3)->Name, r.written ? "Renamed" : "Three");
    }
}

TEST(StoreChanges, EachChangeIsWrittenAtOnce) {
    temp_db db;
    store s(db.path());
    raw_db other(db.path());
    s.insert_new_rifle(sample_rifle(3, "Three"), {});
    EXPECT_EQ(other.text("SELECT Name FROM rifle WHERE gun_ID = 3"), "Three");
    const auto key = s.add_cartridge(sample_cartridge("Acme", 150, 0.4f));
    EXPECT_EQ(other.number("SELECT added FROM cartridge WHERE cart_ID = " + std::to_string(key)), 1);
    s.insert_chrono({3, key, 3001.5, ymd(2024, 2, 3)}, {}, {}, {});
    EXPECT_EQ(other.text("SELECT Date FROM chrono WHERE gun_ID = 3"), "2024-02-03");
    // No lock is held between operations: another connection can write.
    EXPECT_NO_THROW(other.exec("BEGIN IMMEDIATE; COMMIT"));
}

TEST(StoreChanges, ChronoRows) {
    temp_db db;
    store s(db.path());
    s.insert_new_rifle(sample_rifle(3, "Three"), {});
    EXPECT_FALSE(find_chrono(db.path(), 3, 27));
    s.insert_chrono({3, 27, 3028, ymd(2024, 1, 2)}, {}, {}, {});
    s.insert_chrono({3, 30, 2890.25, ymd(2024, 1, 5)}, {}, {}, {});
    s.insert_new_rifle(sample_rifle(4, "Four"), {});
    s.insert_chrono({4, 27, 1111, ymd(2024, 1, 5)}, {}, {}, {});

    auto found = find_chrono(db.path(), 3, 27);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->mv, 3028);
    EXPECT_EQ(found->Date, ymd(2024, 1, 2));

    s.replace_chrono({3, 27, 3040.5, ymd(2024, 3, 1)}, {}, {}, s.sound_chrono(3, 27).stored);
    found = find_chrono(db.path(), 3, 27);
    EXPECT_EQ(found->mv, 3040.5);
    EXPECT_EQ(found->Date, ymd(2024, 3, 1));

    const auto rows = chrono_rows(db.path(), 3);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cart_ID, 27);
    EXPECT_EQ(rows[1].cart_ID, 30);
    EXPECT_EQ(rows[1].mv, 2890.25);

    delete_chrono_rows(db.path(), 3);
    EXPECT_TRUE(chrono_rows(db.path(), 3).empty());
    EXPECT_EQ(chrono_rows(db.path(), 4).size(), 1u);
}

TEST(StoreChanges, ADamagedReadingIsLeftOutAndReplacedAlone) {
    // Rifle 3's readings: a sound one of cartridge 27 and a damaged one of
    // cartridge 30, which each damage below makes; rifle 4 has a sound one
    // of cartridge 30.
    const char* const damages[] = {
        "UPDATE chrono SET mv = 'abc' WHERE gun_ID = 3 AND cart_ID = 30",
        "UPDATE chrono SET mv = X'3239' WHERE gun_ID = 3 AND cart_ID = 30",
        "UPDATE chrono SET mv = 99999 WHERE gun_ID = 3 AND cart_ID = 30",
        "UPDATE chrono SET Date = 'last spring' WHERE gun_ID = 3 AND cart_ID = 30",
    };
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        temp_db db;
        store s(db.path());
        s.insert_new_rifle(sample_rifle(3, "Three"), {});
        s.insert_new_rifle(sample_rifle(4, "Four"), {});
        s.insert_chrono({3, 27, 3028, ymd(2024, 1, 2)}, {}, {}, {});
        s.insert_chrono({3, 30, 2890, ymd(2024, 1, 5)}, {}, {}, {});
        s.insert_chrono({4, 30, 2900, ymd(2024, 1, 6)}, {}, {}, {});
        raw_db raw(db.path());
        raw.exec(damage);

        const store::chrono_reading damaged = s.sound_chrono(3, 30);
        EXPECT_TRUE(damaged.damaged);
        EXPECT_FALSE(damaged.row);
        const store::chrono_reading sound = s.sound_chrono(3, 27);
        EXPECT_FALSE(sound.damaged);
        ASSERT_TRUE(sound.row);
        EXPECT_EQ(sound.row->mv, 3028);
        const store::chrono_reading none = s.sound_chrono(3, 31);
        EXPECT_FALSE(none.damaged);
        EXPECT_FALSE(none.row);

        s.replace_damaged_chrono({3, 30, 2950.5, ymd(2024, 3, 1)}, {}, {}, damaged.stored);
        const auto rows = chrono_rows(db.path(), 3);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].cart_ID, 27);
        EXPECT_EQ(rows[0].mv, 3028);
        EXPECT_EQ(rows[1].cart_ID, 30);
        EXPECT_EQ(rows[1].mv, 2950.5);
        EXPECT_EQ(rows[1].Date, ymd(2024, 3, 1));
        EXPECT_EQ(chrono_rows(db.path(), 4)[0].mv, 2900);
        EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono"), 3);

        // The sound reading now in place of the damaged one read (as one
        // another copy of the program has entered meanwhile) is not
        // replaced as the damaged one: nothing is written.
        const std::string before = file_bytes(db.path());
        EXPECT_THROW(s.replace_damaged_chrono({3, 30, 3100, ymd(2024, 3, 1)}, {}, {}, damaged.stored),
                     row_changed_error);
        EXPECT_EQ(file_bytes(db.path()), before);

        // A pair that had no row gets the reading added.
        s.replace_damaged_chrono({4, 27, 3010, ymd(2024, 3, 2)}, {}, {}, s.sound_chrono(4, 27).stored);
        ASSERT_TRUE(find_chrono(db.path(), 4, 27));
        EXPECT_EQ(find_chrono(db.path(), 4, 27)->mv, 3010);
    }
}

TEST(StoreChanges, AddedCartridgesAndTheRiflesThatUseThem) {
    temp_db db;
    store s(db.path());
    EXPECT_TRUE(s.added_manufacturers(49).empty());
    EXPECT_TRUE(s.added_cartridges(49).empty());
    const auto a = s.add_cartridge(sample_cartridge("zeta Ammo", 150, 0.4f));
    const auto b = s.add_cartridge(sample_cartridge("Alpha Loads", 160, 0.45f));
    const auto c = s.add_cartridge(sample_cartridge("Alpha Loads", 175, 0.5f));
    EXPECT_EQ(s.added_manufacturers(49), (std::vector<std::string>{"Alpha Loads", "zeta Ammo"}));
    const auto added = s.added_cartridges(49);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0].cart_ID, a);
    EXPECT_EQ(added[1].cart_ID, b);
    EXPECT_EQ(added[2].cart_ID, c);
    const auto all = s.cartridges(49);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& x) { return x.added; }), 3);
    const auto makers = s.manufacturers(49);
    EXPECT_NE(std::find(makers.begin(), makers.end(), "Alpha Loads"), makers.end());

    auto r5 = sample_rifle(5, "Five");
    r5.cart_ID = b;
    auto r4 = sample_rifle(4, "Four");
    r4.cart_ID = b;
    // Added in another order than their keys'.
    put_rifle(db.path(), r5);
    put_rifle(db.path(), r4);
    EXPECT_EQ(s.rifles_using_cartridge(b), (std::vector<std::string>{"Four", "Five"}));
    EXPECT_EQ(s.rifles_using_cartridge(27), (std::vector<std::string>{"Tovin's BAR"}));
    EXPECT_TRUE(s.rifles_using_cartridge(a).empty());

    const auto list = s.rifles();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].gun_ID, 2);
    EXPECT_EQ(list[1].Name, "Four");
    EXPECT_EQ(list[2].Name, "Five");
}

TEST(StoreChanges, TheChronoFrameReadsEachReadingsCartridgeOrWhatCanBeReadOfIt) {
    // In the order the readings were added: a sound one, one of a cartridge
    // deleted since, one whose cartridge key is text, one of a cartridge
    // whose weight is text; another rifle's reading is not listed.
    temp_db db;
    store s(db.path());
    s.insert_new_rifle(sample_rifle(3, "Three"), {});
    s.insert_new_rifle(sample_rifle(4, "Four"), {});
    const auto gone = s.add_cartridge(sample_cartridge("Acme", 150, 0.4f));
    const auto heavy = s.add_cartridge(sample_cartridge("Acme", 170, 0.5f));
    s.insert_chrono({3, 27, 3050, ymd(2024, 1, 2)}, {}, {}, {});
    s.insert_chrono({3, gone, 2900, ymd(2024, 1, 3)}, {}, {}, {});
    s.insert_chrono({4, 27, 3000, ymd(2024, 1, 3)}, {}, {}, {});
    s.insert_chrono({3, heavy, 2800, ymd(2024, 1, 4)}, {}, {}, {});
    s.delete_cartridge(gone, {});
    raw_db raw(db.path());
    raw.exec("INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (3, 'abc', 'fast', 'no date')");
    raw.exec("UPDATE cartridge SET Weight = 'heavy' WHERE cart_ID = " + std::to_string(heavy));
    const auto lines = s.chrono_cartridges(3);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].readable);
    EXPECT_TRUE(lines[0].found);
    EXPECT_EQ(lines[0].manufacturer, "Winchester");
    EXPECT_EQ(lines[0].Weight, 150);
    EXPECT_EQ(lines[0].Type, "Super-X");
    EXPECT_EQ(lines[0].bullet, "Power-Point");
    EXPECT_TRUE(lines[1].readable);
    EXPECT_FALSE(lines[1].found);
    EXPECT_TRUE(lines[2].found);
    EXPECT_EQ(lines[2].manufacturer, "Acme");
    EXPECT_FALSE(lines[2].Weight);
    EXPECT_EQ(lines[2].bullet, "Spitzer");
    EXPECT_FALSE(lines[3].readable);
    EXPECT_FALSE(lines[3].found);
    // The rifle goes by its key with all four readings.
    s.delete_rifle(3, {});
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono WHERE gun_ID = 3"), 0);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono WHERE gun_ID = 4"), 1);
}

TEST(StoreChanges, DeleteCartridgeTakesItsReadingsThatHaveNoRifle) {
    // Readings of the cartridge left by an older version without their rifle
    // go with it; a stored rifle's reading of it stays with the rifle, and
    // other cartridges' readings without a rifle are left as they are.
    temp_db db;
    store s(db.path());
    s.insert_new_rifle(sample_rifle(3, "Three"), {});
    const auto a = s.add_cartridge(sample_cartridge("Acme", 150, 0.4f));
    s.insert_chrono({3, a, 2900, ymd(2024, 1, 3)}, {}, {}, {});
    raw_db raw(db.path());
    raw.exec("INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (9, " + std::to_string(a) +
             ", 2950, '2024-01-04'), (9, 27, 3050, '2024-01-04')");
    s.delete_cartridge(a, {});
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono WHERE gun_ID = 3"), 1);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono WHERE gun_ID = 9 AND cart_ID = 27"), 1);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono WHERE cart_ID = " + std::to_string(a) + " AND gun_ID = 9"), 0);
}

// ---- two copies of the program on one file ------------------------------------------

namespace {

// The copy of a listed cartridge, as the list read it.
row_copy listed_copy(store& s, std::int32_t chamb_ID, std::int32_t cart_ID) {
    for (const cartridge_row& c : s.cartridges(chamb_ID))
        if (c.cart_ID == cart_ID) return c.stored;
    ADD_FAILURE() << "cartridge " << cart_ID << " not listed";
    return {};
}

// The first copy's rifle 3 ("Three", cartridge 27) with a reading, and a user
// cartridge of chamber 49 no rifle uses, with the first copy's copies of
// both; the second copy is a second store on the same file.
struct two_copies {
    temp_db db;
    store first{db.path()};
    store second{db.path()};
    std::int32_t cart = 0;
    row_copy rifle, cartridge;
    two_copies() {
        rifle = first.insert_new_rifle(sample_rifle(3, "Three"), {}).stored;
        cart = first.add_cartridge(sample_cartridge("Acme", 150, 0.4f));
        cartridge = listed_copy(first, 49, cart);
        first.insert_chrono({3, 27, 3050, ymd(2024, 1, 2)}, {}, {}, {});
    }
};

}  // namespace

TEST(StoreTwoCopies, AChangeThatRefersToARowTheOtherCopyDeletedWritesNothing) {
    const auto day = ymd(2024, 2, 3);
    // The holder's copies of the rifle and the cartridge (empty: never read).
    struct copies {
        row_copy rifle, cartridge;
    };
    struct row {
        const char* what;
        bool rifle_gone;  // else the user cartridge is gone
        std::function<void(store&, std::int32_t cart, const copies&)> change;
        const char* message;  // the failure's text; %c stands for the cartridge's key
    };
    const row rows[] = {
        {"a reading", true,
         [&](store& s, std::int32_t, const copies& k) { s.insert_chrono({3, 27, 3050, day}, k.rifle, {}, {}); },
         "insert chrono: no rifle with key 3"},
        {"a reading of the cartridge", false,
         [&](store& s, std::int32_t c, const copies& k) { s.insert_chrono({3, c, 3050, day}, k.rifle, k.cartridge, {}); },
         "insert chrono: no cartridge with key %c"},
        {"a replaced reading", true,
         [&](store& s, std::int32_t, const copies& k) {
             s.replace_chrono({3, 27, 3060, day}, k.rifle, {}, s.sound_chrono(3, 27).stored);
         },
         "replace chrono: no rifle with key 3"},
        {"a reading in place of a damaged one", true,
         [&](store& s, std::int32_t, const copies& k) {
             s.replace_damaged_chrono({3, 27, 3060, day}, k.rifle, {}, s.sound_chrono(3, 27).stored);
         },
         "replace damaged chrono: no rifle with key 3"},
        {"a reading of the cartridge in place of a damaged one", false,
         [&](store& s, std::int32_t c, const copies& k) {
             s.replace_damaged_chrono({3, c, 3060, day}, k.rifle, k.cartridge, s.sound_chrono(3, c).stored);
         },
         "replace damaged chrono: no cartridge with key %c"},
        {"Apply Active", true,
         [&](store& s, std::int32_t c, const copies& k) {
             s.apply_cartridge(3, {0.0017, c, day, 200, 59, 29.53, k.rifle, k.cartridge, {}});
         },
         "apply cartridge: no rifle with key 3"},
        {"Apply Active of the cartridge", false,
         [&](store& s, std::int32_t c, const copies& k) {
             s.apply_cartridge(3, {0.0017, c, day, 200, 59, 29.53, k.rifle, k.cartridge, {}});
         },
         "apply cartridge: no cartridge with key %c"},
        {"an edit or rename", true,
         [&](store& s, std::int32_t, const copies& k) {
             s.save_rifle(3, {"Renamed", 2.25f, 80, 28.5, 0.0021, day, 300}, k.rifle);
         },
         "save rifle: no rifle with key 3"},
        {"a new rifle of the cartridge", false,
         [&](store& s, std::int32_t c, const copies& k) {
             auto r = sample_rifle(4, "Four");
             r.cart_ID = c;
             s.insert_new_rifle(r, k.cartridge);
         },
         "insert rifle: no cartridge with key %c"},
        {"a cartridge deleted", false,
         [&](store& s, std::int32_t c, const copies& k) { s.delete_cartridge(c, k.cartridge); },
         "delete cartridge: no cartridge with key %c"},
    };
    for (const row& r : rows) {
        // A holder that has read (written) the row that is gone names it as
        // one another copy changed or deleted; a change by key alone finds no
        // row under the key.
        for (const bool read : {true, false}) {
            SCOPED_TRACE(std::string(r.what) + (read ? ", row read" : ", row never read"));
            two_copies c;
            const copies held = read ? copies{c.rifle, c.cartridge} : copies{};
            if (r.rifle_gone) {
                c.second.delete_rifle(3, {});
                // An older version has left a reading of the rifle behind.
                raw_db(c.db.path())
                    .exec("INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (3, 27, 3050, '2024-01-02')");
            } else {
                c.second.delete_cartridge(c.cart, {});
            }
            const std::string before = file_bytes(c.db.path());
            std::string message = r.message;
            if (const auto at = message.find("%c"); at != std::string::npos)
                message.replace(at, 2, std::to_string(c.cart));
            try {
                r.change(c.first, c.cart, held);
                ADD_FAILURE() << "no failure";
            } catch (const name_taken_error&) {
                ADD_FAILURE() << "refused as a name taken";
            } catch (const row_gone_error& e) {
                EXPECT_EQ(e.what(), message);
                const auto* named = dynamic_cast<const row_changed_error*>(&e);
                ASSERT_EQ(named != nullptr, read);
                if (named) {
                    EXPECT_EQ(named->which(),
                              r.rifle_gone ? row_changed_error::kind::rifle : row_changed_error::kind::cartridge);
                    EXPECT_EQ(named->name(), r.rifle_gone ? "Three" : "Acme 150 gr. Handload Spitzer");
                }
            } catch (const db_error& e) {
                ADD_FAILURE() << "refused otherwise: " << e.what();
            }
            EXPECT_EQ(file_bytes(c.db.path()), before);
            // No transaction is left open: the other copy can write.
            EXPECT_NO_THROW(c.second.insert_new_rifle(sample_rifle(5, "Five"), {}));
        }
    }
}

TEST(StoreTwoCopies, DeletingARifleTheOtherCopyDeletedRemovesWhatIsLeftOfIt) {
    two_copies c;
    c.second.delete_rifle(3, {});
    raw_db raw(c.db.path());
    // Readings an older version left without their rifle: this rifle's and
    // another's.
    raw.exec("INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (3, 27, 3050, '2024-01-02'), "
             "(9, 27, 3000, '2024-01-05')");
    // Opening the file leaves them as they are.
    const std::string before = file_bytes(c.db.path());
    { store again(c.db.path()); }
    EXPECT_EQ(file_bytes(c.db.path()), before);
    EXPECT_NO_THROW(c.first.delete_rifle(3, {}));
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono WHERE gun_ID = 3"), 0);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono WHERE gun_ID = 9"), 1);
    EXPECT_FALSE(c.first.load_rifle(3));
}

TEST(StoreTwoCopies, ANameTheOtherCopyTookMeanwhileIsRefusedAsTaken) {
    using kind = name_taken_error::kind;
    struct row {
        const char* what;
        std::function<void(two_copies&)> other;   // the second copy's change
        std::function<void(two_copies&)> change;  // the first copy's
        std::optional<kind> refused;              // none: written
    };
    auto rifle_named = [](std::int32_t key, const char* name) { return sample_rifle(key, name); };
    const rifle_zero zero{"", 2.25f, 80, 28.5, 0.0021, ymd(2024, 6, 1), 300};
    auto renamed = [&](const char* name) {
        rifle_zero z = zero;
        z.Name = name;
        return z;
    };
    auto acme = [](const char* maker, std::int32_t weight) { return sample_cartridge(maker, weight, 0.4f); };
    const row rows[] = {
        {"New Rifle, same name", [&](two_copies& c) { c.second.insert_new_rifle(rifle_named(4, "Twin"), {}); },
         [&](two_copies& c) { c.first.insert_new_rifle(rifle_named(5, "Twin"), {}); }, kind::rifle},
        {"New Rifle, other case", [&](two_copies& c) { c.second.insert_new_rifle(rifle_named(4, "Twin"), {}); },
         [&](two_copies& c) { c.first.insert_new_rifle(rifle_named(5, "TWIN"), {}); }, kind::rifle},
        {"New Rifle, other case beyond ASCII",
         [&](two_copies& c) { c.second.insert_new_rifle(rifle_named(4, "M\xc3\xbcller"), {}); },
         [&](two_copies& c) { c.first.insert_new_rifle(rifle_named(5, "M\xc3\x9cLLER"), {}); }, kind::rifle},
        {"rename", [&](two_copies& c) { c.second.insert_new_rifle(rifle_named(4, "Twin"), {}); },
         [&](two_copies& c) { c.first.save_rifle(3, renamed("twin"), {}); }, kind::rifle},
        {"edit keeping the rifle's own name", [&](two_copies& c) { c.second.insert_new_rifle(rifle_named(4, "Twin"), {}); },
         [&](two_copies& c) { c.first.save_rifle(3, renamed("THREE"), {}); }, std::nullopt},
        {"Add Cartridge, the same cartridge", [&](two_copies& c) { c.second.add_cartridge(acme("Bolt", 160)); },
         [&](two_copies& c) { c.first.add_cartridge(acme("Bolt", 160)); }, kind::cartridge},
        {"Add Cartridge, a new maker in other case", [&](two_copies& c) { c.second.add_cartridge(acme("Bolt", 160)); },
         [&](two_copies& c) { c.first.add_cartridge(acme("BOLT", 170)); }, kind::manufacturer},
        {"Add Cartridge, the maker itself", [&](two_copies& c) { c.second.add_cartridge(acme("Bolt", 160)); },
         [&](two_copies& c) { c.first.add_cartridge(acme("Bolt", 170)); }, std::nullopt},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        two_copies c;
        r.other(c);
        const std::string before = file_bytes(c.db.path());
        std::optional<kind> refused;
        try {
            r.change(c);
        } catch (const name_taken_error& e) {
            refused = e.which();
        }
        EXPECT_EQ(refused, r.refused);
        if (refused) {
            EXPECT_EQ(file_bytes(c.db.path()), before);
        }
    }
}

TEST(StoreTwoCopies, ACartridgeTheOtherCopyGaveARifleMeanwhileIsNotDeleted) {
    two_copies c;
    auto r = sample_rifle(4, "Four");
    r.cart_ID = c.cart;
    c.second.insert_new_rifle(r, {});
    try {
        c.first.delete_cartridge(c.cart, {});
        ADD_FAILURE() << "deleted";
    } catch (const cartridge_in_use_error& e) {
        EXPECT_EQ(e.rifle(), "Four");
    }
    EXPECT_TRUE(c.first.load_cartridge(c.cart));
}

// ---- rows another copy has changed, or put another under their key ----------------------

namespace {

// Rifle 3 with a reading of cartridge 27, and a user cartridge of chamber 49
// that no rifle uses, each written by one transaction in the same order, so
// that two files made so carry the same change counter.
std::int32_t fill(store& s, const std::string& rifle, float scope, const std::string& maker) {
    auto r = sample_rifle(3, rifle);
    r.scope = scope;
    s.insert_new_rifle(r, {});
    const std::int32_t cart = s.add_cartridge(sample_cartridge(maker, 150, 0.4f));
    s.insert_chrono({3, 27, 3050, ymd(2024, 1, 2)}, {}, {}, {});
    return cart;
}

// A file filled by a second copy of the program; the first copy reads the
// rifle and the chamber's cartridges as the windows do, and keeps their
// copies.
struct read_by_first {
    temp_db db;
    store second{db.path()};
    std::int32_t cart = fill(second, "Three", 1.75f, "Acme");
    store first{db.path()};
    row_copy rifle = first.load_rifle(3)->stored;
    row_copy cartridge = listed_copy(first, 49, cart);
};

void overwrite(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What the second copy (or another file) makes of the rows the first copy
// read.
struct situation {
    const char* what;
    bool rifle, cartridge;  // which rows are not the ones read
    bool name_kept;         // the rifle's row, not the one read, bears its name
    std::function<void(read_by_first&)> make;
};
const std::vector<situation>& not_the_rows_read() {
    static const std::vector<situation> all = {
        {"the rifle's key reused", true, false, false,
         [](read_by_first& c) {
             c.second.delete_rifle(3, {});
             auto india = sample_rifle(c.second.next_rifle_id(), "India");
             india.scope = 2.5f;
             ASSERT_EQ(c.second.insert_new_rifle(india, {}).gun_ID, 3);
             c.second.insert_chrono({3, 27, 2990, ymd(2024, 1, 9)}, {}, {}, {});
         }},
        {"the rifle edited", true, false, true,
         [](read_by_first& c) { c.second.save_rifle(3, {"Three", 2.0f, 70, 29.92, 0.0013, ymd(2024, 1, 9), 250}, {}); }},
        {"the cartridge's key reused", false, true, false,
         [](read_by_first& c) {
             c.second.delete_cartridge(c.cart, {});
             ASSERT_EQ(c.second.add_cartridge(sample_cartridge("Bolt", 168, 0.45f)), c.cart);
         }},
        {"the file replaced", true, true, false,
         [](read_by_first& c) {
             temp_db other;
             {
                 store s(other.path());
                 ASSERT_EQ(fill(s, "Juliet", 2.5f, "Bolt"), c.cart);
             }
             const std::string bytes = file_bytes(other.path());
             // The same change counter, so that nothing but the rows tells
             // the files apart.
             ASSERT_EQ(bytes.substr(24, 16), file_bytes(c.db.path()).substr(24, 16));
             overwrite(c.db.path(), bytes);
         }},
    };
    return all;
}

}  // namespace

TEST(StoreTwoCopies, AChangeOfARowThatIsNotTheOneReadWritesNothing) {
    // After the first copy has read rifle 3 ("Three") and cartridge c, the
    // rifle or the cartridge under that key is another: the second copy
    // deleted it and stored another, which took the key by the key rule (with
    // a reading of its own), or edited it; or the file was replaced by
    // another whose rows under these keys differ, with the same change
    // counter. Every change the first copy makes that refers to the row is
    // refused, naming the row as it was read, and nothing of the file changes.
    using kind = row_changed_error::kind;
    const auto day = ymd(2024, 2, 3);
    const std::string acme = "Acme 150 gr. Handload Spitzer";
    struct change {
        const char* what;
        kind refers_to;  // the row it is refused for when both are not the ones read
        bool to_cartridge;  // it refers to the cartridge too
        std::function<void(store&, const read_by_first&)> run;
    };
    const change changes[] = {
        {"a zero or a rename", kind::rifle, false,
         [&](store& s, const read_by_first& c) {
             s.save_rifle(3, {"Renamed", 2.25f, 80, 28.5, 0.0021, day, 300}, c.rifle);
         }},
        {"Apply Active", kind::rifle, true,
         [&](store& s, const read_by_first& c) {
             s.apply_cartridge(3, {0.0017, c.cart, day, 200, 59, 29.53, c.rifle, c.cartridge, {}});
         }},
        {"a reading", kind::rifle, true,
         [&](store& s, const read_by_first& c) { s.insert_chrono({3, c.cart, 3050, day}, c.rifle, c.cartridge, {}); }},
        {"a replaced reading", kind::rifle, false,
         [&](store& s, const read_by_first& c) {
             s.replace_chrono({3, 27, 3060, day}, c.rifle, {}, s.sound_chrono(3, 27).stored);
         }},
        {"a reading in place of a damaged one", kind::rifle, true,
         [&](store& s, const read_by_first& c) {
             s.replace_damaged_chrono({3, c.cart, 3050, day}, c.rifle, c.cartridge, s.sound_chrono(3, c.cart).stored);
         }},
        {"Delete Rifle", kind::rifle, false, [&](store& s, const read_by_first& c) { s.delete_rifle(3, c.rifle); }},
        {"a new rifle of the cartridge", kind::cartridge, true,
         [&](store& s, const read_by_first& c) {
             auto r = sample_rifle(4, "Four");
             r.cart_ID = c.cart;
             s.insert_new_rifle(r, c.cartridge);
         }},
        {"Delete Cartridge", kind::cartridge, true,
         [&](store& s, const read_by_first& c) { s.delete_cartridge(c.cart, c.cartridge); }},
    };
    for (const situation& sit : not_the_rows_read()) {
        for (const change& ch : changes) {
            const bool refused = (sit.rifle && ch.refers_to == kind::rifle) || (sit.cartridge && ch.to_cartridge);
            if (!refused) continue;
            SCOPED_TRACE(std::string(sit.what) + ", " + ch.what);
            read_by_first c;
            sit.make(c);
            const std::string before = file_bytes(c.db.path());
            const kind named = sit.rifle && ch.refers_to == kind::rifle ? kind::rifle : kind::cartridge;
            try {
                ch.run(c.first, c);
                ADD_FAILURE() << "written";
            } catch (const row_changed_error& e) {
                EXPECT_EQ(e.which(), named);
                EXPECT_EQ(e.name(), named == kind::rifle ? "Three" : acme);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "refused otherwise: " << e.what();
            }
            EXPECT_TRUE(file_bytes(c.db.path()) == before) << "the file changed";
            // No transaction is left open: the other copy can write.
            EXPECT_TRUE(writable_now(c.db.path()));
        }
    }
}

TEST(StoreTwoCopies, WhatAHolderWroteSinceItReadIsNoChangeByAnother) {
    // A holder changes its rifle again and again with the copy each change
    // gives back, in transactions of its own and in one that is undone (the
    // holder then keeps the copy it had); the second copy's rows under other
    // keys change meanwhile. Nothing is refused, and a holder that has read
    // the second's changes may change those rows too.
    read_by_first c;
    store& s = c.first;
    const auto day = ymd(2024, 3, 4);
    row_copy rifle = s.save_rifle(3, {"Three", 2.0f, 70, 29.92, 0.0013, day, 250}, c.rifle);
    rifle = s.apply_cartridge(3, {0.0017, c.cart, day, 200, 59, 29.53, rifle, c.cartridge,
                                  s.sound_chrono(3, c.cart).stored});
    row_copy undone;
    {
        store_transaction tx(s);
        undone = s.save_rifle(3, {"Three", 3.0f, 70, 29.92, 0.0019, day, 300}, rifle);
        s.insert_chrono({3, c.cart, 3010, day}, undone, c.cartridge, {});
    }
    // The copy of a change undone is no row's.
    EXPECT_THROW(s.save_rifle(3, {"Tres", 2.0f, 70, 29.92, 0.0013, day, 250}, undone), row_changed_error);
    rifle = s.save_rifle(3, {"Tres", 2.0f, 70, 29.92, 0.0013, day, 250}, rifle);
    s.insert_chrono({3, c.cart, 3020, day}, rifle, c.cartridge, s.sound_chrono(3, c.cart).stored);
    s.replace_chrono({3, c.cart, 3030, day}, rifle, c.cartridge, s.sound_chrono(3, c.cart).stored);
    c.second.insert_new_rifle(sample_rifle(8, "Eight"), {});
    const std::int32_t bolt = c.second.add_cartridge(sample_cartridge("Bolt", 168, 0.45f));
    s.insert_new_rifle(sample_rifle(9, "Nine"), {});
    // A rifle the second copy edits after a holder read it is refused for
    // that holder until it reads it again.
    const row_copy eight = s.load_rifle(8)->stored;
    c.second.save_rifle(8, {"Eight", 2.0f, 70, 29.92, 0.0013, day, 250}, {});
    EXPECT_THROW(s.save_rifle(8, {"Eight", 3.0f, 70, 29.92, 0.0013, day, 250}, eight), row_changed_error);
    EXPECT_NO_THROW(s.save_rifle(8, {"Eight", 3.0f, 70, 29.92, 0.0013, day, 250}, s.load_rifle(8)->stored));
    EXPECT_NO_THROW(s.delete_cartridge(bolt, listed_copy(s, 49, bolt)));
    EXPECT_NO_THROW(s.delete_rifle(3, rifle));
    EXPECT_FALSE(s.load_rifle(3));
}

TEST(StoreTwoCopies, EachHolderIsCheckedAgainstItsOwnCopy) {
    // The active cartridge is read; the second copy puts another cartridge
    // under its key; then another holder lists the chamber's cartridges and
    // another reads the rifle again. The active cartridge's copy is still
    // refused: a later read vouches for no one else's. The rifle's reading of
    // the cartridge is a holder's too.
    read_by_first c;
    const row_copy active = c.cartridge;
    const row_copy reading = c.first.sound_chrono(3, c.cart, active.name).stored;
    c.second.delete_cartridge(c.cart, {});
    ASSERT_EQ(c.second.add_cartridge(sample_cartridge("Zeta", 160, 0.45f)), c.cart);
    EXPECT_EQ(listed_copy(c.first, 49, c.cart).name, "Zeta 160 gr. Handload Spitzer");
    const row_copy rifle = c.first.load_rifle(3)->stored;
    const std::string before = file_bytes(c.db.path());
    const auto day = ymd(2024, 3, 4);
    try {
        c.first.apply_cartridge(3, {0.0017, c.cart, day, 200, 59, 29.53, rifle, active, reading});
        ADD_FAILURE() << "written";
    } catch (const row_changed_error& e) {
        EXPECT_EQ(e.which(), row_changed_error::kind::cartridge);
        EXPECT_EQ(e.key(), c.cart);
        EXPECT_EQ(e.copy(), active);
        EXPECT_EQ(e.name(), "Acme 150 gr. Handload Spitzer");
    }
    EXPECT_THROW(c.first.delete_cartridge(c.cart, active), row_changed_error);
    EXPECT_EQ(file_bytes(c.db.path()), before);

    // The second copy enters a reading of the pair after it was read: the
    // reading as read is refused, named by its cartridge.
    const row_copy zeta = listed_copy(c.first, 49, c.cart);
    const row_copy none = c.first.sound_chrono(3, c.cart, zeta.name).stored;
    c.second.insert_chrono({3, c.cart, 2990, day}, {}, {}, {});
    try {
        c.first.apply_cartridge(3, {0.0017, c.cart, day, 200, 59, 29.53, rifle, zeta, none});
        ADD_FAILURE() << "written";
    } catch (const row_changed_error& e) {
        EXPECT_EQ(e.which(), row_changed_error::kind::reading);
        EXPECT_EQ(e.name(), "Zeta 160 gr. Handload Spitzer");
    }
    EXPECT_THROW(c.first.insert_chrono({3, c.cart, 3000, day}, rifle, zeta, none), row_changed_error);
    EXPECT_THROW(c.first.replace_chrono({3, c.cart, 3000, day}, rifle, zeta, reading), row_changed_error);
    EXPECT_NO_THROW(c.first.apply_cartridge(
        3, {0.0017, c.cart, day, 200, 59, 29.53, rifle, zeta, c.first.sound_chrono(3, c.cart).stored}));
}

TEST(StoreTwoCopies, AReadOfARowThatIsNotTheOneReadTakesNothingOfIt) {
    // The reads a command makes of a rifle it shows or a cartridge it listed
    // are refused, naming the row as read, when the row under the key is
    // another now, or is gone; nothing of what is there is returned or noted.
    // A rifle chosen by its listed name is the one listed while the row under
    // its key bears that name.
    using kind = row_changed_error::kind;
    struct read {
        const char* what;
        bool of_rifle, of_cartridge;  // the rows it is refused for
        bool by_name;                 // the rifle is compared by its name alone
        std::function<void(store&, const read_by_first&)> run;
    };
    const read reads[] = {
        {"the shown rifle's reading", true, false, false,
         [](store& s, const read_by_first& c) { s.shown_chrono(3, 27, c.rifle, {}); }},
        {"the shown rifle's reading of a listed cartridge", true, true, false,
         [](store& s, const read_by_first& c) { s.shown_chrono(3, c.cart, c.rifle, c.cartridge); }},
        {"a cartridge chosen from a list", false, true, false,
         [](store& s, const read_by_first& c) { s.load_listed_cartridge(c.cart, c.cartridge); }},
        {"a cartridge checked before it is used", false, true, false,
         [](store& s, const read_by_first& c) { s.check_cartridge_read(c.cart, c.cartridge); }},
        {"a rifle chosen from the list", true, false, true,
         [](store& s, const read_by_first&) { s.load_rifle(3, "Three"); }},
        {"the name of a rifle chosen", true, false, true,
         [](store& s, const read_by_first&) { s.rifle_copy(3, "Three"); }},
    };
    std::vector<situation> situations = not_the_rows_read();
    situations.push_back({"the rifle deleted", true, false, false, [](read_by_first& c) { c.second.delete_rifle(3, {}); }});
    situations.push_back(
        {"the cartridge deleted", false, true, false, [](read_by_first& c) { c.second.delete_cartridge(c.cart, {}); }});
    const rifle_zero zero{"Three", 2.25f, 80, 28.5, 0.0021, ymd(2024, 6, 1), 300};
    for (const situation& sit : situations) {
        for (const read& r : reads) {
            SCOPED_TRACE(std::string(sit.what) + ", " + r.what);
            read_by_first c;
            sit.make(c);
            const bool rifle_refused = sit.rifle && r.of_rifle && !(r.by_name && sit.name_kept);
            const bool refused = rifle_refused || (sit.cartridge && r.of_cartridge);
            try {
                r.run(c.first, c);
                EXPECT_FALSE(refused) << "read";
            } catch (const row_changed_error& e) {
                EXPECT_TRUE(refused) << "refused";
                EXPECT_EQ(e.which(), rifle_refused ? kind::rifle : kind::cartridge);
                EXPECT_EQ(e.name(), rifle_refused ? "Three" : "Acme 150 gr. Handload Spitzer");
            } catch (const std::exception& e) {
                ADD_FAILURE() << "refused otherwise: " << e.what();
            }
            if (!refused) continue;
            // What the holders read stays as they read it: a change of the
            // rows is still refused.
            if (sit.rifle) {
                EXPECT_THROW(c.first.save_rifle(3, zero, c.rifle), row_changed_error);
            }
            if (sit.cartridge) {
                EXPECT_THROW(c.first.delete_cartridge(c.cart, c.cartridge), row_changed_error);
            }
        }
    }
}

TEST(StoreTwoCopies, ReadsOfTheRowsReadGiveWhatIsStored) {
    read_by_first c;
    c.first.insert_chrono({3, c.cart, 3011, ymd(2024, 2, 1)}, {}, {}, {});
    const store::chrono_reading own = c.first.shown_chrono(3, 27, c.rifle, {});
    ASSERT_TRUE(own.row);
    EXPECT_EQ(own.row->mv, 3050);
    EXPECT_EQ(c.first.shown_chrono(3, c.cart, c.rifle, c.cartridge).row->mv, 3011);
    EXPECT_EQ(c.first.load_listed_cartridge(c.cart, c.cartridge).manufacturer, "Acme");
    EXPECT_NO_THROW(c.first.check_cartridge_read(c.cart, c.cartridge));
    // A rifle read by no holder (the demonstration rifle) is read as it
    // stands.
    EXPECT_FALSE(c.first.shown_chrono(7, 27, {}, {}).row);
    // A rifle edited by the other copy under its name is the rifle listed,
    // and is read as it now stands.
    c.second.save_rifle(3, {"Three", 2.0f, 70, 29.92, 0.0013, ymd(2024, 1, 9), 250}, {});
    EXPECT_EQ(c.first.rifle_copy(3, "Three")->name, "Three");
    EXPECT_EQ(c.first.load_rifle(3, "Three")->scope, 2.0f);
    // A name compared as stored: in other letter case it is another.
    EXPECT_THROW(c.first.load_rifle(3, "THREE"), row_changed_error);
}

// ---- a file moved, deleted or replaced while the store has it open -----------------------

namespace {

// The key of a cartridge the store adds now; the file holds it.
std::int32_t add_zulu(store& s) { return s.add_cartridge(sample_cartridge("Zulu", 160, 0.41f)); }

long long zulu_rows(const std::string& path) {
    return raw_db(path).number("SELECT COUNT(*) FROM cartridge WHERE manufacturer = 'Zulu'");
}

}  // namespace

TEST(StoreMovedFile, AFilePutBackInItsPlaceTakesTheNextChange) {
    struct way {
        const char* what;
        std::function<void(const std::string& path, const std::string& copy)> put_back;
    };
    const way ways[] = {
        {"a copy renamed into place",
         [](const std::string& path, const std::string& copy) { std::filesystem::rename(copy, path); }},
        {"a copy written in its place",
         [](const std::string& path, const std::string& copy) {
             overwrite(path, file_bytes(copy));
             std::filesystem::remove(copy);
         }},
    };
    for (const way& w : ways) {
        SCOPED_TRACE(w.what);
        temp_db db;
        store s(db.path());
        const std::string copy = db.path() + ".copy";
        std::filesystem::copy_file(db.path(), copy);
        std::filesystem::remove(db.path());
        w.put_back(db.path(), copy);
        const std::int32_t key = add_zulu(s);
        EXPECT_EQ(zulu_rows(db.path()), 1);
        EXPECT_EQ(raw_db(db.path()).number("SELECT cart_ID FROM cartridge WHERE manufacturer = 'Zulu'"), key);
        // The store reads the file put back from now on.
        EXPECT_EQ(s.load_cartridge(key)->manufacturer, "Zulu");
    }
}

TEST(StoreMovedFile, WithNoFileThereAChangeSaysTheFileIsMissing) {
    temp_db db;
    store s(db.path());
    const std::string bytes = file_bytes(db.path());
    std::filesystem::remove(db.path());
    try {
        add_zulu(s);
        ADD_FAILURE() << "written";
    } catch (const db_error& e) {
        EXPECT_EQ(e.what(), "the database file " + db.path() + " is missing");
    }
    // Nothing is created in its place, and the next change tries again.
    EXPECT_FALSE(std::filesystem::exists(db.path()));
    EXPECT_THROW(add_zulu(s), db_open_error);
    overwrite(db.path(), bytes);
    EXPECT_NO_THROW(add_zulu(s));
    EXPECT_EQ(zulu_rows(db.path()), 1);
}

TEST(StoreMovedFile, AFileInItsPlacePassesTheChecksOfTheStartOrIsLeftAlone) {
    struct bad_file {
        const char* what;
        std::function<void(const std::string& path)> make;
    };
    const bad_file files[] = {
        {"damaged", [](const std::string& path) { damage(path); }},
        {"empty", [](const std::string& path) { overwrite(path, ""); }},
        {"without the tables",
         [](const std::string& path) { raw_db(path).exec("DROP TABLE chrono"); }},
    };
    for (const bad_file& f : files) {
        SCOPED_TRACE(f.what);
        temp_db db;
        store s(db.path());
        const std::string copy = db.path() + ".copy";
        std::filesystem::copy_file(db.path(), copy);
        f.make(copy);
        std::filesystem::rename(copy, db.path());
        const std::string before = file_bytes(db.path());
        EXPECT_THROW(add_zulu(s), db_error);
        EXPECT_EQ(file_bytes(db.path()), before);
    }
}

TEST(StoreMovedFile, TheRowsOfAnotherFileInItsPlaceAreCheckedAsBefore) {
    temp_db db;
    std::int32_t cart = 0;
    {
        store filler(db.path());
        cart = fill(filler, "Three", 1.75f, "Acme");
    }
    store s(db.path());
    const row_copy rifle = s.load_rifle(3)->stored;
    const row_copy cartridge = listed_copy(s, 49, cart);
    temp_db other;
    {
        store filler(other.path());
        ASSERT_EQ(fill(filler, "Juliet", 2.5f, "Bolt"), cart);
    }
    std::filesystem::rename(other.path(), db.path());
    const std::string before = file_bytes(db.path());
    try {
        s.save_rifle(3, {"Three", 2.25f, 80, 28.5, 0.0021, ymd(2024, 6, 1), 300}, rifle);
        ADD_FAILURE() << "written";
    } catch (const row_changed_error& e) {
        EXPECT_EQ(e.name(), "Three");
    }
    EXPECT_THROW(s.delete_cartridge(cart, cartridge), row_changed_error);
    EXPECT_EQ(file_bytes(db.path()), before);
}

TEST(StoreMovedFile, AChangeTheMoveCutShortLeavesTheFilePutBackOpen) {
    // The file is replaced after the change has begun: SQLite refuses the
    // write, and the store has the file now in its place open before the
    // failure reaches the caller.
    temp_db db;
    store s(db.path());
    const std::string copy = db.path() + ".copy";
    std::filesystem::copy_file(db.path(), copy);
    raw_db(copy).exec("INSERT INTO chamber (chamb_ID, chamber, caliber) VALUES (901, 'Put Back', 0.3)");
    try {
        store_transaction tx(s);
        std::filesystem::rename(copy, db.path());
        add_zulu(s);
        tx.commit();
        ADD_FAILURE() << "written";
    } catch (const db_error& e) {
        EXPECT_EQ(std::string(e.what()), "the database file was moved or deleted while the program was running");
    }
    EXPECT_TRUE(s.load_chamber(901));
    EXPECT_EQ(zulu_rows(db.path()), 0);
    EXPECT_NO_THROW(add_zulu(s));
    EXPECT_EQ(zulu_rows(db.path()), 1);
}

TEST(StoreMovedFile, AWriteToAFileMovedUnderTheConnectionDoesNotSayReadOnly) {
    temp_db db;
    sqlite_db conn(db.path());
    std::filesystem::remove(db.path());
    sql_transaction tx(conn);
    try {
        sql_statement(conn, "DELETE FROM chrono").run();
        ADD_FAILURE() << "written";
    } catch (const db_error& e) {
        EXPECT_EQ(std::string(e.what()), "the database file was moved or deleted while the program was running");
    }
}

#pragma once
// The rifle and cartridge store: the data file "velko.mdb" and the typed
// operations the windows perform on its four tables. Windows hold no SQL; they
// call these. Texts are UTF-8. Every operation throws db_error on failure;
// every change is written at once in its own transaction.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/rifle.h"
#include "rifles/sqlite_db.h"

// A row of table `rifle`.
struct rifle_row {
    std::string Name;                     // unique, at most 25 characters
    std::int32_t gun_ID = 0;              // key; 2 = the demonstration rifle
    std::int32_t chamb_id = 0;            // a chamber.chamb_ID
    std::int32_t cart_ID = 0;             // a cartridge.cart_ID
    float scope = 0;                      // inches, single precision
    double temp = 59;                     // degrees Fahrenheit at the zero
    double bp = 29.53;                    // inches of mercury at the zero
    double Z_yards = 0;                   // sight-in range, yards
    std::chrono::year_month_day z_date{}; // day of the zero
    double theta = 0;                     // zero angle, radians
    std::int16_t num_shots = 0;           // stored sight-in group; 0 = none
    std::int16_t sigma = 0;               // its spread in target twips; 0 = none
    row_copy stored;                      // the row as it was read (set by the reads)
};

// Key and name of a rifle, for the rifle list.
struct rifle_entry {
    std::int32_t gun_ID = 0;
    std::string Name;
};

// A row of table `chamber`.
struct chamber_row {
    std::int32_t chamb_ID = 0;
    std::string chamber;       // "7mm Remington Magnum"
    double caliber = 0;        // inches, 0.284
};

// A row of table `cartridge`.
struct cartridge_row {
    std::int32_t cart_ID = 0;
    std::int32_t chamb_ID = 0;
    std::string manufacturer;  // at most 25 characters
    std::string Type;          // product line, "Super-X"
    std::string bullet;        // bullet style, "Power-Point"
    std::int32_t Weight = 0;   // grains
    float bc = 0;              // ballistic coefficient, single precision
    std::int32_t mv = 0;       // catalogue muzzle velocity, ft/s
    bool added = false;        // true on the user's own cartridges
    // Set only by the cartridge lists: the row holds a value that cannot be
    // read or that the windows never accept. It is listed all the same by its
    // key, texts and weight (0 when that cannot be read), marked damaged in its
    // line (cartridge_lines.h), so that it can be found and deleted; its other
    // numbers are not read, and check_cartridge_values refuses it.
    bool damaged = false;
    row_copy stored;           // the row as it was read (set by the reads)
};

// The end of the line of a damaged row in every list that shows it (the
// cartridge lines, rifle_manage's chronograph lines).
inline constexpr const char* damaged_mark = " - DAMAGED";
// The cartridge as its box names it: maker, a blank, the weight, " gr. ",
// type, a blank, bullet ("Winchester 150 gr. Super-X Power-Point"); the
// weight of a damaged row that could not be read is left out.
std::string cartridge_name(const cartridge_row& c);

// A cartridge row that cannot be used: a value in it cannot be read or is
// one the windows never accept. It names the cartridge, so that the box that
// says so can tell the user which one to delete.
class damaged_cartridge_error : public bad_row_error {
public:
    damaged_cartridge_error(std::string cartridge, const std::string& why)
        : bad_row_error(why), cartridge_(std::move(cartridge)) {}
    const std::string& cartridge() const { return cartridge_; }

private:
    std::string cartridge_;
};

// A row of table `chrono`.
struct chrono_row {
    std::int32_t gun_ID = 0;
    std::int32_t cart_ID = 0;
    double mv = 0;                        // ft/s, from a chronograph reading
    std::chrono::year_month_day Date{};   // day the reading was entered
};

// What can be read of a rifle's chrono row and of its cartridge, for the list
// of Delete Rifle's chronograph frame.
struct chrono_cartridge {
    bool readable = true;     // false: the row's cart_ID cannot be read
    bool found = false;       // a cartridge row with that key exists
    std::string manufacturer; // the cartridge's texts, when found
    std::string Type;
    std::string bullet;
    std::optional<std::int32_t> Weight;  // nullopt when it cannot be read
    bool damaged = false;     // the cartridge row cannot be used (cartridge_row::damaged)
};

// The columns the sight-in range edit, the scope-height edit and the rename
// rewrite in a rifle's row; the others stay as they are.
struct rifle_zero {
    std::string Name;
    float scope = 0;
    double temp = 59;
    double bp = 29.53;
    double theta = 0;
    std::chrono::year_month_day z_date{};
    double Z_yards = 0;
};

// The columns Apply Active rewrites: a new cartridge and the zero that goes
// with it; and the rows it was worked out from as their holders read them
// (the rifle, the cartridge, and the rifle's reading of the cartridge).
struct rifle_cartridge_change {
    double theta = 0;
    std::int32_t cart_ID = 0;
    std::chrono::year_month_day z_date{};
    double Z_yards = 0;
    double temp = 59;
    double bp = 29.53;
    row_copy rifle, cartridge, reading;
};

// A change refused because a name it would write is taken: a rifle name (in
// any letter case), a new maker name that differs only in letter case from a
// maker of the chamber, or a cartridge equal to a stored one in chamber,
// weight, maker, type and bullet. Each command answers with its own "already
// exists" text.
class name_taken_error : public db_error {
public:
    enum class kind { rifle, manufacturer, cartridge };
    name_taken_error(kind k, const std::string& what) : db_error(what), kind_(k) {}
    kind which() const { return kind_; }

private:
    kind kind_;
};

// A cartridge delete refused because a rifle uses the cartridge; rifle() is
// the first such rifle's name.
class cartridge_in_use_error : public db_error {
public:
    explicit cartridge_in_use_error(const std::string& rifle)
        : db_error("the cartridge is used by the rifle " + rifle), rifle_(rifle) {}
    const std::string& rifle() const { return rifle_; }

private:
    std::string rifle_;
};

// A change refused because a row it refers to is not in the file as its
// holder knows it: there is no row under the key (another copy of the
// program has deleted it), or it is another (row_changed_error). Trying
// again does not mend it.
class row_gone_error : public db_error {
public:
    using db_error::db_error;
};

// A change or a read refused because a rifle, a cartridge or a rifle's
// chronograph reading of a cartridge is no longer the row its holder read (or
// last wrote): another copy of the program, or another file put in the place
// of this one, has changed it, or deleted it (and perhaps stored another
// under its key). copy() is the holder's copy that was refused: its name is
// the rifle's Name, or for a cartridge and a reading the cartridge as
// cartridge_name gives it. key() is the gun_ID of a rifle, the cart_ID of a
// cartridge or of a reading.
class row_changed_error : public row_gone_error {
public:
    enum class kind { rifle, cartridge, reading };
    row_changed_error(kind k, std::int32_t key, row_copy copy, const std::string& what)
        : row_gone_error(what), kind_(k), key_(key), copy_(std::move(copy)) {}
    kind which() const { return kind_; }
    std::int32_t key() const { return key_; }
    const row_copy& copy() const { return copy_; }
    const std::string& name() const { return copy_.name; }

private:
    kind kind_;
    std::int32_t key_;
    row_copy copy_;
};

// Every change below checks, in the transaction that writes it, the rows it
// refers to against the copies of them that it is given: the copy its holder
// keeps (rifle_row::stored and cartridge_row::stored as read, or the copy a
// change returned). A row that is no longer that copy (changed by a second
// copy of the program on the same file, or deleted, and perhaps another row
// stored under its key) throws row_changed_error naming the row as its holder
// read it, and nothing is written or deleted. The reads of such rows for a
// command (load_listed_cartridge, shown_chrono, check_cartridge_read, and a
// rifle chosen by its listed name) are refused in the same way, so that
// nothing of another row is shown or used. An empty copy refers to the row by
// its key alone: a missing row throws row_gone_error. The store keeps no copy
// of its own: a read for one holder never changes what another expects.
//
// The file stays open while the store lives. When it has been deleted, moved
// away or replaced under the program since it was opened (SQLite then
// refuses every write to it), the next change first opens the file under the
// same path again, with the checks made at the start; with no file there the
// change throws db_open_error saying that the file is missing, and the change
// after it tries again. The holders keep their copies, so that the rows of
// another file put in its place are checked against them as before.
class store {
public:
    static constexpr const char* file_name = "velko.mdb";

    // Opens an existing data file for reading and writing. Throws db_error when
    // the file is missing (it is not created), cannot be written, is not a
    // database, or lacks any of the four tables or their columns.
    explicit store(const std::string& path);
    static std::unique_ptr<store> open(const std::string& path);

    // ---- rifles ----
    // Key and name of every rifle, in key order (the Select Rifle list sorts
    // them by name itself).
    std::vector<rifle_entry> rifles();
    // The rifle with this key. With `listed` (a name as the rifle list read
    // it, or as the last-rifle memory holds it), only when the row under the
    // key bears that name, compared as stored text: a row that is gone or
    // bears another name throws row_changed_error naming `listed`.
    std::optional<rifle_row> load_rifle(std::int32_t gun_ID, std::optional<std::string_view> listed = std::nullopt);
    // The copy of the rifle's row under this key: every column's stored
    // value, and its Name read alone, so that a rifle whose other columns are
    // damaged can still be named and deleted; `listed` as above.
    std::optional<row_copy> rifle_copy(std::int32_t gun_ID, std::optional<std::string_view> listed = std::nullopt);
    // True when a rifle has this name, compared without regard to letter case.
    bool rifle_name_exists(std::string_view name);
    // The highest gun_ID that any row holds, the chrono rows included (0 for
    // none). A new rifle's key is one above it.
    std::int32_t highest_rifle_id();
    std::int32_t next_rifle_id() { return highest_rifle_id() + 1; }
    // Adds a new rifle under row.gun_ID or, when another copy of the program
    // has meanwhile taken that key or a higher one, under the key one above
    // the highest, chosen in the same transaction. Its cartridge must be
    // `cartridge`; a name taken in any letter case throws name_taken_error.
    struct added_rifle {
        std::int32_t gun_ID = 0;  // the key the row was stored under
        row_copy stored;          // the row as written
    };
    added_rifle insert_new_rifle(rifle_row row, const row_copy& cartridge);
    // Rewrites Name, scope, temp, bp, theta, z_date and Z_yards of the row,
    // which must be `as_read`; a name another rifle holds throws
    // name_taken_error. Returns the copy of the row as written.
    row_copy save_rifle(std::int32_t gun_ID, const rifle_zero& zero, const row_copy& as_read);
    // Rewrites theta, cart_ID, z_date, Z_yards, temp and bp. The rifle's row,
    // the new cartridge and the rifle's reading of it must be the change's
    // copies of them. Returns the copy of the rifle's row as written.
    row_copy apply_cartridge(std::int32_t gun_ID, const rifle_cartridge_change& change);
    // Deletes the rifle's chrono rows and then the rifle, by key, in one
    // transaction. A rifle row that is gone already (deleted by another copy
    // of the program) is no failure: what is left of the rifle goes. A row
    // that is not `as_read` (another rifle under the key) throws
    // row_changed_error, and nothing is deleted.
    void delete_rifle(std::int32_t gun_ID, const row_copy& as_read);
    // Throws row_changed_error when the rifle's row holds other values than
    // `as_read` now, as a change of it would; so a command can refuse before
    // it shows or asks anything of the row. A row that is gone is no failure
    // here.
    void check_rifle_unchanged(std::int32_t gun_ID, const row_copy& as_read);
    // Names of the rifles whose cartridge is cart_ID, in key order.
    std::vector<std::string> rifles_using_cartridge(std::int32_t cart_ID);

    // ---- chambers ----
    // Every chamber, by name without regard to letter case.
    std::vector<chamber_row> chambers();
    std::optional<chamber_row> load_chamber(std::int32_t chamb_ID);

    // ---- cartridges ----
    // The distinct makers of a chamber's cartridges, in name order without
    // regard to letter case; added_manufacturers only those of the rows
    // added_cartridges lists.
    std::vector<std::string> manufacturers(std::int32_t chamb_ID);
    std::vector<std::string> added_manufacturers(std::int32_t chamb_ID);
    // A chamber's cartridges in key order; added_cartridges only added rows
    // and damaged ones (which can be used by no one, so that Delete Cartridge
    // can remove them). A damaged row is listed with `damaged` set, so that
    // it takes nothing from the others; load_cartridge refuses it. Each row
    // carries its copy.
    std::vector<cartridge_row> cartridges(std::int32_t chamb_ID);
    std::vector<cartridge_row> added_cartridges(std::int32_t chamb_ID);
    // A row whose values cannot be read throws damaged_cartridge_error.
    std::optional<cartridge_row> load_cartridge(std::int32_t cart_ID);
    // A cartridge chosen from a list: as load_cartridge, while the row under
    // the key is still `listed`, the list's copy of it. A row that holds other
    // values now, or is gone, throws row_changed_error naming the cartridge
    // listed.
    cartridge_row load_listed_cartridge(std::int32_t cart_ID, const row_copy& listed);
    // Throws row_changed_error when the cartridge's row holds other values
    // than `listed` now, or is gone; so that a command can refuse before it
    // uses anything stored under the key.
    void check_cartridge_read(std::int32_t cart_ID, const row_copy& listed);
    // True when a cartridge of this chamber and weight has exactly these
    // maker, type and bullet texts.
    bool cartridge_exists(std::int32_t chamb_ID, std::int32_t Weight, std::string_view manufacturer,
                          std::string_view Type, std::string_view bullet);
    // One above the highest cart_ID that any row holds (cartridge, rifle or
    // chrono), so a new cartridge never takes over a deleted one's chrono rows.
    std::int32_t next_cart_id();
    // Adds the row under next_cart_id() (row.cart_ID is ignored) and returns
    // that key; the key is taken and the row written in one transaction. A
    // cartridge that exists (cartridge_exists), or a maker new to the
    // chamber that differs from one of its makers only in letter case,
    // throws name_taken_error.
    std::int32_t add_cartridge(const cartridge_row& row);
    // Deletes the cartridge, and the chrono rows of it whose rifle is gone.
    // A rifle that uses it throws cartridge_in_use_error; a row that is not
    // `as_read`, or is gone, is refused.
    void delete_cartridge(std::int32_t cart_ID, const row_copy& as_read);

    // ---- chronograph velocities ----
    // The cartridge of each of a rifle's chrono rows, in the same order, in
    // one query; a row or cartridge that cannot be read is listed with what
    // can be read of it.
    std::vector<chrono_cartridge> chrono_cartridges(std::int32_t gun_ID);
    // The reading of this rifle and cartridge as a load takes it: the pair's
    // first row when it is sound; no row and `damaged` when that row cannot
    // be read or holds values no reading gives (check_chrono_values). Such a
    // row takes nothing from its rifle: it is left out, and the next reading
    // entered for the pair replaces it (replace_damaged_chrono). `stored` is
    // the copy of the pair's first row, or of its having none, named by the
    // cartridge's name `cartridge`.
    struct chrono_reading {
        std::optional<chrono_row> row;
        bool damaged = false;
        row_copy stored;
    };
    chrono_reading sound_chrono(std::int32_t gun_ID, std::int32_t cart_ID, const std::string& cartridge = {});
    // The same for the rifle shown and a cartridge listed, read together with
    // the check that both rows are still their holders' copies: a row that
    // holds other values now, or is gone, throws row_changed_error, so that
    // another rifle's reading is never taken for this one's.
    chrono_reading shown_chrono(std::int32_t gun_ID, std::int32_t cart_ID, const row_copy& rifle,
                                const row_copy& cartridge);
    // The changes of a pair's readings below are refused, as a row's are,
    // when the rifle or the cartridge is not its copy, or the pair's first
    // reading is not `reading` (its copy from sound_chrono or shown_chrono).
    // Adds the row.
    void insert_chrono(const chrono_row& row, const row_copy& rifle, const row_copy& cartridge,
                       const row_copy& reading);
    // Writes a new reading over the pair's damaged first row, or adds it
    // when `reading` is the copy of the pair's having none.
    void replace_damaged_chrono(const chrono_row& row, const row_copy& rifle, const row_copy& cartridge,
                                const row_copy& reading);
    // Rewrites mv and Date of the pair's first row, `reading`.
    void replace_chrono(const chrono_row& row, const row_copy& rifle, const row_copy& cartridge,
                        const row_copy& reading);

private:
    friend class store_transaction;
    // What require_copy makes of a row that is gone: a refusal (for an empty
    // copy, row_gone_error); a refusal only when the copy is not empty (a
    // read for a holder that has read nothing, the demonstration rifle);
    // nothing.
    enum class when_gone { refused, refused_if_read, fine };
    // Refuses a change or a read of the rifle or cartridge under `key` whose
    // holder's copy is `as_read`: row_changed_error when the row holds other
    // values now, and as `gone` says when there is no such row.
    void require_copy(row_changed_error::kind k, const char* what, std::int32_t key, const row_copy& as_read,
                      when_gone gone = when_gone::refused);
    // Refuses a change of the pair's readings when its first reading is not
    // `as_read` (not checked for an empty copy).
    void require_reading(const char* what, std::int32_t gun_ID, std::int32_t cart_ID, const row_copy& as_read);
    // Adds the row with its own gun_ID, as insert_new_rifle; a key taken
    // fails. Returns the copy of the row as written.
    row_copy insert_rifle(const rifle_row& row, const row_copy& cartridge);
    // The first chrono row of this rifle and cartridge, if any.
    std::optional<chrono_row> find_chrono(std::int32_t gun_ID, std::int32_t cart_ID);
    // The connection a change starts on: the file opened again first when it
    // has been moved, deleted or replaced since it was opened, and no
    // transaction is open.
    sqlite_db& db_for_change();
    // Opens the file under the path again, as at the start, when the one
    // open has been moved, deleted or replaced; throws db_error when that
    // cannot be done (db_open_error saying so when no file is there).
    void reopen_if_moved();
    // Writes a reading in place of the pair's first reading as `reading`
    // holds it: over that row, or as a new row when the copy is of none.
    void write_reading(const chrono_row& row, const row_copy& rifle, const row_copy& cartridge,
                       const row_copy& reading, const char* what);

    std::string path_;
    sqlite_db db_;
    int open_transactions_ = 0;
};

// Changes of the store written together: all of them or none. Made before
// the first change and committed after the last; the store's operations run
// meanwhile become part of it. Not committed, it undoes them; a holder that
// took a copy from a change undone puts its own back.
class store_transaction {
public:
    explicit store_transaction(store& s);
    ~store_transaction();
    store_transaction(const store_transaction&) = delete;
    store_transaction& operator=(const store_transaction&) = delete;
    void commit();

private:
    store& s_;
    std::optional<sql_transaction> tx_;
    bool done_ = false;
};

// The ranges the windows accept when these values are typed, and so the
// ranges a sound row holds.
namespace row_limits {
inline constexpr double scope_low = 0.5, scope_high = 6.0;     // inches
inline constexpr double range_low = 50, range_high = 500;      // sight-in range, yards
inline constexpr std::int32_t mv_low = 1000, mv_high = 4200;   // catalogue velocity, ft/s
inline constexpr double bc_low = 0.1;                            // ballistic coefficient, and at most 0.9
inline constexpr std::int32_t weight_low = 25, weight_high = 550; // bullet weight, grains
// The air of a zero: the shooting temperature and pressure the compensation
// commands accept (an altitude gives 20.53 to 29.53 inches).
inline constexpr double temp_low = -50, temp_high = 130;        // degrees Fahrenheit
inline constexpr double bp_low = 20, bp_high = 40;              // inches of mercury
// The zero angles the zero solver can give. Its first trial is 0.0003 rad
// and it backs off at most one 1 MOA coarse step below that, so its smallest
// angle is 0.0003 - 0.00029089 = 9.1E-06 rad: the angle must be above 0.
// For the largest: a zero is found only while the speed along the line of
// sight is still 1000 ft/s at the end of the flight, and that speed only falls
// on the way (drag outweighs gravity along any slope). A step takes the ratio
// of the speed across to the speed along down by 32.174 ft/s2 x dt / speed, at
// most 32.174 / 1000^2 per foot flown (drag takes both speeds down in the same
// ratio). A flight to at most 500 yards ends within 1504.2 ft (one step of at
// most 4.2 ft beyond), so the bullet falls at most 32.174 x 1504.2^2 / (2 x
// 1000^2) = 36.4 ft below its launch line, and with a 6-inch scope every angle
// of (36.4 + 0.5) / 1504.2 = 0.0245 rad or more reaches; the solver stops
// within a step of the first angle that reaches. Solves over every accepted velocity,
// coefficient (compensated too), scope, range and slope give at most 0.018 rad.
// 0.03 rad leaves room above both.
inline constexpr double theta_high = 0.03;                      // radians
// A chronograph reading the chronograph box accepts (just above 999 to just
// below 4201) turned into a muzzle velocity: at most 2 per cent above the
// reading, and never a whole ft/s or more below reading - 1, so never below
// 998 (a reading of 999.01 a foot or two from the muzzle gives 998).
inline constexpr double chrono_mv_low = mv_low - 2, chrono_mv_high = 1.02 * mv_high;
}  // namespace row_limits

// A row about to be used for a flight is checked first: a value outside the
// ranges above (a NaN is outside every range), a date that is no date, or a
// cartridge row that a list marked damaged throws bad_row_error (for a
// cartridge, damaged_cartridge_error), and nothing of the row may be used.
void check_rifle_values(const rifle_row& r);
void check_cartridge_values(const cartridge_row& c);
void check_chrono_values(const chrono_row& c);

// Equality of two UTF-8 texts without regard to letter case (ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic letters).
bool text_equal_ignoring_case(std::string_view a, std::string_view b);
// Order of two UTF-8 texts without regard to letter case, ties broken by the
// exact text; true when a comes first.
bool text_less_ignoring_case(std::string_view a, std::string_view b);

// Dates are kept in the file as ISO text "YYYY-MM-DD".
std::string iso_date(std::chrono::year_month_day d);
// Reads "YYYY-MM-DD" (a time after the date is ignored); nullopt when the
// text is not a valid date.
std::optional<std::chrono::year_month_day> parse_iso_date(std::string_view text);

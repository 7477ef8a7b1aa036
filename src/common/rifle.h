#pragma once
// The current rifle, the active (trial) cartridge and the built-in
// demonstration rifle.

#include <charconv>
#include <chrono>
#include <cstdint>
#include <string>

// Ballistic coefficients are kept as doubles holding the decimal value the
// catalogue shows (0.343, not the nearest single 0.342999994754791): the
// compensation and the displays work from that value. A coefficient read from
// the single-precision `bc` column enters through `widen_single`.
inline double widen_single(float value) {
    // The shortest text that reads back as this single, read as a double.
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    double wide = value;
    std::from_chars(buf, end, wide);
    return wide;
}

// A row of the data file as one holder of it read it or last wrote it: every
// column's stored value in one text, and the name the box that refuses it
// gives the row. Each holder (the rifle shown, the active cartridge, the list
// of a frame) keeps its own copy; a change or a use for that holder is refused
// when the row stored is no longer that copy, and no read by anyone else
// changes it. An empty copy has read nothing: the row is referred to by its
// key alone.
struct row_copy {
    std::string values;
    std::string name;
    bool empty() const { return values.empty(); }
    bool operator==(const row_copy&) const = default;
};

// The current rifle.
struct rifle_def {
    std::int32_t rifle_id = 0;                // gun_ID; 2 = the demonstration rifle
    std::string rifle_name;                   // as stored; the summary box's caption shows it
    std::string chamber_id;                   // chamber key as number text, " 49"
    std::string chamber_name;                 // "7mm Remington Magnum"
    std::int32_t rifle_cart_id = 0;           // cart_ID of the rifle's own cartridge
    float scope_height = 0;                   // inches above the bore, 0.5..6.0
    double zero_range = 0;                    // sight-in range, yards, 50..500
    std::chrono::year_month_day zero_date{};  // day of the zero
    double zero_angle = 0;                    // radians, bore above the line of sight
    std::string zero_temp = " 59";            // temperature of the zero, number text
    std::string zero_pressure = " 29.53";     // pressure of the zero, number text
    std::string zero_altitude;                // "Sea Level" or feet + "'"
    std::int16_t group_shots = 0;             // stored sight-in group; 0 = none
    std::int16_t group_sigma = 0;             // its spread in target twips; 0 = none
    double rifle_mv = 0;                      // ft/s
    double rifle_bc = 0;                      // at standard conditions
    std::string cart_maker_text;              // manufacturer + " " + Type
    std::string cart_weight_text;             // grains as digits, "150"
    std::string cart_bullet_text;             // bullet style
    row_copy stored;                          // its row as read or last written; empty for the demonstration rifle
};

// The active cartridge (also the cartridge picked in the New Rifle window).
struct active_cart {
    bool active_on = false;               // calculations use trial_mv / trial_bc
    std::int32_t picked_cart_id = 0;      // cart_ID of the line chosen in Select Cartridge
    std::int32_t active_cart_id = 0;      // cart_ID of the chosen cartridge
    std::string active_maker;             // manufacturer
    std::string active_type;              // Type
    std::string active_bullet;            // bullet style
    double active_weight = 0;             // grains
    double trial_bc = 0;                  // at standard conditions
    double trial_mv = 0;                  // ft/s: chronograph row, else catalogue
    bool mv_measured = false;             // trial_mv comes from a chronograph reading
    std::chrono::year_month_day measured_date{};
    double chrono_reading = 0;            // ft/s, 1000..4200
    row_copy cart_stored;                 // the cartridge's row as read when it was chosen
    row_copy reading_stored;              // the shown rifle's reading of it as read then
};

// The demonstration rifle's name; tests by name compare with it exactly.
inline constexpr const char* demo_rifle_name = "Tovin's BAR";
inline constexpr std::int32_t demo_rifle_id = 2;
inline constexpr std::int32_t demo_cart_id = 27;

// The rifle shown is the demonstration rifle: built in, it holds no row of
// the file, so a stored rifle that another program has put under its key is
// never taken for it.
inline bool is_demo_rifle(const rifle_def& r) { return r.rifle_id == demo_rifle_id && r.stored.empty(); }

// The demonstration rifle, "Tovin's BAR": a 7mm Remington Magnum zeroed at
// 100 yards, 150 gr. at 3110 ft/s, coefficient .343.
inline rifle_def demo_rifle() {
    using namespace std::chrono;
    rifle_def r;
    r.rifle_id = demo_rifle_id;
    r.rifle_name = demo_rifle_name;
    r.chamber_id = " 49";
    r.chamber_name = "7mm Remington Magnum";
    r.rifle_cart_id = demo_cart_id;
    r.scope_height = 1.5f;
    r.zero_range = 100;
    r.zero_date = year_month_day{year{1996}, October, day{26}};
    // The stored zero of the demonstration rifle, kept as it was shipped.
    r.zero_angle = 0.00091813745254;
    r.zero_temp = " 59";
    r.zero_pressure = " 29.53";
    r.group_shots = 0;
    r.group_sigma = 0;
    r.rifle_mv = 3110;
    r.rifle_bc = 0.343;
    r.cart_maker_text = "Winchester Super-X";
    r.cart_weight_text = "150";
    r.cart_bullet_text = "Power-Point";
    return r;
}

#pragma once
// The searches built on the trajectory step: the peak of the zero trajectory,
// the zero-angle solver and the muzzle velocity from a chronograph reading.
//
// They show no message boxes. They report what happened; the window shows the
// texts below.

#include <optional>

#include "common/flight.h"
#include "common/rifle.h"
#include "common/run_hooks.h"

// --- Peak search -----------------------------------------------------------

// Shown by the window when the peak search finds no apex (style 16, no title
// of its own).
inline constexpr const char* rifle_corrupt_text =
    "Your Rifle Definition is corrupt.  Delete the rifle and create again.";

struct peak_result {
    bool peak_found = false;  // the apex was reached before 5000 ft
    double prev_y = 0;        // ft, height of the last step looked at
};

// Flies the rifle's zero trajectory (the run's muzzle velocity and
// coefficient, the elevation's gravity, 0.01 s steps) until the first step
// lower than the one before. Then pos_y = prev_y = that step's height,
// flight_time its time and pos_x = 5000. Sets run_mv, run_bc, time_step,
// the gravity components and scope_offset = 0. A zero angle of 0 or less
// returns at once with peak_found false and nothing changed. The caller shows
// the hourglass and the progress bar around it and resets them.
peak_result find_peak(flight_state& fs, scope_clicks& clicks, const rifle_def& rifle,
                      const active_cart& cart, const air_comp& air, double elev_angle);

// --- Zero-angle solver -----------------------------------------------------

// Shown by the window when the bullet is too slow at the zero range
// (style 16: OK, critical icon).
inline constexpr const char* zero_too_slow_text = "Velocity too low to sight in at this range";
inline constexpr const char* zero_too_slow_title = "Calc Basic Angle";
inline constexpr int zero_too_slow_style = 16;

inline constexpr double zero_first_angle = 0.0003;            // rad, first trial
inline constexpr double zero_coarse_step = moa_rad;           // 1 MOA
inline constexpr double zero_fine_step = click_qtr_moa / 4;   // 1/16 MOA
inline constexpr double zero_coarse_dt = 0.001;               // s
inline constexpr double zero_fine_dt = 0.0001;                // s
inline constexpr double zero_min_speed = 1000;                // ft/s along the line of sight

struct zero_solve {
    bool zero_failed = false;  // the bullet was slower than 1000 ft/s at the range
    bool stopped = false;      // the run was told to stop at a yield (window closing)
    bool fine_search = false;  // the fine phase was reached
    int trials = 0;            // trial flights flown
};

// Finds the angle at which rifle_mv brings the bullet up to the line of sight
// at zero_range: trial flights from 0.0003 rad in steps of 1 MOA (0.001 s),
// then from just below the first that reached in steps of 1/16 MOA
// (0.0001 s). Uses comp_bc while a compensation is on, else rifle_bc, and the
// elevation's gravity. On success writes zero_angle, zero_temp and
// zero_pressure (number texts of the shooting conditions) and bullet_speed;
// flight_state keeps the last trial's end. On failure (too slow) or stop,
// zero_angle, zero_temp and zero_pressure are as before. Yields once before
// every trial flight and shows the hourglass meanwhile.
zero_solve calc_basic_angle(rifle_def& rifle, flight_state& fs, const air_comp& air,
                            double elev_angle, run_hooks& hooks);

// --- Chronograph -----------------------------------------------------------

// The muzzle velocity (ft/s) from a chronograph reading R (ft/s) taken
// D feet from the muzzle with a cartridge of coefficient B: the start speed,
// counting down in whole ft/s from 1.02 R, of the first drag-only flight over
// D feet that ends at or below R, cut down to a whole number. R itself when
// D is 0. Uses vel_x, pos_x and time_step of the flight state. Yields once
// before the search with the hourglass on; nullopt when told to stop there.
std::optional<double> calc_chrono(double reading, double distance, double B, flight_state& fs,
                                  run_hooks& hooks);

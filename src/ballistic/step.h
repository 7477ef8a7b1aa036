#pragma once
// The trajectory step and the integration loop every trajectory repeats.
//
// Coordinates: the muzzle is the origin, x runs along the line of sight, y
// across it (positive upward). The line of sight lies scope_height inches above
// the origin; a point's error is 12 * pos_y - scope_height inches.
//
// The step and the passes are inline: they run tens of thousands of times per
// flight and allocate nothing.

#include <cmath>

#include "common/flight.h"
#include "common/rifle.h"

// Drag constant, exponent and across-gravity factor of one step.
struct drag_band {
    double k;
    double n;
    double grav_factor;
};

inline constexpr double drag_exponent = 1.5746;
inline constexpr double drag_exponent_transonic = drag_exponent * 0.965;  // below 1200 ft/s
inline constexpr double drag_exponent_subsonic = drag_exponent * 0.89;    // below 1000 ft/s

// The band for a speed v along the line of sight. The tests are strict and
// made in this order, a later one overriding an earlier one. At exactly
// 1550 ft/s the lower drag constant 0.0028 applies.
inline drag_band band_for(double v) {
    drag_band b{0.0028, drag_exponent, 1.0};
    if (v > 1550) b.k = 0.003224;
    if (v < 1200) {
        b.n = drag_exponent_transonic;
        b.grav_factor = 0.9;
    }
    if (v < 1000) {
        b.n = drag_exponent_subsonic;
        b.grav_factor = 0.8;
    }
    return b;
}

// The velocity step with ballistic coefficient B: reads vel_x, vel_y,
// time_step and the gravity components, writes vel_x and vel_y. Drag acts
// along the path, so the across component shrinks in the ratio of the along
// component; gravity across is applied on top. Defined for vel_x > 0 only.
inline void basecalc(flight_state& fs, double B) {
    const drag_band b = band_for(fs.vel_x);
    const double v_old = fs.vel_x;
    const double dt = fs.time_step;
    fs.vel_x = v_old - (b.k / B) * std::pow(v_old, b.n) * dt - fs.grav_along * dt;
    fs.vel_y = fs.vel_y * (fs.vel_x / v_old) - fs.grav_across * b.grav_factor * dt;
}

// The main window's step: the run's coefficient run_bc.
inline void basecalc(flight_state& fs) { basecalc(fs, fs.run_bc); }

// The sight-in window's step: its coefficient sightin_bc.
inline void basecalc_sightin(flight_state& fs) { basecalc(fs, fs.sightin_bc); }

// One pass of the integration loop: the step, then the height with the new
// vel_y, the distance with the new vel_x, then the time. `at_point` runs after
// the distance and before the time (the drift and lead of a drawn or tabulated
// point use the time of the step before).
//
// A pass is refused, and false returned with the state untouched, while vel_x
// is not positive: the step divides by vel_x and raises it to a fractional
// power. Every loop built on these passes therefore ends instead of running
// backwards forever or filling the state with NaN; its caller sees vel_x <= 0
// and decides what to say.
template <class AtPoint>
inline bool fly_pass(flight_state& fs, double B, AtPoint&& at_point) {
    if (!(fs.vel_x > 0)) return false;
    basecalc(fs, B);
    fs.pos_y = fs.pos_y + fs.vel_y * fs.time_step;
    fs.pos_x = fs.pos_x + fs.vel_x * fs.time_step;
    at_point();
    fs.flight_time = fs.flight_time + fs.time_step;
    return true;
}

inline bool fly_pass(flight_state& fs, double B) {
    return fly_pass(fs, B, [] {});
}

// Main-window pass (run_bc) and sight-in pass (sightin_bc).
inline bool fly_pass(flight_state& fs) { return fly_pass(fs, fs.run_bc); }
inline bool fly_pass_sightin(flight_state& fs) { return fly_pass(fs, fs.sightin_bc); }

// Passes while pos_x is below end_x (ft). False when the flight stopped
// because vel_x was no longer positive.
inline bool fly_to(flight_state& fs, double B, double end_x) {
    while (fs.pos_x < end_x) {
        if (!fly_pass(fs, B)) return false;
    }
    return true;
}

// Gravity components for an up-hill (positive) or down-hill angle, radians.
inline void set_gravity(flight_state& fs, double elev_angle) {
    fs.grav_along = gravity_fps2 * std::sin(elev_angle);
    fs.grav_across = gravity_fps2 * std::cos(elev_angle);
}

// Level-ground gravity of the sight-in window's flights.
inline void set_sightin_gravity(flight_state& fs) {
    fs.grav_along = 0;
    fs.grav_across = gravity_fps2;
}

// Launch at the muzzle with velocity mv at angle phi between bore and line of
// sight.
inline void launch(flight_state& fs, double mv, double phi) {
    fs.pos_x = 0;
    fs.pos_y = 0;
    fs.flight_time = 0;
    fs.vel_x = mv * std::cos(phi);
    fs.vel_y = mv * std::sin(phi);
}

// The muzzle velocity and coefficient of a main-window run: the active
// cartridge's when one is set, else the rifle's; the compensated coefficient
// replaces either while a compensation is on.
inline void choose_run_values(flight_state& fs, const rifle_def& rifle, const active_cart& cart,
                              const air_comp& air) {
    if (cart.active_on) {
        fs.run_mv = cart.trial_mv;
        fs.run_bc = cart.trial_bc;
    } else {
        fs.run_mv = rifle.rifle_mv;
        fs.run_bc = rifle.rifle_bc;
    }
    if (air.compensated()) fs.run_bc = air.comp_bc;
}

// The coefficient of the sight-in window's flights.
inline void choose_sightin_bc(flight_state& fs, const rifle_def& rifle, const air_comp& air) {
    fs.sightin_bc = air.compensated() ? air.comp_bc : rifle.rifle_bc;
}

// The sight-in window's flight of the rifle's zero trajectory: rifle_mv at
// zero_angle, 0.0001 s steps, level-ground gravity, until the first step at or
// beyond sightin_yards (3 * yards feet). pos_y is then the zero trajectory's
// height there. False when the flight stopped early (vel_x no longer positive).
bool calc_base(flight_state& fs, const rifle_def& rifle, const air_comp& air, double sightin_yards);

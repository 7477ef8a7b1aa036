#pragma once
// The scope-adjustment searches: the clicks that put the bullet on the line of
// sight at a chosen range, and the clicks that keep it within a chosen maximum
// error above and below the line of sight.
//
// Both search by trial flights of the main window's run (the active
// cartridge's or the rifle's muzzle velocity and coefficient, the elevation's
// gravity). While a search runs, clicks.scope_offset holds its trial angle;
// every end leaves it 0, and the angle found is in the result. Before each
// pass that yields they move the progress bar through hooks.advance, then
// yield once; a run told to stop there ends with `stopped`. They leave the
// pointer and the messages to the caller.

#include "common/flight.h"
#include "common/rifle.h"
#include "common/run_hooks.h"

// --- Scope adjustment for a range ------------------------------------------

// Slowest speed (along the path, not along the line of sight) with which the
// first trial flight may reach three times the range.
inline constexpr double range_min_speed = 500;

enum class range_end {
    done,      // `angle` is the correction
    too_slow,  // the first flight was below 500 ft/s, or a flight stopped moving forward
    stopped,   // the run was told to stop at a yield
};

struct range_adjust {
    range_end end = range_end::done;
    double angle = 0;     // rad, the correction found (done)
    double prev_y = 0;    // ft, the search's height tracker at its end; the apex height when done
    int passes = 0;       // trial flights flown
};

// The correction of the bore angle that brings the bullet to the line of
// sight at `range_yd` yards: a first flight at the zero angle (0.001 s steps
// to 500 yards, else 0.01 s), whose closed-form estimate is rounded down to
// whole quarter MOA; a climb in whole MOA at 0.005 s until the bullet is on
// or above the line; quarter-MOA steps; then whole clicks at 0.0001 s from one
// click above the coarse angle, until a pass lands within 0.1 inch or crosses
// the line against its direction. The previous pass's angle is taken when its
// error was smaller. Sets run_mv, run_bc, the gravity components and
// time_step; bullet_speed is the last pass's speed when done or too slow.
// Every coarse and fine pass advances the progress by an amount of 5 at
// first (kept between passes) and yields.
range_adjust solve_range_adjust(flight_state& fs, scope_clicks& clicks, const rifle_def& rifle,
                                const active_cart& cart, const air_comp& air, double elev_angle,
                                int range_yd, run_hooks& hooks);

// --- Scope adjustment for a maximum error -----------------------------------

enum class max_error_end {
    done,       // `angle` and the far range are found
    no_apex,    // the peak search found no apex: the rifle's definition is corrupt
    too_slow,   // a flight stopped moving forward before its end
    too_close,  // the far range is under 25 yards
    stopped,    // the run was told to stop at a yield
};

struct max_error_adjust {
    max_error_end end = max_error_end::done;
    bool peak_found = false;  // the peak search reached the apex
    double angle = 0;         // rad, the clicks found
    double rise = 0;          // inches above the line of sight at the apex of the pass taken
    double apex_x = 0;        // ft, distance of that apex
    double apex_height = 0;   // ft, apex of the last pass flown; 0 when none was flown
    double prev_y = 0;        // ft, the height tracker at the end of the walk
    double far_range = 0;     // ft, where the bullet has fallen max_error below the line
    int far_range_yd = 0;     // far_range in whole yards, halves to even
    int passes = 0;           // passes of the click walk
};

// The walk from the peak of the zero trajectory (find_peak): click by click
// down while the rise at the apex is above `max_error`, or up while below
// (0.001 s steps, 0.0001 s once within an inch), each pass to the apex or
// 3000 ft; one click back when the pass before came closer. Then the far
// range at that angle: past the apex and `max_error` inches below the line.
// Sets run_mv, run_bc, the gravity components and time_step; bullet_speed is
// the speed at the far range. Every pass advances the progress by 2 and
// yields.
max_error_adjust solve_max_error_adjust(flight_state& fs, scope_clicks& clicks, const rifle_def& rifle,
                                        const active_cart& cart, const air_comp& air,
                                        double elev_angle, double max_error, run_hooks& hooks);

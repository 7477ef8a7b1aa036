#pragma once
// The ballistic-coefficient calculator: the coefficient of a cartridge from
// its muzzle velocity and a velocity measured downrange, by a closed-form
// first estimate and then a search by simulated flights over the range.

#include "common/flight.h"
#include "common/run_hooks.h"

namespace bc_calc {

// Closed-form first estimate: 0.009717 R1 ((mv + V1) / 2)^0.5773 / (mv - V1).
// Callers make sure that V1 < mv.
double first_estimate(double mv, double v1, double r1);

// One simulated flight with coefficient B from the muzzle (mv) to 3 * R1 feet
// along level ground, 0.0001 s steps, drag only along the path. Returns the
// speed there rounded to whole ft/s, halves to even. A bullet that comes
// almost to rest before the distance returns 0.
int flight(flight_state& fs, float B, int mv, int range1);

// The mean of the matching coefficients converted to standard air and rounded
// to three decimals, halves to even: CInt(1000 S / (tf pf) / N) / 1000.
float mean_bc(const float* matches, int count, double temp_factor, double pressure_factor);

struct search_result {
    float bc = 0;          // the mean, or the coefficient the search stopped at
    int matches = 0;       // coefficients whose flight met V1 (at most 10)
    bool at_bound = false; // stopped above 0.9 or below 0.1; bc is not converted
    bool stopped = false;  // the run was asked to end (window closing)
};

// Searches the coefficient whose flight over R1 gives V1, starting at `start`
// and stepping by 0.001. Yields once per flight through `hooks` and ends early
// when it reports stopping().
search_result solve_bc(int mv, int vel1, int range1, float start, double temp_factor,
                       double pressure_factor, flight_state& fs, run_hooks& hooks);

// --- The calculator's OK -----------------------------------------------------

enum class calc_end {
    done,           // `bc` is the coefficient for the box
    out_of_limits,  // the coefficient (`guess`) is below 0.1, or above 0.9 at 4200 ft/s
    not_slower,     // V1 is not below the muzzle velocity: there is nothing to estimate
    stopped,        // the run was asked to end during the search (window closing)
};

struct calculation {
    calc_end end = calc_end::done;
    double estimate = 0;    // the closed-form first estimate
    bool searched = false;  // the estimate lay within 0.1 to 1.4 and the search ran
    search_result search;   // the search's own result, when it ran
    float bc = 0;           // the search's coefficient cut to three decimals (the estimate when stopped)
    double guess = 0;       // what the limits are tested on: `bc` when searched, else the estimate
};

// The coefficient for a muzzle velocity mv and a velocity V1 measured R1
// yards out: the first estimate; when it lies within 0.1 to 1.4, the search
// from it, cut to three decimals; then the limits 0.1 <= B and 4200 B <= 3780.
calculation calculate(int mv, int vel1, int range1, double temp_factor, double pressure_factor,
                      flight_state& fs, run_hooks& hooks);

}  // namespace bc_calc

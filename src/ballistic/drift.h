#pragma once
// Wind drift, lead for a moving target and kinetic energy at a point of a
// trajectory.

#include "common/flight.h"

// Drift in a 10 mph crosswind, inches, into drift_10mph, from flight_time,
// pos_x, run_mv and run_bc: the time lost to drag times 293, scaled by the
// coefficient.
void calcwind(flight_state& fs);

// The drift shown for the set wind speed (mph): drift_10mph * (wind / 10),
// rounded to tenths of an inch with halves to the even tenth.
double shown_drift(double drift_10mph, double wind_speed);

// Lead in feet for a target crossing at target_speed mph, t seconds after the
// shot.
double lead_feet(double flight_time, double target_speed);

// The lead shown: cut down to whole tenths of a foot.
double shown_lead(double lead);

// Kinetic energy in foot-pounds of a bullet of `grains` at `speed` ft/s, cut
// down to a whole number.
double energy_ftlb(double grains, double speed);

/*
 * Turns the end state of a flight into wind drift, lead and energy. calcwind must run after the
 * flight, so that flight_time, pos_x and run_mv describe the same point.
 */
#include "ballistic/drift.h"

#include "common/numtext.h"

void calcwind(flight_state& fs) {
    const double B = fs.run_bc;
    const double lag = fs.flight_time - fs.pos_x / fs.run_mv;  // time beyond a flight without drag
    const double a = lag * 293;
    const double b = a * (1 - B);
    // With a lag of 0.1 s and B of 0.36: 29.3, times 0.64, is 18.75 in, and the last factor is 1.
    fs.drift_10mph = b * (1 + (B - 0.36) / 0.6);
}

double shown_drift(double drift_10mph, double wind_speed) {
    const double d = drift_10mph * (wind_speed / 10);
    return CInt(10 * d) / 10;
}

double lead_feet(double flight_time, double target_speed) {
    const double rate = (target_speed * 5280) / 3600;  // ft/s
    return flight_time * rate;
}

double shown_lead(double lead) { return Int(10 * lead) / 10; }

double energy_ftlb(double grains, double speed) {
    // Grains to pounds: half the weight times 0.002285, over 16.
    const double m = ((grains / 2) * 0.002285) / 16;
    return Int(m * (speed * speed) / 32.1652);
}

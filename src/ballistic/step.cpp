/*
 * Flies the sight-in window's zero trajectory out to a range with the shared step helpers.
 */
#include "ballistic/step.h"

bool calc_base(flight_state& fs, const rifle_def& rifle, const air_comp& air, double sightin_yards) {
    const double mv = rifle.rifle_mv;
    choose_sightin_bc(fs, rifle, air);
    fs.time_step = 0.0001;
    set_sightin_gravity(fs);
    launch(fs, mv, rifle.zero_angle);
    while (fs.pos_x < 3 * sightin_yards) {
        // A stalled flight returns early here.
        if (!fly_pass_sightin(fs)) return false;
    }
    return true;
}

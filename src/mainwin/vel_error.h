#pragma once
// Calculate > Vel and Error: asks for a range, flies a coarse check flight that
// refuses a bullet too slow to get there and finds the apex for the graphic's
// scale, then draws the result as the graphic or the table.

class mainform;
class results_area;

class vel_error {
public:
    vel_error(mainform& m, results_area& area);
    // The command (menu item mnu_calc_vel, toolbar key "vel").
    void mnu_calc_vel();

private:
    mainform& m;
    results_area& area;
};

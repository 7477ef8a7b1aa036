#pragma once
// The inputs and per-run results of the main window's calculation commands,
// and the geometry of the drawn trajectory graphic. Plain data, no Qt, so the
// printed chart can read them too.

#include <cstdint>

#include "common/chart_axis.h"   // chart_layout

struct calc_run {
    int calc_range = 0;            // yards of the current result
    int elev_degrees = 0;          // up/down-hill angle, -45..45, negative downhill
    double elev_angle = 0;         // radians
    double max_error = 0;          // inches asked for by For max error of...; 0 otherwise
    double adjust_angle = 0;       // radians: scope correction of the last adjustment command
    double blank_range = 0;        // feet: far range at max_error below the sight line
    double last_vel_range = 100;   // default of the Vel and Error range box
    std::int16_t last_adj_range = 100;  // default of the For range of... box
    float last_max_error = 0;      // default of the For max error of... box
    bool adjust_shown = false;     // the result on screen comes from a scope adjustment
    double prev_y = 0;             // feet: previous step's height / highest height reached
    double apex_height = 0;        // feet: apex of the current trajectory; 0 = none yet
    bool peak_found = false;       // the peak search reached the apex before 5000 ft
    bool bullet_grounded = false;  // the drawn bullet hit the ground
    bool fine_search = false;      // the zero-angle solver is in its fine phase
    int zero_failed = 0;           // -1: the zero-angle solver stopped on a too low velocity
    bool moa_note_done = false;    // the graphic already composed the max-error message
};

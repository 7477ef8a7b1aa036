#pragma once
// The arithmetic of the sight-in window: group statistics, outlying shots,
// their elimination, the free corner for the question frame and the results
// box, and the click corrections. No drawing and no dialogs here; the window
// calls these in the order its commands require.

#include <cstdint>

#include "common/flight.h"
#include "common/rifle.h"
#include "common/run_hooks.h"
#include "sighting/sightin_state.h"

namespace sight_calc {

// The floor of the spread: 3 twips per yard of range (300 at 100 yards).
double spread_floor(int yards);

// Done: mean, population variance, spread with its floor and the group
// centre over shots 1..shot_count, then the outlying flags (|deviation| >
// 1.5 sigma, strict). Sets target_scale from the picture width.
// find_corner is not run here; the window runs it between the two steps.
void group_statistics(sightin_state& st, int yards, double picture_width_twips);
void flag_outliers(sightin_state& st);

// Shots flagged outlying on either axis (each counted once).
std::int16_t count_outlying(const sightin_state& st);

// The statistics again without the outlying shots. False (too_few set) when
// fewer than 3 shots would remain; the flags then keep their values.
bool eliminate(sightin_state& st, int yards);

// What find_corner needs of the window, all in twips.
struct corner_geometry {
    double box_width = 2580;    // W1, the results box
    double box_height = 990;    // H1
    double window_width = 0;    // WW
    double client_height = 0;   // CH
    double nonclient_height = 0;// NC: window height minus client height
    double window_top = 0;      // T
    double screen_height = 0;   // S
};
void find_corner(sightin_state& st, const corner_geometry& g);

// Windage: horiz_offset, horiz_angle and clicks_side from the group centre;
// a group with no clicks across is not shifted across.
void windage(sightin_state& st, int yards, double click_angle);

// True when the group centre lies outside the vertical dead band
// (165 twips at 100 yards), so the elevation search must run.
bool outside_dead_band(const sightin_state& st, int yards);

// One flight of the elevation search to the sight-in range at a trial angle
// above the zero angle (level ground, sight-in coefficient, 0.0001 s steps).
// False when the bullet stopped before the range.
bool fly_to_range(flight_state& f, const rifle_def& rifle, const air_comp& air, int yards, double trial_angle);

// The elevation search: tries one click after another until the height at
// the range reaches the wanted point of impact; sets clicks_up. Yields once
// per trial flight; returns false when the run was told to stop (nothing
// is then changed in clicks_up).
bool find_y(sightin_state& st, flight_state& f, const rifle_def& rifle, const air_comp& air,
            const scope_clicks& clicks, int yards, run_hooks& hooks);

// Words of the advice and the final shift of the group: side_word, up_word,
// then group_x/group_y become the shift (aim minus centre, 0 on an axis
// without clicks) and moved_x/moved_y the shifted shots.
void finish_correction(sightin_state& st);

// Halves to even, as the whole-number conversions of the window round.
std::int16_t round_even16(double v);

}  // namespace sight_calc

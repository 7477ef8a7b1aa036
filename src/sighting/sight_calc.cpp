/*
 * Turns the shots of a sight-in group into scope corrections. group_statistics and flag_outliers
 * find the group's centre and spread and mark shots beyond 1.5 spreads; eliminate drops them and
 * recomputes over the rest. windage and find_y turn the centre's offset from the aim point into
 * side and up clicks, find_y by flying trial angles. finish_correction then builds the group moved
 * onto the aim point. All of it works through one shared sightin_state, using shots 1 to
 * shot_count.
 */
#include "sighting/sight_calc.h"

#include <cmath>

#include "ballistic/step.h"
#include "common/numtext.h"

namespace sight_calc {

std::int16_t round_even16(double v) { return static_cast<std::int16_t>(CInt(v)); }

// The smallest spread allowed, growing with range: 100 yards gives 300, 50 yards gives 150.
double spread_floor(int yards) { return static_cast<double>(yards) / 50.0 * 150.0; }

namespace {

// Spread on each axis is the square root of the variance, raised to the range's floor, so that a
// tight group never makes the outlier limits too narrow.
void floored_sigmas(sightin_state& st, int yards) {
    const double floor_f = spread_floor(yards);
    st.sigma_x = std::sqrt(st.var_x);
    st.sigma_y = std::sqrt(st.var_y);
    if (st.sigma_x < floor_f) st.sigma_x = floor_f;
    if (st.sigma_y < floor_f) st.sigma_y = floor_f;
}

}  // namespace

void group_statistics(sightin_state& st, int yards, double picture_width_twips) {
    const int n = st.shot_count;
    // One eighth of the picture width; windage divides twip offsets by it to get inches.
    st.target_scale = static_cast<float>(picture_width_twips / 8.0);

    st.sum_x = 0;
    st.sum_y = 0;
    for (int i = 1; i <= n; ++i) {
        st.sum_x += st.shot_x[i];
        st.sum_y += st.shot_y[i];
    }
    st.mean_x = st.sum_x / n;
    st.mean_y = st.sum_y / n;

    st.var_x = st.var_y = 0;
    st.group_x = st.group_y = 0;
    // The variances divide by n, not n - 1; group_x and group_y end as the means again.
    for (int i = 1; i <= n; ++i) {
        st.var_x += (st.shot_x[i] - st.mean_x) * (st.shot_x[i] - st.mean_x);
        st.group_x += st.shot_x[i];
        st.var_y += (st.shot_y[i] - st.mean_y) * (st.shot_y[i] - st.mean_y);
        st.group_y += st.shot_y[i];
    }
    st.var_x /= n;
    st.group_x /= n;
    st.var_y /= n;
    st.group_y /= n;

    floored_sigmas(st, yards);
}

void flag_outliers(sightin_state& st) {
    st.any_flagged = false;
    for (int i = 1; i <= st.shot_count; ++i) {
        // Each axis is judged alone: with mean 0 and spread 300 the limit is 450, so a shot at 460
        // on either axis is outlying.
        st.flag_x[i] = std::fabs(st.shot_x[i] - st.mean_x) > 1.5 * st.sigma_x ? flag_outlying : flag_inside;
        st.flag_y[i] = std::fabs(st.shot_y[i] - st.mean_y) > 1.5 * st.sigma_y ? flag_outlying : flag_inside;
        if (st.flag_x[i] == flag_outlying || st.flag_y[i] == flag_outlying) st.any_flagged = true;
    }
}

std::int16_t count_outlying(const sightin_state& st) {
    std::int16_t k = 0;
    for (int i = 1; i <= st.shot_count; ++i)
        if (st.outlying(i)) ++k;
    return k;
}

bool eliminate(sightin_state& st, int yards) {
    const int n = st.shot_count;
    // red_count is taken as the number of outlying shots; fewer than three left sets too_few and
    // changes nothing else.
    const int kept = n - st.red_count;
    if (kept < 3) {
        st.too_few = true;
        return false;
    }
    // Every sum starts from zero: the statistics are taken over the kept
    // shots alone, not added onto those of all shots.
    st.sum_x = st.sum_y = 0;
    for (int i = 1; i <= n; ++i) {
        if (st.outlying(i)) continue;
        st.sum_x += st.shot_x[i];
        st.sum_y += st.shot_y[i];
    }
    st.mean_x = st.sum_x / kept;
    st.mean_y = st.sum_y / kept;

    st.var_x = st.var_y = 0;
    st.group_x = st.group_y = 0;
    for (int i = 1; i <= n; ++i) {
        // Any shot not inside on both axes is marked eliminated on both, so later passes skip it.
        if (st.flag_x[i] == flag_inside && st.flag_y[i] == flag_inside) {
            st.var_x += (st.shot_x[i] - st.mean_x) * (st.shot_x[i] - st.mean_x);
            st.var_y += (st.shot_y[i] - st.mean_y) * (st.shot_y[i] - st.mean_y);
            st.group_x += st.shot_x[i];
            st.group_y += st.shot_y[i];
        } else {
            st.flag_x[i] = flag_eliminated;
            st.flag_y[i] = flag_eliminated;
        }
    }
    st.var_x /= kept;
    st.var_y /= kept;
    st.group_x /= kept;
    st.group_y /= kept;

    floored_sigmas(st, yards);
    st.sigma_max = st.sigma_x > st.sigma_y ? st.sigma_x : st.sigma_y;
    return true;
}

// Places the result frame in a client-area corner free of shots: bottom left first, then bottom
// right, else the top, on the left when the top right holds a shot.
void find_corner(sightin_state& st, const corner_geometry& g) {
    const double W1 = g.box_width, H1 = g.box_height, WW = g.window_width, CH = g.client_height;
    const double NC = g.nonclient_height, T = g.window_top, S = g.screen_height;
    st.corner_tr = st.corner_br = st.corner_bl = false;
    for (int i = 1; i <= st.shot_count; ++i) {
        const double x = st.shot_x[i], y = st.shot_y[i];
        if (x < W1 && y > CH - H1) st.corner_bl = true;
        if (x > WW - W1 && y > CH - H1) st.corner_br = true;
        if (x > WW - W1 && y < H1) st.corner_tr = true;
    }
    if (!st.corner_bl) {
        st.frame_left = 20;
        st.frame_top = CH - H1;
        // Moves the frame up when its bottom would fall below the screen.
        if (st.frame_top + 1.5 * NC + T + H1 > S) st.frame_top = S - T - 1.5 * NC - H1 - 50;
    } else if (!st.corner_br) {
        st.frame_left = WW - W1;
        st.frame_top = CH - H1;
        if (st.frame_top + 2 * NC + T + H1 > S) st.frame_top = S - T - 1.5 * NC - H1;
    } else {
        st.frame_left = st.corner_tr ? 20 : WW - W1;
        st.frame_top = 20;
    }
}

void windage(sightin_state& st, int yards, double click_angle) {
    st.horiz_offset = (st.group_x - st.aim_x) / static_cast<double>(st.target_scale);
    // Range in inches, so the offset in inches gives an angle: 36 x 500 = 18000 still fits 16
    // bits.
    const std::int16_t range_inches = static_cast<std::int16_t>(36 * yards);
    st.horiz_angle = std::atan(st.horiz_offset / range_inches);
    st.clicks_side = round_even16(st.horiz_angle / click_angle);
    // No clicks means no sideways move, so the group is taken as centred.
    if (st.clicks_side == 0) st.group_x = st.aim_x;
}

bool outside_dead_band(const sightin_state& st, int yards) {
    const float off = static_cast<float>(std::fabs(st.group_y - static_cast<double>(st.aim_y)));
    // The vertical dead band in twips: 165 at 100 yards, 330 at 200.
    const float band = static_cast<float>(yards) / 100.0f * 165.0f;
    return off > band;
}

bool fly_to_range(flight_state& f, const rifle_def& rifle, const air_comp& air, int yards, double trial_angle) {
    choose_sightin_bc(f, rifle, air);
    f.time_step = 0.0001;
    set_sightin_gravity(f);
    launch(f, rifle.rifle_mv, rifle.zero_angle + trial_angle);
    // Flies to the range in feet (3 x yards) at the zero angle plus the trial angle, with a fixed
    // 0.0001 s step.
    return fly_to(f, f.sightin_bc, 3.0 * yards);
}

bool find_y(sightin_state& st, flight_state& f, const rifle_def& rifle, const air_comp& air,
            const scope_clicks& clicks, int yards, run_hooks& hooks) {
    if (!calc_base(f, rifle, air, yards)) return false;
    st.search_busy = true;
    hooks.busy(true);
    const double click = clicks.click_angle;
    st.search_goal = (static_cast<double>(st.aim_y) - st.group_y) / static_cast<double>(st.target_scale);
    // s is the direction the trial angle moves; the goal then becomes the bullet's base height in
    // inches at the range less the group's offset.
    const int s = st.search_goal > 0 ? -1 : 1;
    st.search_goal = 12 * f.pos_y - st.search_goal;

    double t = 0;
    bool finished = true;
    auto short_of_goal = [&] { return s == 1 ? 12 * f.pos_y < st.search_goal : 12 * f.pos_y > st.search_goal; };
    while (short_of_goal()) {
        st.prev_height = f.pos_y;
        // A flight that cannot reach the range (the bullet has stopped) or a
        // window that is closing ends the search without a result.
        if (!fly_to_range(f, rifle, air, yards, t)) {
            finished = false;
            break;
        }
        hooks.yield_once();
        if (hooks.stopping()) {
            finished = false;
            break;
        }
        t = t + s * click;
    }
    if (finished) {
        // The loop ends one step beyond the last angle flown, so one step is taken back; if the
        // previous flight came closer to goal plus scope height, one more step back.
        t = t - s * click;
        const double h = static_cast<double>(rifle.scope_height);
        if (std::fabs(12 * st.prev_height - st.search_goal - h) < std::fabs(12 * f.pos_y - st.search_goal - h))
            t = t - s * click;
        st.clicks_up = round_even16(t / click);
    }
    st.search_busy = false;
    hooks.busy(false);
    return finished;
}

void finish_correction(sightin_state& st) {
    st.side_word = st.clicks_side < 0 ? "right" : "left";
    st.up_word = st.group_y - static_cast<double>(st.aim_y) > 0 ? "up" : "down";
    if (st.clicks_up == 0) st.group_y = st.aim_y;
    // From here group_x and group_y hold the shift from group to aim, added to every kept shot.
    st.group_x = st.aim_x - st.group_x;
    st.group_y = static_cast<double>(st.aim_y) - st.group_y;
    for (int i = 1; i <= st.shot_count; ++i) {
        if (st.eliminated(i)) continue;
        st.moved_x[i] = st.shot_x[i] + st.group_x;
        st.moved_y[i] = round_even16(st.shot_y[i] + st.group_y);
    }
}

}  // namespace sight_calc

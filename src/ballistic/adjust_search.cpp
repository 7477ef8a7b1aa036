#include "ballistic/adjust_search.h"

#include <cmath>

#include "ballistic/searches.h"
#include "ballistic/step.h"
#include "common/numtext.h"

namespace {

double speed_of(const flight_state& f) { return std::sqrt(f.vel_x * f.vel_x + f.vel_y * f.vel_y); }

}  // namespace

// --- For range of... --------------------------------------------------------

range_adjust solve_range_adjust(flight_state& f, scope_clicks& clicks, const rifle_def& rifle,
                                const active_cart& cart, const air_comp& air, double elev_angle,
                                int range_yd, run_hooks& hooks) {
    range_adjust r;
    choose_run_values(f, rifle, cart, air);
    f.time_step = range_yd < 501 ? 0.001 : 0.01;
    int direction = 0;
    set_gravity(f, elev_angle);
    double pass_increment = 5;

    const auto end = [&](range_end e) {
        clicks.scope_offset = 0;
        r.end = e;
        return r;
    };

    // A trial flight at the angle in scope_offset to three times the range;
    // false when the bullet is too slow for the search. The first flight
    // stops as soon as the bullet's speed is below the slowest accepted at
    // the range: a bullet that slow does not speed up again before the range
    // (save steeply down hill with a high coefficient, or by falling far
    // below the line), and one that slows toward a stop would never get there.
    // Any flight stops when the bullet no longer moves forward along the line
    // of sight, where the step is undefined.
    const double end_x = 3.0 * range_yd;
    const auto fly = [&](bool first) -> bool {
        ++r.passes;
        launch(f, f.run_mv, clicks.scope_offset + rifle.zero_angle);
        if (first && speed_of(f) < range_min_speed) return false;
        while (f.pos_x < end_x) {
            if (!fly_pass(f)) return false;
            if (f.pos_y > r.prev_y) r.prev_y = f.pos_y;
            if (first && speed_of(f) < range_min_speed) return false;
        }
        return true;
    };

    enum class phase { estimate, climb, coarse, fine } ph = phase::estimate;
    double angle = 0;
    double step_angle = click_qtr_moa;
    bool has_prev = false;
    double prev_error = 0, prev_angle = 0;
    double error = 0;
    const double scope = rifle.scope_height;

    for (;;) {
        if (ph == phase::coarse || ph == phase::fine) {
            hooks.advance(pass_increment);
            hooks.yield_once();
            if (hooks.stopping()) return end(range_end::stopped);
        }
        clicks.scope_offset = angle;
        if (!fly(ph == phase::estimate)) {
            f.bullet_speed = speed_of(f);
            return end(range_end::too_slow);
        }
        error = 12 * f.pos_y - scope;

        if (ph == phase::estimate) {
            f.bullet_speed = speed_of(f);
            if (f.bullet_speed < range_min_speed) return end(range_end::too_slow);
            const double estimate = (scope / 12.0 - f.pos_y) / (f.run_mv * f.flight_time);
            angle = click_qtr_moa * Int(estimate / click_qtr_moa);
            f.time_step = 0.005;
            step_angle = click_qtr_moa;
            ph = phase::climb;
            continue;
        }
        if (ph == phase::climb) {
            // Under the line of sight: up a whole MOA at a time; then the same
            // angle is flown again as the first pass of the coarse search.
            if (error < 0)
                angle = angle + moa_rad;
            else
                ph = phase::coarse;
            continue;
        }
        if (error < -0.1 && direction != -1) {
            direction = 1;
            has_prev = true;
            prev_error = error;
            prev_angle = angle;
            r.prev_y = 0.1;
            angle = angle + step_angle;
        } else if (error > 0.1 && direction != 1) {
            direction = -1;
            has_prev = true;
            prev_error = error;
            prev_angle = angle;
            r.prev_y = 0.1;
            angle = angle - step_angle;
        } else if (ph == phase::fine) {
            break;
        } else {
            // Whole clicks from here: down to a click, then one click more.
            const double click = clicks.click_angle;
            step_angle = click;
            angle = click * Int(angle / click) + click;
            direction = -1;
            f.time_step = 0.0001;
            r.prev_y = 0.1;
            ph = phase::fine;
        }
    }

    if (has_prev && std::fabs(prev_error) < std::fabs(error)) angle = prev_angle;
    f.bullet_speed = speed_of(f);
    r.angle = angle;
    return end(range_end::done);
}

// --- For max error of... ----------------------------------------------------

max_error_adjust solve_max_error_adjust(flight_state& f, scope_clicks& clicks, const rifle_def& rifle,
                                        const active_cart& cart, const air_comp& air,
                                        double elev_angle, double max_error, run_hooks& hooks) {
    max_error_adjust r;
    const auto end = [&](max_error_end e) {
        clicks.scope_offset = 0;
        r.end = e;
        return r;
    };

    // The peak of the zero trajectory.
    const peak_result peak = find_peak(f, clicks, rifle, cart, air, elev_angle);
    r.peak_found = peak.peak_found;
    r.prev_y = peak.prev_y;
    if (!r.peak_found) return end(max_error_end::no_apex);

    // The click walk: the scope angle goes click by click until the rise at
    // the apex of the path meets the maximum error.
    const float scope = rifle.scope_height;
    double angle = 0;
    f.time_step = 0.001;
    set_gravity(f, elev_angle);
    double rise = 12 * f.pos_y - scope;
    double apex_x = 0;
    bool stepped = false;
    double prev_rise = 0, prev_apex_x = 0;
    max_error_end failed = max_error_end::done;

    // One pass to the apex of the path at the trial angle (at most 3000 ft).
    // False when the bullet stopped moving forward or the run is told to stop.
    const auto pass = [&]() -> bool {
        ++r.passes;
        clicks.scope_offset = angle;
        launch(f, f.run_mv, clicks.scope_offset + rifle.zero_angle);
        r.prev_y = 0;
        bool apex = false;
        while (f.pos_x < 3000) {
            if (!fly_pass(f)) {
                failed = max_error_end::too_slow;
                return false;
            }
            rise = 12 * f.pos_y - scope;
            if (f.pos_y < r.prev_y) {
                apex_x = f.pos_x;
                r.apex_height = f.pos_y;
                apex = true;
                break;
            }
            r.prev_y = f.pos_y;
        }
        if (!apex) apex_x = f.pos_x;
        double amount = 2;
        hooks.advance(amount);
        hooks.yield_once();
        if (hooks.stopping()) {
            failed = max_error_end::stopped;
            return false;
        }
        return true;
    };

    const double click = clicks.click_angle;
    if (rise >= max_error) {
        // Lowering the path.
        while (rise > max_error) {
            if (!pass()) return end(failed);
            if (rise > max_error) {
                if (rise - 1 < max_error) f.time_step = 0.0001;
                angle = angle - click;
                prev_rise = rise;
                prev_apex_x = apex_x;
                stepped = true;
            }
        }
        if (stepped && std::fabs(prev_rise - max_error) < std::fabs(rise - max_error)) {
            angle = angle + click;
            rise = prev_rise;
            apex_x = prev_apex_x;
        }
    } else {
        // Raising the path.
        f.pos_y = 0;
        while (rise < max_error) {
            if (!pass()) return end(failed);
            if (rise < max_error) {
                if (rise + 1 > max_error) f.time_step = 0.0001;
                angle = angle + click;
                prev_rise = rise;
                prev_apex_x = apex_x;
                stepped = true;
            }
        }
        if (stepped && std::fabs(prev_rise - max_error) < std::fabs(rise - max_error)) {
            angle = angle - click;
            rise = prev_rise;
            apex_x = prev_apex_x;
        }
    }
    r.angle = angle;
    r.rise = rise;
    r.apex_x = apex_x;

    // The far range: past the apex, where the bullet has fallen the maximum
    // error below the line of sight.
    clicks.scope_offset = angle;
    launch(f, f.run_mv, angle + rifle.zero_angle);
    rise = 12 * f.pos_y - scope;
    while (rise > -max_error || f.pos_x < apex_x) {
        if (!fly_pass(f)) return end(max_error_end::too_slow);
        rise = 12 * f.pos_y - scope;
    }
    r.far_range = f.pos_x;
    f.bullet_speed = speed_of(f);
    r.far_range_yd = static_cast<int>(CInt(r.far_range / 3));
    if (r.far_range_yd < 25) return end(max_error_end::too_close);
    return end(max_error_end::done);
}

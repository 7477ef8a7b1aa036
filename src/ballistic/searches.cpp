#include "ballistic/searches.h"

#include <cmath>

#include "ballistic/step.h"
#include "common/numtext.h"

peak_result find_peak(flight_state& fs, scope_clicks& clicks, const rifle_def& rifle,
                      const active_cart& cart, const air_comp& air, double elev_angle) {
    peak_result r;
    if (rifle.zero_angle <= 0) return r;

    choose_run_values(fs, rifle, cart, air);
    fs.time_step = 0.01;
    const double end_x = 5000;
    clicks.scope_offset = 0;
    r.prev_y = 0;
    set_gravity(fs, elev_angle);

    launch(fs, fs.run_mv, clicks.scope_offset + rifle.zero_angle);
    while (fs.pos_x < end_x) {
        // A flight that stops moving forward has no apex to report.
        if (!fly_pass(fs)) break;
        if (fs.pos_y < r.prev_y) {
            fs.pos_x = end_x;
            r.peak_found = true;
        }
        r.prev_y = fs.pos_y;
    }
    return r;
}

zero_solve calc_basic_angle(rifle_def& rifle, flight_state& fs, const air_comp& air,
                            double elev_angle, run_hooks& hooks) {
    zero_solve r;
    const double kept_angle = rifle.zero_angle;
    const double scope = rifle.scope_height;
    const double end_x = 3 * rifle.zero_range;

    hooks.busy(true);
    fs.flight_time = 0;
    fs.pos_y = 0;
    fs.time_step = zero_coarse_dt;
    double step = zero_coarse_step;
    rifle.zero_angle = zero_first_angle;
    fs.run_bc = air.compensated() ? air.comp_bc : rifle.rifle_bc;

    for (;;) {
        if (fs.pos_y < 0 || 12 * fs.pos_y < scope) {
            // The last trial fell short (or none has flown yet): fly the next.
            hooks.yield_once();
            if (hooks.stopping()) {
                rifle.zero_angle = kept_angle;
                hooks.busy(false);
                r.stopped = true;
                return r;
            }
            fs.vel_x = rifle.rifle_mv * std::cos(rifle.zero_angle);
            fs.vel_y = rifle.rifle_mv * std::sin(rifle.zero_angle);
            set_gravity(fs, elev_angle);
            fs.pos_y = 0;
            fs.pos_x = 0;
            ++r.trials;
            // A flight whose vel_x stops being positive ends here too; it is
            // then below the lowest accepted speed.
            fly_to(fs, fs.run_bc, end_x);
            if (!(fs.vel_x >= zero_min_speed)) {
                hooks.busy(false);
                r.zero_failed = true;
                rifle.zero_angle = kept_angle;
                return r;
            }
            rifle.zero_angle = rifle.zero_angle + step;
        } else if (r.fine_search) {
            break;
        } else {
            // The coarse phase has just reached the line of sight; zero_angle
            // is one step above the angle that reached it.
            if (std::fabs(12 * fs.pos_y - scope) < 0.1)
                rifle.zero_angle = rifle.zero_angle - step;  // the angle that reached
            else
                rifle.zero_angle = rifle.zero_angle - 2 * step;  // the last that fell short
            fs.time_step = zero_fine_dt;
            fs.flight_time = 0;
            fs.pos_y = 0;
            step = zero_fine_step;
            r.fine_search = true;
        }
    }
    // Back to the angle of the last trial: the first fine angle that reached.
    rifle.zero_angle = rifle.zero_angle - step;
    fs.bullet_speed = std::sqrt(fs.vel_x * fs.vel_x + fs.vel_y * fs.vel_y);
    hooks.busy(false);
    rifle.zero_temp = str_int(air.air_temp);
    rifle.zero_pressure = str_double(air.air_pressure);
    return r;
}

std::optional<double> calc_chrono(double reading, double distance, double B, flight_state& fs,
                                  run_hooks& hooks) {
    if (distance == 0) return reading;
    fs.time_step = 0.0001;
    double s = reading;
    hooks.busy(true);
    hooks.yield_once();
    if (hooks.stopping()) {
        hooks.busy(false);
        return std::nullopt;
    }
    s = s * 1.02;
    fs.vel_x = s;
    const double drag = 0.003239 / B;
    while (fs.vel_x > reading) {
        s = s - 1;
        fs.vel_x = s;
        fs.pos_x = 0;
        // Drag only, one band. A speed that is no longer positive ends the
        // trial (it is then below any reading).
        while (fs.pos_x < distance && fs.vel_x > 0) {
            fs.vel_x = fs.vel_x - fs.time_step * (std::pow(fs.vel_x, drag_exponent) * drag);
            fs.pos_x = fs.pos_x + fs.time_step * fs.vel_x;
        }
    }
    hooks.busy(false);
    return Int(s);
}

#include "ballistic/bc_search.h"

#include <array>
#include <cmath>

#include "ballistic/step.h"
#include "common/numtext.h"
#include "common/rifle.h"

namespace bc_calc {

double first_estimate(double mv, double v1, double r1) {
    const double c = 0.003239 * 3;
    return c * r1 * std::pow((mv + v1) / 2, 0.5773) / (mv - v1);
}

int flight(flight_state& fs, float B, int mv, int range1) {
    fs.vel_x = mv;
    fs.pos_x = 0;
    fs.time_step = 0.0001;
    const double b = B;
    const double end_x = 3.0 * range1;
    // Level ground: the coefficient is stated for level flight, so no part of
    // gravity acts along the path whatever the main window's last shot was.
    while (fs.pos_x < end_x) {
        const double v = fs.vel_x;
        // A bullet almost at rest would creep on for ever; its speed is far
        // below any velocity the calculator accepts.
        if (!(v >= 1)) return 0;
        const drag_band d = band_for(v);
        fs.vel_x = v - fs.time_step * (d.k / b) * std::pow(v, d.n);
        fs.pos_x = fs.pos_x + fs.time_step * fs.vel_x;
    }
    return static_cast<int>(CInt(fs.vel_x));
}

float mean_bc(const float* matches, int count, double temp_factor, double pressure_factor) {
    float sum = 0;
    for (int i = 0; i < count; ++i) sum += matches[i];
    // 1000 S in single precision, so a mean at a half thousandth stays one
    // (.343 and .344 give .3435, rounded to the even .344).
    const float scaled = 1000.0f * sum;
    const double q = scaled / (temp_factor * pressure_factor) / count;
    return static_cast<float>(CInt(q) / 1000);
}

search_result solve_bc(int mv, int vel1, int range1, float start, double temp_factor,
                       double pressure_factor, flight_state& fs, run_hooks& hooks) {
    search_result r;
    std::array<float, 10> slot{};
    int n = 0;
    float B = start;
    hooks.busy(true);

    int w = 0;
    // One flight with the current B, then one yield. False when the run must end.
    auto fly = [&] {
        w = flight(fs, B, mv, range1);
        hooks.yield_once();
        if (hooks.stopping()) {
            r.stopped = true;
            r.bc = B;
            return false;
        }
        return true;
    };
    auto step = [&](double d) { B = static_cast<float>(static_cast<double>(B) + d); };
    auto at_bound = [&] {
        r.bc = B;
        r.at_bound = true;
        r.matches = n;
        return r;
    };
    auto mean = [&] {
        r.bc = mean_bc(slot.data(), n, temp_factor, pressure_factor);
        r.matches = n;
        return r;
    };

    // A first flight that meets V1 steps down out of the matching band first,
    // so that the matches are then collected from one end of it.
    if (!fly()) return r;
    while (w == vel1) {
        step(-0.001);
        if (B < 0.1f) return at_bound();
        if (!fly()) return r;
    }

    if (w < vel1) {
        // Too slow: B too small.
        for (;;) {
            if (B > 0.9f) return at_bound();
            step(+0.001);
            if (!fly()) return r;
            if (w == vel1) {
                slot[n++] = B;
                if (n == 10) return mean();
            } else if (w > vel1) {
                // Jumped over V1 between two steps: this B alone.
                if (n == 0) slot[n++] = B;
                return mean();
            }
        }
    }
    // Too fast: B too large.
    for (;;) {
        step(-0.001);
        if (B < 0.1f) return at_bound();
        if (!fly()) return r;
        if (w == vel1) {
            slot[n++] = B;
            if (n == 10) return mean();
        } else if (w < vel1) {
            if (n == 0) slot[n++] = B;
            return mean();
        }
    }
}

calculation calculate(int mv, int vel1, int range1, double temp_factor, double pressure_factor,
                      flight_state& fs, run_hooks& hooks) {
    calculation c;
    if (!(vel1 < mv)) {
        c.end = calc_end::not_slower;
        return c;
    }
    c.estimate = first_estimate(mv, vel1, range1);
    c.guess = c.estimate;
    if (c.guess >= 0.1 && c.guess <= 1.4) {
        c.searched = true;
        c.bc = static_cast<float>(c.guess);
        c.search = solve_bc(mv, vel1, range1, c.bc, temp_factor, pressure_factor, fs, hooks);
        if (c.search.stopped) {
            c.end = calc_end::stopped;
            return c;
        }
        c.bc = cut_decimal_single(c.search.bc, 3);
        c.guess = widen_single(c.bc);
    }
    c.end = c.guess >= 0.1 && 4200 * c.guess <= 3780 ? calc_end::done : calc_end::out_of_limits;
    return c;
}

}  // namespace bc_calc

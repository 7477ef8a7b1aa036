// Timings of the ballistics engine with the demonstration rifle.
#include <benchmark/benchmark.h>

#include "ballistic/ballistic.h"

namespace {

// One flight to 1000 yards at 0.0001 s steps, as the graphic and the table
// integrate.
void flight_1000_yards(benchmark::State& state) {
    const rifle_def rifle = demo_rifle();
    flight_state fs;
    choose_run_values(fs, rifle, active_cart{}, air_comp{});
    for (auto _ : state) {
        fs.time_step = 0.0001;
        set_gravity(fs, 0);
        launch(fs, fs.run_mv, rifle.zero_angle);
        fly_to(fs, fs.run_bc, 3000);
        benchmark::DoNotOptimize(fs.pos_y);
    }
    state.counters["steps"] = fs.flight_time / fs.time_step;
}
BENCHMARK(flight_1000_yards)->Unit(benchmark::kMillisecond);

// The same flight with the wind drift computed at every point.
void flight_1000_yards_with_wind(benchmark::State& state) {
    const rifle_def rifle = demo_rifle();
    flight_state fs;
    choose_run_values(fs, rifle, active_cart{}, air_comp{});
    for (auto _ : state) {
        fs.time_step = 0.0001;
        set_gravity(fs, 0);
        launch(fs, fs.run_mv, rifle.zero_angle);
        while (fs.pos_x < 3000) fly_pass(fs, fs.run_bc, [&] { calcwind(fs); });
        benchmark::DoNotOptimize(fs.drift_10mph);
    }
}
BENCHMARK(flight_1000_yards_with_wind)->Unit(benchmark::kMillisecond);

// The zero-angle solver at a sight-in range in yards.
void zero_solver(benchmark::State& state) {
    const double yards = static_cast<double>(state.range(0));
    int trials = 0;
    for (auto _ : state) {
        rifle_def rifle = demo_rifle();
        rifle.zero_range = yards;
        flight_state fs;
        const zero_solve z = calc_basic_angle(rifle, fs, air_comp{}, 0, quiet_hooks());
        trials = z.trials;
        benchmark::DoNotOptimize(rifle.zero_angle);
    }
    state.counters["trials"] = trials;
}
BENCHMARK(zero_solver)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The chronograph velocity for a reading of 3000 ft/s at 30 ft.
void chrono_velocity(benchmark::State& state) {
    flight_state fs;
    for (auto _ : state) {
        auto mv = calc_chrono(3000, 30, 0.343, fs, quiet_hooks());
        benchmark::DoNotOptimize(mv);
    }
}
BENCHMARK(chrono_velocity)->Unit(benchmark::kMicrosecond);

// The peak search of the demonstration rifle.
void peak_search(benchmark::State& state) {
    const rifle_def rifle = demo_rifle();
    flight_state fs;
    scope_clicks clicks;
    for (auto _ : state) {
        auto p = find_peak(fs, clicks, rifle, active_cart{}, air_comp{}, 0);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(peak_search)->Unit(benchmark::kMicrosecond);

// The scope adjustment for a range, in yards, at 1/8-MOA clicks.
void range_search(benchmark::State& state) {
    const rifle_def rifle = demo_rifle();
    const int yards = static_cast<int>(state.range(0));
    int passes = 0;
    for (auto _ : state) {
        flight_state fs;
        scope_clicks clicks;
        clicks.click_angle = click_eighth_moa;
        const range_adjust a =
            solve_range_adjust(fs, clicks, rifle, active_cart{}, air_comp{}, 0, yards, quiet_hooks());
        passes = a.passes;
        benchmark::DoNotOptimize(a.angle);
    }
    state.counters["passes"] = passes;
}
BENCHMARK(range_search)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// The scope adjustment for a maximum error of 3 inches, at 1/4-MOA clicks.
void max_error_walk(benchmark::State& state) {
    const rifle_def rifle = demo_rifle();
    int passes = 0;
    for (auto _ : state) {
        flight_state fs;
        scope_clicks clicks;
        const max_error_adjust a =
            solve_max_error_adjust(fs, clicks, rifle, active_cart{}, air_comp{}, 0, 3, quiet_hooks());
        passes = a.passes;
        benchmark::DoNotOptimize(a.far_range);
    }
    state.counters["passes"] = passes;
}
BENCHMARK(max_error_walk)->Unit(benchmark::kMillisecond);

// The coefficient calculator for 3110 ft/s at the muzzle and 2750 ft/s at
// 200 yards.
void coefficient_solve(benchmark::State& state) {
    int matches = 0;
    for (auto _ : state) {
        flight_state fs;
        const bc_calc::calculation c = bc_calc::calculate(3110, 2750, 200, 1, 1, fs, quiet_hooks());
        matches = c.search.matches;
        benchmark::DoNotOptimize(c.bc);
    }
    state.counters["matches"] = matches;
}
BENCHMARK(coefficient_solve)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

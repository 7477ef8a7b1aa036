// Peak search, zero-angle solver and chronograph velocity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ballistic/searches.h"
#include "ballistic/step.h"

namespace {

// Counts yields, records the busy switch and can ask the run to stop after a
// number of yields.
struct recording_hooks : run_hooks {
    int yields = 0;
    int stop_after = -1;  // never
    std::vector<bool> busy_calls;
    void yield_once() override { ++yields; }
    bool stopping() const override { return stop_after >= 0 && yields >= stop_after; }
    void busy(bool on) override { busy_calls.push_back(on); }
};

// Height (inches above the bore line) at the first step at or beyond `yards`
// of a flight at angle phi with the given step.
double inches_at(const rifle_def& r, double phi, double dt, double elev = 0) {
    flight_state fs;
    fs.time_step = dt;
    set_gravity(fs, elev);
    launch(fs, r.rifle_mv, phi);
    fly_to(fs, r.rifle_bc, 3 * r.zero_range);
    return 12 * fs.pos_y;
}

// ---- find_peak --------------------------------------------------------------

TEST(FindPeak, ZeroAngleNotPositiveReturnsAtOnce) {
    for (double angle : {0.0, -0.001}) {
        rifle_def rifle = demo_rifle();
        rifle.zero_angle = angle;
        flight_state fs;
        fs.pos_x = 123;
        fs.pos_y = 4;
        fs.time_step = 0.5;
        scope_clicks clicks;
        clicks.scope_offset = 0.002;
        const peak_result p = find_peak(fs, clicks, rifle, active_cart{}, air_comp{}, 0);
        EXPECT_FALSE(p.peak_found);
        EXPECT_EQ(fs.pos_x, 123);
        EXPECT_EQ(fs.pos_y, 4);
        EXPECT_EQ(fs.time_step, 0.5);
        EXPECT_EQ(clicks.scope_offset, 0.002);
    }
}

TEST(FindPeak, EndsOneStepPastTheApex) {
    const rifle_def rifle = demo_rifle();
    flight_state fs;
    scope_clicks clicks;
    clicks.scope_offset = 0.001;  // reset by the search
    const peak_result p = find_peak(fs, clicks, rifle, active_cart{}, air_comp{}, 0);
    ASSERT_TRUE(p.peak_found);
    EXPECT_EQ(clicks.scope_offset, 0);
    EXPECT_EQ(fs.time_step, 0.01);
    EXPECT_EQ(fs.run_mv, 3110);
    EXPECT_EQ(fs.run_bc, 0.343);
    EXPECT_EQ(fs.pos_x, 5000);
    EXPECT_EQ(fs.pos_y, p.prev_y);

    // The same flight by hand: the first step lower than the one before.
    flight_state hand;
    hand.time_step = 0.01;
    set_gravity(hand, 0);
    launch(hand, 3110, rifle.zero_angle);
    double before = 0;
    for (;;) {
        fly_pass(hand, 0.343);
        if (hand.pos_y < before) break;
        before = hand.pos_y;
    }
    EXPECT_EQ(fs.pos_y, hand.pos_y);
    EXPECT_EQ(fs.flight_time, hand.flight_time);
    EXPECT_LT(hand.pos_y, before);
}

TEST(FindPeak, UsesTheRunValuesAndTheElevation) {
    const rifle_def rifle = demo_rifle();
    active_cart cart;
    cart.active_on = true;
    cart.trial_mv = 2900;
    cart.trial_bc = 0.45;
    air_comp air;
    air.temp_comp = true;
    air.comp_bc = 0.5;
    flight_state fs;
    scope_clicks clicks;
    const double e = 10 * degree_rad;
    EXPECT_TRUE(find_peak(fs, clicks, rifle, cart, air, e).peak_found);
    EXPECT_EQ(fs.run_mv, 2900);
    EXPECT_EQ(fs.run_bc, 0.5);
    EXPECT_EQ(fs.grav_along, 32.174 * std::sin(e));
    EXPECT_EQ(fs.grav_across, 32.174 * std::cos(e));
}

TEST(FindPeak, NoApexWithin5000Feet) {
    rifle_def rifle = demo_rifle();
    rifle.zero_angle = 0.3;  // still climbing at 5000 ft
    flight_state fs;
    scope_clicks clicks;
    const peak_result p = find_peak(fs, clicks, rifle, active_cart{}, air_comp{}, 0);
    EXPECT_FALSE(p.peak_found);
    EXPECT_GE(fs.pos_x, 5000);
    EXPECT_EQ(p.prev_y, fs.pos_y);
}

// ---- calc_basic_angle ------------------------------------------------------

TEST(ZeroSolver, DemonstrationRifleAt100Yards) {
    rifle_def rifle = demo_rifle();
    flight_state fs;
    recording_hooks hooks;
    const zero_solve z = calc_basic_angle(rifle, fs, air_comp{}, 0, hooks);
    EXPECT_FALSE(z.zero_failed);
    EXPECT_FALSE(z.stopped);
    EXPECT_TRUE(z.fine_search);
    EXPECT_EQ(hooks.yields, z.trials);
    EXPECT_EQ(hooks.busy_calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(fs.run_bc, 0.343);

    // The solver's own angle; the shipped demonstration zero is another.
    EXPECT_DOUBLE_EQ(rifle.zero_angle, 0.00095449847916666676);
    EXPECT_NE(rifle.zero_angle, demo_rifle().zero_angle);

    // The angle found reaches the line of sight with the fine step; one fine
    // step less does not.
    EXPECT_GE(inches_at(rifle, rifle.zero_angle, 0.0001), 1.5);
    EXPECT_LT(inches_at(rifle, rifle.zero_angle - zero_fine_step, 0.0001), 1.5);

    // flight_state holds the last trial's end.
    EXPECT_EQ(fs.time_step, 0.0001);
    EXPECT_GE(fs.pos_x, 300);
    EXPECT_GE(12 * fs.pos_y, 1.5);
    EXPECT_EQ(fs.bullet_speed, std::sqrt(fs.vel_x * fs.vel_x + fs.vel_y * fs.vel_y));
    EXPECT_EQ(rifle.zero_temp, " 59");
    EXPECT_EQ(rifle.zero_pressure, " 29.53");
}

TEST(ZeroSolver, RecordsTheShootingConditions) {
    rifle_def rifle = demo_rifle();
    rifle.zero_range = 500;
    air_comp air;
    air.air_temp = -10;
    air.air_pressure = 28.49;
    air.pressure_comp = true;
    air.comp_bc = 0.37;
    flight_state fs;
    const zero_solve z = calc_basic_angle(rifle, fs, air, 0, quiet_hooks());
    ASSERT_FALSE(z.zero_failed);
    EXPECT_EQ(fs.run_bc, 0.37);
    EXPECT_EQ(rifle.zero_temp, "-10");
    EXPECT_EQ(rifle.zero_pressure, " 28.49");
    rifle_def check = rifle;
    check.rifle_bc = 0.37;
    EXPECT_GE(inches_at(check, rifle.zero_angle, 0.0001), 1.5);
    EXPECT_LT(inches_at(check, rifle.zero_angle - zero_fine_step, 0.0001), 1.5);
}

TEST(ZeroSolver, ElevationGravityInEveryTrial) {
    rifle_def level = demo_rifle(), hill = demo_rifle();
    level.zero_range = hill.zero_range = 300;
    const double e = 30 * degree_rad;
    flight_state a, b;
    calc_basic_angle(level, a, air_comp{}, 0, quiet_hooks());
    calc_basic_angle(hill, b, air_comp{}, e, quiet_hooks());
    EXPECT_EQ(b.grav_along, 32.174 * std::sin(e));
    EXPECT_EQ(b.grav_across, 32.174 * std::cos(e));
    EXPECT_LT(hill.zero_angle, level.zero_angle);  // less gravity across the line
    EXPECT_GE(inches_at(hill, hill.zero_angle, 0.0001, e), 1.5);
    EXPECT_LT(inches_at(hill, hill.zero_angle - zero_fine_step, 0.0001, e), 1.5);
}

// The first coarse trial already reaches and ends within 0.1 inch of the
// line of sight: the fine phase re-flies 0.0003 rad, which still reaches.
TEST(ZeroSolver, FirstTrialReachesWithinATenth) {
    rifle_def rifle = demo_rifle();
    rifle.rifle_mv = 4200;
    rifle.zero_range = 50;
    const double coarse = inches_at(rifle, 0.0003, 0.001);
    rifle.scope_height = static_cast<float>(coarse - 0.05);
    ASSERT_GE(inches_at(rifle, 0.0003, 0.0001), rifle.scope_height);
    flight_state fs;
    const zero_solve z = calc_basic_angle(rifle, fs, air_comp{}, 0, quiet_hooks());
    ASSERT_FALSE(z.zero_failed);
    EXPECT_EQ(z.trials, 2);
    EXPECT_TRUE(z.fine_search);
    EXPECT_DOUBLE_EQ(rifle.zero_angle, 0.0003);
}

// The first coarse trial reaches but more than 0.1 inch above the line: the
// fine phase starts one coarse step below it.
TEST(ZeroSolver, FirstTrialReachesBeyondATenth) {
    rifle_def rifle = demo_rifle();
    rifle.rifle_mv = 4200;
    rifle.zero_range = 50;
    const double coarse = inches_at(rifle, 0.0003, 0.001);
    rifle.scope_height = static_cast<float>(coarse - 0.15);
    flight_state fs;
    const zero_solve z = calc_basic_angle(rifle, fs, air_comp{}, 0, quiet_hooks());
    ASSERT_FALSE(z.zero_failed);
    EXPECT_GT(z.trials, 2);
    const double start = 0.0003 - moa_rad;
    EXPECT_GE(rifle.zero_angle, start);
    EXPECT_LE(rifle.zero_angle, 0.0003);
    // A whole number of fine steps above the start.
    const double steps = (rifle.zero_angle - start) / zero_fine_step;
    EXPECT_NEAR(steps, std::round(steps), 1e-6);
    EXPECT_EQ(z.trials, 1 + static_cast<int>(std::round(steps)) + 1);
    EXPECT_GE(inches_at(rifle, rifle.zero_angle, 0.0001), rifle.scope_height);
}

// Too slow at the range on the first trial: one flight, the old zero kept.
TEST(ZeroSolver, FailsBelow1000FeetPerSecond) {
    rifle_def rifle = demo_rifle();
    rifle.rifle_mv = 1100;
    rifle.zero_range = 300;
    rifle.zero_angle = 0.0123;
    rifle.zero_temp = " 70";
    rifle.zero_pressure = " 28";
    air_comp air;
    air.air_temp = 90;
    flight_state fs;
    recording_hooks hooks;
    const zero_solve z = calc_basic_angle(rifle, fs, air, 0, hooks);
    EXPECT_TRUE(z.zero_failed);
    EXPECT_FALSE(z.stopped);
    EXPECT_EQ(z.trials, 1);
    EXPECT_EQ(hooks.yields, 1);
    EXPECT_EQ(hooks.busy_calls, (std::vector<bool>{true, false}));
    EXPECT_LT(fs.vel_x, 1000);
    EXPECT_EQ(rifle.zero_angle, 0.0123);
    EXPECT_EQ(rifle.zero_temp, " 70");
    EXPECT_EQ(rifle.zero_pressure, " 28");
    EXPECT_STREQ(zero_too_slow_text, "Velocity too low to sight in at this range");
    EXPECT_STREQ(zero_too_slow_title, "Calc Basic Angle");
    EXPECT_EQ(zero_too_slow_style, 16);
}

// A bullet slower than 1000 ft/s at the muzzle never flies forward far: the
// solve still ends after its first trial.
TEST(ZeroSolver, FailsForAVerySlowBullet) {
    rifle_def rifle = demo_rifle();
    rifle.rifle_mv = 300;
    rifle.zero_range = 500;
    rifle.zero_angle = 0.001;
    flight_state fs;
    const zero_solve z = calc_basic_angle(rifle, fs, air_comp{}, 45 * degree_rad, quiet_hooks());
    EXPECT_TRUE(z.zero_failed);
    EXPECT_EQ(z.trials, 1);
    EXPECT_EQ(rifle.zero_angle, 0.001);
}

TEST(ZeroSolver, StopsAtAYieldAndKeepsTheOldZero) {
    rifle_def rifle = demo_rifle();
    rifle.zero_range = 300;
    rifle.zero_temp = " 70";
    recording_hooks hooks;
    hooks.stop_after = 3;
    flight_state fs;
    air_comp air;
    air.air_temp = 90;
    const zero_solve z = calc_basic_angle(rifle, fs, air, 0, hooks);
    EXPECT_TRUE(z.stopped);
    EXPECT_FALSE(z.zero_failed);
    EXPECT_EQ(z.trials, 2);
    EXPECT_EQ(rifle.zero_angle, demo_rifle().zero_angle);
    EXPECT_EQ(rifle.zero_temp, " 70");
    EXPECT_EQ(hooks.busy_calls, (std::vector<bool>{true, false}));
}

// ---- calc_chrono -------------------------------------------------------------

struct chrono_case {
    double reading;
    double distance;
    double bc;
    double mv;
};

class Chrono : public ::testing::TestWithParam<chrono_case> {};

TEST_P(Chrono, MuzzleVelocityFromTheReading) {
    const chrono_case c = GetParam();
    flight_state fs;
    recording_hooks hooks;
    const auto mv = calc_chrono(c.reading, c.distance, c.bc, fs, hooks);
    ASSERT_TRUE(mv.has_value());
    EXPECT_EQ(*mv, c.mv);
    EXPECT_EQ(fs.time_step, 0.0001);
    EXPECT_EQ(hooks.yields, 1);
    EXPECT_EQ(hooks.busy_calls, (std::vector<bool>{true, false}));
    EXPECT_LE(fs.vel_x, c.reading);
}

// 3028: 32 trials down from 1.02 x 3000 = 3060. 1019: the first trial.
INSTANTIATE_TEST_SUITE_P(Examples, Chrono,
                         ::testing::Values(chrono_case{3000, 30, 0.343, 3028},
                                           chrono_case{3000, 10, 0.343, 3009},
                                           chrono_case{2950, 30, 0.5, 2969},
                                           chrono_case{1000, 60, 0.1, 1019}));

TEST(ChronoSearch, NoDistanceGivesTheReading) {
    flight_state fs;
    fs.time_step = 0.5;
    recording_hooks hooks;
    const auto mv = calc_chrono(2950, 0, 0.343, fs, hooks);
    ASSERT_TRUE(mv.has_value());
    EXPECT_EQ(*mv, 2950);
    EXPECT_EQ(hooks.yields, 0);
    EXPECT_TRUE(hooks.busy_calls.empty());
    EXPECT_EQ(fs.time_step, 0.5);
}

TEST(ChronoSearch, StopsAtItsYield) {
    flight_state fs;
    recording_hooks hooks;
    hooks.stop_after = 1;
    EXPECT_FALSE(calc_chrono(3000, 30, 0.343, fs, hooks).has_value());
    EXPECT_EQ(hooks.busy_calls, (std::vector<bool>{true, false}));
}

}  // namespace

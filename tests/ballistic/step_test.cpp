// The trajectory step, its drag bands and the integration loop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ballistic/step.h"
#include "common/rifle.h"

namespace {

struct band_case {
    double v;
    double k;
    double n;
    double factor;
};

class DragBands : public ::testing::TestWithParam<band_case> {};

TEST_P(DragBands, ChosenByTheAlongSpeedWithStrictTests) {
    const band_case c = GetParam();
    const drag_band b = band_for(c.v);
    EXPECT_EQ(b.k, c.k) << c.v;
    EXPECT_EQ(b.n, c.n) << c.v;
    EXPECT_EQ(b.grav_factor, c.factor) << c.v;
}

TEST_P(DragBands, StepUsesTheBandsConstants) {
    const band_case c = GetParam();
    const double B = 0.343, dt = 0.0001, ga = 5.5, gx = 31.7, vy = 3.25;
    flight_state fs;
    fs.vel_x = c.v;
    fs.vel_y = vy;
    fs.time_step = dt;
    fs.grav_along = ga;
    fs.grav_across = gx;
    basecalc(fs, B);
    const double vx = c.v - (c.k / B) * std::pow(c.v, c.n) * dt - ga * dt;
    EXPECT_EQ(fs.vel_x, vx);
    EXPECT_EQ(fs.vel_y, vy * (vx / c.v) - gx * c.factor * dt);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, DragBands,
    ::testing::Values(band_case{3110, 0.003224, 1.5746, 1},
                      band_case{1550.0001, 0.003224, 1.5746, 1},
                      band_case{1550, 0.0028, 1.5746, 1},  // exactly 1550: the lower constant
                      band_case{1549.9999, 0.0028, 1.5746, 1},
                      band_case{1200.0001, 0.0028, 1.5746, 1},
                      band_case{1200, 0.0028, 1.5746, 1},
                      band_case{1199.9999, 0.0028, 1.5194889999999999, 0.9},
                      band_case{1000.0001, 0.0028, 1.5194889999999999, 0.9},
                      band_case{1000, 0.0028, 1.5194889999999999, 0.9},
                      band_case{999.9999, 0.0028, 1.401394, 0.8},
                      band_case{999, 0.0028, 1.401394, 0.8},
                      band_case{450, 0.0028, 1.401394, 0.8}));

TEST(Step, ExponentsAreTheDoubleProducts) {
    EXPECT_EQ(drag_exponent_transonic, 1.5746 * 0.965);
    EXPECT_EQ(drag_exponent_transonic, 1.5194889999999999);
    EXPECT_EQ(drag_exponent_subsonic, 1.401394);
}

TEST(Step, MainAndSightInFormsUseTheirOwnCoefficient) {
    flight_state a;
    a.vel_x = 2800;
    a.vel_y = 1;
    a.time_step = 0.0001;
    a.grav_across = gravity_fps2;
    a.run_bc = 0.3;
    a.sightin_bc = 0.5;
    flight_state b = a, c = a, d = a;
    basecalc(a);
    basecalc(b, 0.3);
    basecalc_sightin(c);
    basecalc(d, 0.5);
    EXPECT_EQ(a.vel_x, b.vel_x);
    EXPECT_EQ(c.vel_x, d.vel_x);
    EXPECT_NE(a.vel_x, c.vel_x);
}

// Launched level at phi = 0, vel_y is 0 and becomes -32.174 dt after the
// first step at 1200 ft/s and above.
TEST(Step, LevelLaunchFirstStepAcross) {
    for (double mv : {3110.0, 1200.0}) {
        flight_state fs;
        fs.time_step = 0.0001;
        set_gravity(fs, 0);
        launch(fs, mv, 0);
        EXPECT_EQ(fs.vel_y, 0);
        basecalc(fs, 0.343);
        EXPECT_EQ(fs.vel_y, -32.174 * 0.0001) << mv;
    }
}

// Up hill the along speed falls faster than on level ground by
// 32.174 sin(elevation) dt per step; down hill slower.
TEST(Step, UpAndDownHill) {
    const double e = 20 * degree_rad;
    auto one_step = [](double elev) {
        flight_state fs;
        fs.time_step = 0.0001;
        set_gravity(fs, elev);
        launch(fs, 3110, 0.001);
        basecalc(fs, 0.343);
        return fs.vel_x;
    };
    const double level = one_step(0);
    EXPECT_EQ(one_step(e), level - 32.174 * std::sin(e) * 0.0001);
    EXPECT_EQ(one_step(-e), level - 32.174 * std::sin(-e) * 0.0001);
    EXPECT_LT(one_step(e), level);
    EXPECT_GT(one_step(-e), level);

    auto speed_at_300_yards = [](double elev) {
        flight_state fs;
        fs.time_step = 0.0001;
        set_gravity(fs, elev);
        launch(fs, 3110, 0.001);
        EXPECT_TRUE(fly_to(fs, 0.343, 900));
        return fs.vel_x;
    };
    EXPECT_LT(speed_at_300_yards(e), speed_at_300_yards(0));
    EXPECT_GT(speed_at_300_yards(-e), speed_at_300_yards(0));
}

TEST(Step, GravityComponents) {
    flight_state fs;
    set_gravity(fs, 0);
    EXPECT_EQ(fs.grav_along, 0);
    EXPECT_EQ(fs.grav_across, 32.174);
    const double e = -45 * degree_rad;
    set_gravity(fs, e);
    EXPECT_EQ(fs.grav_along, 32.174 * std::sin(e));
    EXPECT_EQ(fs.grav_across, 32.174 * std::cos(e));
    set_sightin_gravity(fs);
    EXPECT_EQ(fs.grav_along, 0);
    EXPECT_EQ(fs.grav_across, 32.174);
}

// A pass: velocities, then height with the new vel_y, distance with the new
// vel_x, the point hook, then the time.
TEST(Pass, OrderOfTheLoop) {
    flight_state fs;
    fs.time_step = 0.0001;
    set_gravity(fs, 0);
    launch(fs, 3110, 0.001);
    fs.pos_x = 10;
    fs.pos_y = 0.5;
    fs.flight_time = 0.25;
    flight_state expect = fs;
    basecalc(expect, 0.343);
    double time_seen = -1;
    ASSERT_TRUE(fly_pass(fs, 0.343, [&] { time_seen = fs.flight_time; }));
    EXPECT_EQ(fs.pos_y, 0.5 + expect.vel_y * 0.0001);
    EXPECT_EQ(fs.pos_x, 10 + expect.vel_x * 0.0001);
    EXPECT_EQ(time_seen, 0.25);
    EXPECT_EQ(fs.flight_time, 0.25 + 0.0001);
}

// Passes are refused while vel_x is not positive: the state stays as it was
// and no NaN appears.
TEST(Pass, RefusedWithoutForwardSpeed) {
    for (double vx : {0.0, -5.0, std::nan("")}) {
        flight_state fs;
        fs.time_step = 0.001;
        fs.vel_x = vx;
        fs.vel_y = 2;
        fs.pos_x = 7;
        fs.run_bc = 0.343;
        EXPECT_FALSE(fly_pass(fs)) << vx;
        EXPECT_EQ(fs.pos_x, 7);
        EXPECT_EQ(fs.vel_y, 2);
        EXPECT_EQ(fs.flight_time, 0);
    }
}

// A slow bullet shot steeply up hill stops moving along the line of sight
// long before a far end: the loop ends, nothing is NaN.
TEST(Pass, LoopEndsWhenTheBulletStopsAdvancing) {
    flight_state fs;
    fs.time_step = 0.01;
    set_gravity(fs, 45 * degree_rad);
    launch(fs, 400, 0.2);
    EXPECT_FALSE(fly_to(fs, 0.343, 1e9));
    EXPECT_LE(fs.vel_x, 0);
    EXPECT_TRUE(std::isfinite(fs.pos_x));
    EXPECT_TRUE(std::isfinite(fs.pos_y));
    EXPECT_TRUE(std::isfinite(fs.vel_y));
    EXPECT_LT(fs.pos_x, 1e9);
}

TEST(Launch, StartsAtTheMuzzle) {
    flight_state fs;
    fs.pos_x = 5;
    fs.pos_y = 6;
    fs.flight_time = 7;
    launch(fs, 3110, 0.002);
    EXPECT_EQ(fs.pos_x, 0);
    EXPECT_EQ(fs.pos_y, 0);
    EXPECT_EQ(fs.flight_time, 0);
    EXPECT_EQ(fs.vel_x, 3110 * std::cos(0.002));
    EXPECT_EQ(fs.vel_y, 3110 * std::sin(0.002));
}

TEST(RunValues, ActiveCartridgeAndCompensation) {
    const rifle_def rifle = demo_rifle();
    active_cart cart;
    cart.trial_mv = 2900;
    cart.trial_bc = 0.45;
    air_comp air;
    air.comp_bc = 0.41;
    flight_state fs;

    choose_run_values(fs, rifle, cart, air);
    EXPECT_EQ(fs.run_mv, 3110);
    EXPECT_EQ(fs.run_bc, 0.343);

    cart.active_on = true;
    choose_run_values(fs, rifle, cart, air);
    EXPECT_EQ(fs.run_mv, 2900);
    EXPECT_EQ(fs.run_bc, 0.45);

    air.pressure_comp = true;
    choose_run_values(fs, rifle, cart, air);
    EXPECT_EQ(fs.run_mv, 2900);
    EXPECT_EQ(fs.run_bc, 0.41);

    cart.active_on = false;
    air.pressure_comp = false;
    air.temp_comp = true;
    choose_run_values(fs, rifle, cart, air);
    EXPECT_EQ(fs.run_mv, 3110);
    EXPECT_EQ(fs.run_bc, 0.41);

    choose_sightin_bc(fs, rifle, air);
    EXPECT_EQ(fs.sightin_bc, 0.41);
    air.temp_comp = false;
    choose_sightin_bc(fs, rifle, air);
    EXPECT_EQ(fs.sightin_bc, 0.343);
}

// The sight-in window's zero flight to 100 yards ends at the first step whose
// pos_x reaches 300 ft, with level gravity and 0.0001 s steps, whatever
// elevation the record held before.
TEST(CalcBase, ZeroFlightEndsAtTheFirstStepAtTheRange) {
    const rifle_def rifle = demo_rifle();
    const air_comp air;
    flight_state fs;
    set_gravity(fs, 30 * degree_rad);
    ASSERT_TRUE(calc_base(fs, rifle, air, 100));
    EXPECT_EQ(fs.time_step, 0.0001);
    EXPECT_EQ(fs.grav_along, 0);
    EXPECT_EQ(fs.grav_across, 32.174);
    EXPECT_EQ(fs.sightin_bc, 0.343);
    EXPECT_GE(fs.pos_x, 300);
    EXPECT_LT(fs.pos_x - fs.vel_x * fs.time_step, 300);

    // The same flight by hand.
    flight_state hand;
    hand.time_step = 0.0001;
    set_sightin_gravity(hand);
    launch(hand, 3110, rifle.zero_angle);
    int steps = 0;
    while (hand.pos_x < 300) {
        fly_pass(hand, 0.343);
        ++steps;
    }
    EXPECT_EQ(fs.pos_x, hand.pos_x);
    EXPECT_EQ(fs.pos_y, hand.pos_y);
    EXPECT_EQ(fs.flight_time, hand.flight_time);
    EXPECT_EQ(steps, 1012);
    // The demonstration zero puts the bullet on the line of sight at 100 yd.
    EXPECT_NEAR(12 * fs.pos_y, 1.5, 0.2);
}

TEST(CalcBase, UsesTheCompensatedCoefficient) {
    const rifle_def rifle = demo_rifle();
    air_comp air;
    air.temp_comp = true;
    air.comp_bc = 0.37;
    flight_state fs, plain;
    calc_base(fs, rifle, air, 200);
    calc_base(plain, rifle, air_comp{}, 200);
    EXPECT_EQ(fs.sightin_bc, 0.37);
    EXPECT_GT(fs.pos_y, plain.pos_y);  // less drag, less drop
}

}  // namespace

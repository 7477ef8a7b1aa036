// Wind drift, lead and energy.
#include <gtest/gtest.h>

#include "ballistic/drift.h"

namespace {

// Only time, distance, muzzle velocity and coefficient are set; every other field keeps its
// default.
flight_state point(double t, double x, double mv, double B) {
    flight_state fs;
    fs.flight_time = t;
    fs.pos_x = x;
    fs.run_mv = mv;
    fs.run_bc = B;
    return fs;
}

// drift_10mph is preset to 9 to show that calcwind overwrites it. At time 0 and distance 0 the lag
// is 0.
TEST(Wind, NoDriftAtTheMuzzle) {
    flight_state fs = point(0, 0, 3110, 0.343);
    fs.drift_10mph = 9;
    calcwind(fs);
    EXPECT_EQ(fs.drift_10mph, 0);
}

// B = 1 makes the (1 - B) factor zero.
TEST(Wind, CoefficientOfOneHasNoDrift) {
    flight_state fs = point(0.35, 900, 3110, 1.0);
    calcwind(fs);
    EXPECT_EQ(fs.drift_10mph, 0);
}

TEST(Wind, DriftFormula) {
    // B = 0.36 makes the last factor exactly 1.
    flight_state fs = point(0.35, 900, 3110, 0.36);
    calcwind(fs);
    // The lag is the flight time minus the time at constant muzzle velocity: 0.35 - 900/3110 ≈
    // 0.0606 s, so the drift is about 0.0606 × 293 × 0.64 ≈ 11.37.
    const double lag = 0.35 - 900 / 3110.0;
    EXPECT_EQ(fs.drift_10mph, lag * 293 * (1 - 0.36));

    fs = point(0.35, 900, 3110, 0.343);
    calcwind(fs);
    EXPECT_EQ(fs.drift_10mph, lag * 293 * (1 - 0.343) * (1 + (0.343 - 0.36) / 0.6));
    EXPECT_GT(fs.drift_10mph, 0);
}

struct drift_case {
    double drift_10mph;
    double wind;
    double shown;
};

class ShownDrift : public ::testing::TestWithParam<drift_case> {};

// The 10 mph drift is scaled by wind/10, so 1.0 at 25 mph gives 2.5. It is then rounded to tenths,
// with exact halves going to the even tenth, and negatives round the same way.
TEST_P(ShownDrift, RoundedToTenthsHalvesToEven) {
    const drift_case c = GetParam();
    EXPECT_EQ(shown_drift(c.drift_10mph, c.wind), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShownDrift,
                         ::testing::Values(drift_case{2.25, 10, 2.2},  // half-way: even tenth
                                           drift_case{2.75, 10, 2.8},
                                           drift_case{2.26, 10, 2.3},
                                           drift_case{-2.25, 10, -2.2},
                                           drift_case{1.0, 25, 2.5},
                                           drift_case{3.14, 10, 3.1},
                                           drift_case{0.01, 1, 0.0}));

// shown_lead cuts toward zero, so 3.99 gives 3.9. lead_feet is seconds × mph × 44/30: 0.3456 × 44
// = 15.2064, shown as 15.2.
TEST(Lead, CutToTenthsOfAFoot) {
    EXPECT_EQ(shown_lead(3.99), 3.9);
    EXPECT_EQ(shown_lead(0.05), 0.0);
    EXPECT_EQ(lead_feet(1, 30), 44);  // 30 mph is 44 ft/s
    EXPECT_EQ(lead_feet(0.5, 30), 22);
    EXPECT_EQ(shown_lead(lead_feet(0.3456, 30)), 15.2);
}

TEST(Lead, StandingTargetNeedsNone) {
    for (double t : {0.0, 0.1, 1.3}) EXPECT_EQ(lead_feet(t, 0), 0);
}

// Energy is cut to whole foot-pounds, and zero velocity gives 0.
TEST(Energy, CutToWholeFootPounds) {
    EXPECT_EQ(energy_ftlb(150, 3110), 3220);
    EXPECT_EQ(energy_ftlb(150, 0), 0);
    // 180 gr at 2700: m = 0.012853125 lb, m * 7290000 / 32.1652 = 2913.04
    EXPECT_EQ(energy_ftlb(180, 2700), 2913);
}

}  // namespace

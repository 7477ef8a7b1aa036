// The scope-adjustment searches: clicks for a range and for a maximum error,
// with the demonstration rifle at the three resolutions, level, up and down
// hill.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "ballistic/adjust_search.h"
#include "ballistic/searches.h"
#include "ballistic/step.h"
#include "common/numtext.h"

namespace {

// Counts yields and progress calls, shrinks the amount as the 1/8-MOA bar
// does, and can ask the run to stop after a number of yields.
struct counting_hooks : run_hooks {
    int yields = 0;
    int stop_after = -1;  // never
    std::vector<double> amounts;
    bool shrink = false;
    void yield_once() override { ++yields; }
    bool stopping() const override { return stop_after >= 0 && yields >= stop_after; }
    void advance(double& amount) override {
        amounts.push_back(amount);
        if (shrink) amount = 0.8 * amount;
    }
};

constexpr double click_of[] = {click_half_moa, click_qtr_moa, click_eighth_moa};
const char* const name_of[] = {"1/2", "1/4", "1/8"};

scope_clicks clicks_at(int resolution) {
    scope_clicks c;
    c.click_angle = click_of[resolution];
    return c;
}

active_cart cartridge(double mv, double bc) {
    active_cart a;
    a.active_on = true;
    a.trial_mv = mv;
    a.trial_bc = bc;
    return a;
}

// ---- For range of... --------------------------------------------------------

TEST(RangeAdjust, ClicksAndPassesAtEachResolutionLevelUpAndDownHill) {
    // Clicks found and trial flights flown at 50, 100, 300, 500, 501 and
    // 1000 yards (500 yards starts at 0.001-s steps, 501 at 0.01 s).
    const int yards[] = {50, 100, 300, 500, 501, 1000};
    struct row {
        int resolution;  // 0 = 1/2 MOA, 1 = 1/4, 2 = 1/8
        int degrees;
        int clicks[6];
        int passes[6];
    };
    const row rows[] = {
        {0, 0, {1, 0, 7, 19, 19, 72}, {9, 9, 7, 11, 13, 23}},
        {0, 30, {1, 0, 6, 15, 16, 62}, {8, 9, 8, 12, 9, 21}},
        {0, -30, {1, 0, 6, 15, 15, 61}, {8, 9, 8, 12, 8, 23}},
        {1, 0, {3, 0, 14, 37, 37, 144}, {8, 9, 8, 11, 13, 23}},
        {1, 30, {2, -1, 11, 31, 31, 124}, {8, 9, 8, 11, 9, 21}},
        {1, -30, {2, -1, 11, 31, 31, 121}, {8, 9, 8, 12, 8, 23}},
        {2, 0, {6, 1, 29, 75, 75, 287}, {8, 9, 8, 12, 13, 24}},
        {2, 30, {4, -1, 22, 62, 62, 248}, {8, 9, 8, 11, 9, 22}},
        {2, -30, {4, -1, 22, 61, 62, 243}, {8, 9, 8, 12, 8, 25}},
    };
    const rifle_def rifle = demo_rifle();
    for (const row& r : rows) {
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(testing::Message() << name_of[r.resolution] << " MOA, " << r.degrees << " deg, "
                                            << yards[i] << " yd");
            flight_state fs;
            scope_clicks c = clicks_at(r.resolution);
            counting_hooks h;
            const range_adjust a = solve_range_adjust(fs, c, rifle, active_cart{}, air_comp{},
                                                      r.degrees * degree_rad, yards[i], h);
            ASSERT_EQ(a.end, range_end::done);
            EXPECT_EQ(CInt(a.angle / c.click_angle), r.clicks[i]);
            EXPECT_NEAR(a.angle / c.click_angle, r.clicks[i], 1e-9);  // whole clicks
            EXPECT_EQ(a.passes, r.passes[i]);
            EXPECT_EQ(c.scope_offset, 0);
            EXPECT_GT(a.prev_y, 0);
            // The estimate and the climb do not yield; every later pass does.
            EXPECT_EQ(h.yields, static_cast<int>(h.amounts.size()));
            EXPECT_LT(h.yields, a.passes);
            EXPECT_NEAR(fs.bullet_speed, std::hypot(fs.vel_x, fs.vel_y), 1e-9);
        }
    }
}

TEST(RangeAdjust, DemonstrationRifleAddsFourteenClicksAt300Yards) {
    flight_state fs;
    scope_clicks c;
    const range_adjust a = solve_range_adjust(fs, c, demo_rifle(), active_cart{}, air_comp{}, 0, 300, quiet_hooks());
    ASSERT_EQ(a.end, range_end::done);
    EXPECT_EQ(CInt(a.angle / click_qtr_moa), 14);
    EXPECT_EQ(fs.run_mv, 3110);
    EXPECT_EQ(fs.time_step, 0.0001);  // the fine phase's step
}

TEST(RangeAdjust, ProgressStartsAtFiveAndKeepsWhatTheBarLeaves) {
    flight_state fs;
    scope_clicks c = clicks_at(2);
    counting_hooks h;
    h.shrink = true;
    solve_range_adjust(fs, c, demo_rifle(), active_cart{}, air_comp{}, 0, 400, h);
    ASSERT_GE(h.amounts.size(), 3u);
    EXPECT_EQ(h.amounts[0], 5);
    EXPECT_EQ(h.amounts[1], 4);
    EXPECT_DOUBLE_EQ(h.amounts[2], 3.2);
}

TEST(RangeAdjust, SpeedAtThreeTimesTheRangeDecidesWhetherTheSearchRuns) {
    // The first flight must reach the range at 500 ft/s or more along its
    // path; its speed along the line of sight alone may be lower. The pairs
    // at 1000 yards end just under and just over 500 ft/s.
    struct row {
        double mv, bc;
        int degrees;
        int yards;
        bool answered;
    };
    for (const row& r : {row{1200, 0.2, 45, 1000, false}, row{900, 0.15, 0, 1000, false},
                         row{800, 0.12, -45, 1000, false}, row{520, 0.15, 45, 50, false},
                         row{450, 0.3, 0, 50, false}, row{1000, 0.1, 30, 600, false},
                         row{874, 0.3, 0, 1000, false}, row{875, 0.3, 0, 1000, true},
                         row{957, 0.3, 30, 1000, false}, row{958, 0.3, 30, 1000, true},
                         row{786, 0.3, -30, 1000, false}, row{787, 0.3, -30, 1000, true}}) {
        SCOPED_TRACE(testing::Message() << r.mv << " ft/s, " << r.bc << ", " << r.degrees << " deg, " << r.yards
                                        << " yd");
        flight_state fs;
        scope_clicks c;
        const range_adjust a = solve_range_adjust(fs, c, demo_rifle(), cartridge(r.mv, r.bc), air_comp{},
                                                  r.degrees * degree_rad, r.yards, quiet_hooks());
        if (r.answered) {
            EXPECT_EQ(a.end, range_end::done);
            EXPECT_GT(a.angle, 0);
        } else {
            EXPECT_EQ(a.end, range_end::too_slow);
            EXPECT_EQ(a.passes, 1);
            EXPECT_LT(fs.bullet_speed, 500);
        }
        EXPECT_EQ(c.scope_offset, 0);
        EXPECT_TRUE(std::isfinite(fs.pos_y));
    }
}

TEST(RangeAdjust, StopsAtAYieldWithNoClicksLeft) {
    flight_state fs;
    scope_clicks c;
    counting_hooks h;
    h.stop_after = 2;
    const range_adjust a = solve_range_adjust(fs, c, demo_rifle(), active_cart{}, air_comp{}, 0, 1000, h);
    EXPECT_EQ(a.end, range_end::stopped);
    EXPECT_EQ(h.yields, 2);
    EXPECT_EQ(c.scope_offset, 0);
}

// ---- For max error of... ----------------------------------------------------

TEST(MaxErrorAdjust, ClicksFarRangeAndPassesAtEachResolutionLevelUpAndDownHill) {
    // From just above the scope height (1.5 inches) to 10 inches.
    const double errors[] = {1.51, 1.6, 3, 6, 10};
    struct row {
        int resolution;
        int degrees;
        int clicks[5];
        int far_yd[5];
        int passes[5];
    };
    const row rows[] = {
        {0, 0, {3, 3, 5, 9, 12}, {233, 235, 294, 391, 461}, {4, 5, 7, 10, 14}},
        {0, 30, {2, 2, 4, 8, 11}, {239, 241, 308, 414, 490}, {4, 4, 6, 9, 13}},
        {0, -30, {2, 2, 4, 8, 11}, {240, 241, 308, 415, 492}, {4, 4, 6, 9, 13}},
        {1, 0, {6, 6, 10, 17, 25}, {233, 235, 294, 383, 468}, {7, 8, 12, 19, 26}},
        {1, 30, {5, 5, 9, 15, 22}, {251, 253, 318, 405, 490}, {6, 6, 10, 17, 24}},
        {1, -30, {5, 5, 9, 15, 22}, {252, 253, 319, 406, 492}, {6, 6, 10, 17, 24}},
        {2, 0, {12, 12, 20, 34, 50}, {233, 235, 294, 383, 468}, {13, 14, 22, 36, 51}},
        {2, 30, {9, 10, 17, 30, 45}, {245, 253, 313, 405, 494}, {11, 11, 19, 32, 46}},
        {2, -30, {9, 10, 17, 30, 45}, {246, 253, 314, 406, 496}, {11, 11, 19, 32, 46}},
    };
    const rifle_def rifle = demo_rifle();
    for (const row& r : rows) {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(testing::Message() << name_of[r.resolution] << " MOA, " << r.degrees << " deg, "
                                            << errors[i] << " in");
            flight_state fs;
            scope_clicks c = clicks_at(r.resolution);
            counting_hooks h;
            const max_error_adjust a = solve_max_error_adjust(fs, c, rifle, active_cart{}, air_comp{},
                                                              r.degrees * degree_rad, errors[i], h);
            ASSERT_EQ(a.end, max_error_end::done);
            EXPECT_TRUE(a.peak_found);
            EXPECT_EQ(CInt(a.angle / c.click_angle), r.clicks[i]);
            EXPECT_EQ(a.far_range_yd, r.far_yd[i]);
            EXPECT_EQ(a.far_range_yd, CInt(a.far_range / 3));
            EXPECT_EQ(a.passes, r.passes[i]);
            EXPECT_EQ(c.scope_offset, 0);
            // One progress call of 2 and one yield per pass.
            EXPECT_EQ(h.yields, a.passes);
            EXPECT_EQ(h.amounts, std::vector<double>(a.passes, 2.0));
            // The far range lies past the apex, max_error below the line.
            EXPECT_GT(a.far_range, a.apex_x);
            EXPECT_LE(12 * fs.pos_y - rifle.scope_height, -errors[i]);
            // The rise at the apex taken is within one click's worth of the error.
            EXPECT_LT(std::fabs(a.rise - errors[i]), 1);
        }
    }
}

TEST(MaxErrorAdjust, DemonstrationRifleAtThreeInches) {
    flight_state fs;
    scope_clicks c;
    const max_error_adjust a =
        solve_max_error_adjust(fs, c, demo_rifle(), active_cart{}, air_comp{}, 0, 3, quiet_hooks());
    ASSERT_EQ(a.end, max_error_end::done);
    EXPECT_EQ(CInt(a.angle / click_qtr_moa), 10);
    EXPECT_EQ(str_double(CInt(10 * a.rise) / 10), " 2.9");
    EXPECT_EQ(CInt(a.apex_x / 3), 144);
    EXPECT_EQ(a.far_range_yd, 294);
}

TEST(MaxErrorAdjust, RefusalsAreNamed) {
    struct row {
        const char* what;
        double zero_angle;
        double mv, bc;
        int degrees;
        double error;
        max_error_end end;
    };
    const double zero = demo_rifle().zero_angle;
    for (const row& r : {
             row{"zero angle 0", 0, 3110, 0.343, 0, 2, max_error_end::no_apex},
             row{"zero angle below 0", -0.0001, 3110, 0.343, 0, 2, max_error_end::no_apex},
             row{"no muzzle velocity", zero, 0, 0.343, 0, 2, max_error_end::no_apex},
             // At 5 ft/s no angle lifts the bullet 9 inches above a level or
             // up-hill line: the walk raises the angle until the bullet no
             // longer moves forward. Down hill, gravity along the line
             // carries it on, and the far range is too short.
             row{"5 ft/s up hill", zero, 5, 0.3, 45, 9, max_error_end::too_slow},
             row{"5 ft/s level", zero, 5, 0.3, 0, 9, max_error_end::too_slow},
             row{"5 ft/s down hill", zero, 5, 0.3, -45, 9, max_error_end::too_close},
             row{"250 ft/s", zero, 250, 0.3, 0, 1.6, max_error_end::too_close},
             // A slow cartridge that does rise is answered, up hill too.
             row{"600 ft/s up hill", zero, 600, 0.1, 45, 9, max_error_end::done},
         }) {
        SCOPED_TRACE(r.what);
        rifle_def rifle = demo_rifle();
        rifle.zero_angle = r.zero_angle;
        flight_state fs;
        scope_clicks c;
        const max_error_adjust a = solve_max_error_adjust(fs, c, rifle, cartridge(r.mv, r.bc), air_comp{},
                                                          r.degrees * degree_rad, r.error, quiet_hooks());
        EXPECT_EQ(a.end, r.end);
        EXPECT_EQ(a.peak_found, r.end != max_error_end::no_apex);
        EXPECT_EQ(c.scope_offset, 0);
        EXPECT_TRUE(std::isfinite(fs.pos_y));
        if (r.end == max_error_end::too_close) {
            EXPECT_GE(a.far_range_yd, 0);
            EXPECT_LT(a.far_range_yd, 25);
        }
    }
}

TEST(MaxErrorAdjust, ErrorMetWithoutAClickStepStaysAtZeroClicks) {
    // An error equal to the rise at the apex of the peak search needs no
    // pass; one a little above it is met by the first raising pass.
    rifle_def rifle = demo_rifle();
    rifle.zero_angle = 0.0025;
    flight_state peak;
    scope_clicks pc;
    ASSERT_TRUE(find_peak(peak, pc, rifle, active_cart{}, air_comp{}, 0).peak_found);
    const double rise = 12 * peak.pos_y - rifle.scope_height;
    for (const auto& [error, passes] : {std::pair{rise, 0}, std::pair{rise + 0.001, 1}}) {
        flight_state fs;
        scope_clicks c;
        const max_error_adjust a =
            solve_max_error_adjust(fs, c, rifle, active_cart{}, air_comp{}, 0, error, quiet_hooks());
        EXPECT_EQ(a.end, max_error_end::done);
        EXPECT_EQ(a.angle, 0);
        EXPECT_EQ(a.passes, passes);
    }
}

TEST(MaxErrorAdjust, StopsAtAYieldWithNoClicksLeft) {
    flight_state fs;
    scope_clicks c = clicks_at(2);
    counting_hooks h;
    h.stop_after = 3;
    const max_error_adjust a = solve_max_error_adjust(fs, c, demo_rifle(), active_cart{}, air_comp{}, 0, 10, h);
    EXPECT_EQ(a.end, max_error_end::stopped);
    EXPECT_EQ(a.passes, 3);
    EXPECT_EQ(c.scope_offset, 0);
}

}  // namespace

// The ballistic-coefficient calculator: first estimate, simulated flights,
// the search and the calculator's whole answer.
#include <gtest/gtest.h>

#include <cmath>

#include "ballistic/bc_search.h"
#include "common/numtext.h"
#include "common/rifle.h"

namespace {

// Muzzle speed 3110 ft/s falling to 2750 ft/s over 200 yards gives a first estimate of 0.5416, to
// within half a ten-thousandth.
TEST(BcCalculator, FirstEstimate) {
    EXPECT_NEAR(bc_calc::first_estimate(3110, 2750, 200), 0.5416, 0.00005);
}

TEST(BcCalculator, MeanIsConvertedToStandardAirAndRoundedHalfToEven) {
    const float one[] = {0.55f};
    // A factor of 1.1 in either of the last two places takes the single 0.55 to 0.5; with both
    // factors at 1 the value comes back unchanged.
    EXPECT_EQ(bc_calc::mean_bc(one, 1, 1.1, 1.0), 0.5f);
    EXPECT_EQ(bc_calc::mean_bc(one, 1, 1.0, 1.1), 0.5f);
    EXPECT_EQ(bc_calc::mean_bc(one, 1, 1.0, 1.0), 0.55f);
    // .3435 and .3445 lie half-way: to the even thousandth.
    const float pair1[] = {0.343f, 0.344f};
    // The mean of 0.343 and 0.344 is 0.3435, which rounds to the even 0.344; 0.344 and 0.345 give
    // 0.3445, which also rounds to 0.344.
    EXPECT_EQ(bc_calc::mean_bc(pair1, 2, 1, 1), 0.344f);
    const float pair2[] = {0.344f, 0.345f};
    EXPECT_EQ(bc_calc::mean_bc(pair2, 2, 1, 1), 0.344f);
}

// Counts the flights of a search through its yields.
struct counting_hooks : run_hooks {
    int yields = 0;
    // With the default of -1 the run never stops; otherwise stopping turns true once the yields
    // reach this count.
    int stop_after = -1;
    void yield_once() override { ++yields; }
    bool stopping() const override { return stop_after >= 0 && yields >= stop_after; }
};

TEST(BcCalculator, AFlightReadBackGivesItsCoefficient) {
    flight_state fs;
    // Flies a 0.343 bullet from 3110 ft/s over 200 yards, which is 600 feet, and returns the speed
    // there; the search then starts from that speed's estimate and must land back within 0.0015 of
    // 0.343.
    const int w = bc_calc::flight(fs, 0.343f, 3110, 200);
    EXPECT_GE(fs.pos_x, 600.0);
    EXPECT_GT(w, 2500);
    EXPECT_LT(w, 3000);

    counting_hooks h;
    const float start = static_cast<float>(bc_calc::first_estimate(3110, w, 200));
    const auto r = bc_calc::solve_bc(3110, w, 200, start, 1, 1, fs, h);
    EXPECT_FALSE(r.at_bound);
    EXPECT_FALSE(r.stopped);
    EXPECT_GE(r.matches, 1);
    EXPECT_LE(r.matches, 10);
    EXPECT_NEAR(r.bc, 0.343, 0.0015);
    // Three decimals exactly.
    EXPECT_EQ(r.bc, cut_decimal_single(r.bc, 3));
    EXPECT_GE(h.yields, r.matches);  // one yield per flight
}

TEST(BcCalculator, AFirstFlightThatMeetsV1StepsDownOutOfTheBandFirst) {
    flight_state fs;
    // The search starts exactly at the coefficient that produced V1, so its first flight already
    // matches.
    const int v1 = bc_calc::flight(fs, 0.5f, 3110, 200);
    counting_hooks h;
    const auto r = bc_calc::solve_bc(3110, v1, 200, 0.5f, 1, 1, fs, h);
    EXPECT_FALSE(r.at_bound);
    EXPECT_GE(r.matches, 1);
    EXPECT_NEAR(r.bc, 0.5, 0.0015);
    // Down out of the band, then up through all of it: more flights than matches.
    EXPECT_GT(h.yields, r.matches + 1);
}

TEST(BcCalculator, FlightsAreOnLevelGroundWhateverTheLastShotLeftInTheState) {
    flight_state level, uphill;
    // Gravity along a 10-degree slope is left in the state; equal answers show that the search and
    // the flights ignore it.
    uphill.grav_along = 32.174 * std::sin(10 * degree_rad);
    counting_hooks h1, h2;
    const auto a = bc_calc::solve_bc(3110, 2700, 200, 0.5f, 1, 1, level, h1);
    const auto b = bc_calc::solve_bc(3110, 2700, 200, 0.5f, 1, 1, uphill, h2);
    EXPECT_EQ(a.bc, b.bc);
    EXPECT_EQ(bc_calc::flight(level, 0.4f, 3000, 300), bc_calc::flight(uphill, 0.4f, 3000, 300));
}

TEST(BcCalculator, SearchEndsAtItsBoundsUnconverted) {
    flight_state fs;
    counting_hooks h;
    // A bullet that hardly slows needs more than 0.9: the search stops there.
    const auto up = bc_calc::solve_bc(3110, 3105, 400, 0.85f, 1.1, 1, fs, h);
    EXPECT_TRUE(up.at_bound);
    EXPECT_GT(up.bc, 0.9f);
    EXPECT_LT(up.bc, 0.902f);
    // One that slows hard needs less than 0.1.
    const auto down = bc_calc::solve_bc(3110, 1040, 300, 0.15f, 1.1, 1, fs, h);
    EXPECT_TRUE(down.at_bound);
    EXPECT_LT(down.bc, 0.1f);
}

TEST(BcCalculator, SearchEndsWhenTheRunIsToldToStop) {
    flight_state fs;
    counting_hooks h;
    // The third yield asks the run to stop, so exactly three flights are flown.
    h.stop_after = 3;
    const auto r = bc_calc::solve_bc(3110, 3105, 400, 0.5f, 1, 1, fs, h);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(h.yields, 3);
}

TEST(BcCalculator, TenMatchesInARowEndTheSearch) {
    // A long flat band: at 50 yards the speed changes by less than 1 ft/s for
    // many steps of 0.001.
    flight_state fs;
    counting_hooks h;
    // The 0.8 flight sets V1, and the search starts below it at 0.7 and climbs into the band.
    const int v1 = bc_calc::flight(fs, 0.8f, 3000, 50);
    const auto r = bc_calc::solve_bc(3000, v1, 50, 0.7f, 1, 1, fs, h);
    EXPECT_EQ(r.matches, 10);
    EXPECT_FALSE(r.at_bound);
}

// ---- the calculator's answer ----------------------------------------------

TEST(BcCalculation, AnswersAndRefusals) {
    using bc_calc::calc_end;
    struct row {
        const char* what;
        int mv, v1, r1;
        double temp_factor;
        calc_end end;
        bool searched;
        float bc;  // the coefficient for the box (done only)
    };
    // Each row gives the inputs, the expected end, whether a search ran, and for a completed
    // answer the coefficient shown in the box.
    for (const row& r : {
             row{"3110 to 2750 ft/s over 200 yd", 3110, 2750, 200, 1, calc_end::done, true, 0.528f},
             row{"the same in warm air", 3110, 2750, 200, 1.1, calc_end::done, true, 0.48f},
             row{"estimate above 1.4", 3110, 3000, 170, 1, calc_end::out_of_limits, false, 0},
             row{"estimate below 0.1", 4000, 1001, 50, 1, calc_end::out_of_limits, false, 0},
             row{"searched coefficient above 0.9", 3110, 2950, 200, 1, calc_end::out_of_limits, true, 0},
             row{"search ends below 0.1", 3110, 1040, 300, 1.1, calc_end::out_of_limits, true, 0},
             row{"V1 equal to mv", 3110, 3110, 200, 1, calc_end::not_slower, false, 0},
             row{"V1 above mv", 3110, 3200, 200, 1, calc_end::not_slower, false, 0},
         }) {
        SCOPED_TRACE(r.what);
        flight_state fs;
        const bc_calc::calculation c = bc_calc::calculate(r.mv, r.v1, r.r1, r.temp_factor, 1, fs, quiet_hooks());
        EXPECT_EQ(c.end, r.end);
        EXPECT_EQ(c.searched, r.searched);
        // A V1 that does not fall below mv is refused before any estimate is made, so only the end
        // and the searched flag are checked.
        if (r.end == calc_end::not_slower) continue;
        EXPECT_EQ(c.estimate, bc_calc::first_estimate(r.mv, r.v1, r.r1));
        if (r.searched) {
            // The search's coefficient cut to three decimals is what is tested.
            EXPECT_EQ(c.bc, cut_decimal_single(c.search.bc, 3));
            EXPECT_EQ(c.guess, widen_single(c.bc));
        } else {
            EXPECT_EQ(c.guess, c.estimate);
        }
        if (r.end == calc_end::done) {
            EXPECT_EQ(c.bc, r.bc);
            EXPECT_EQ(str_single(c.bc), str_single(r.bc));
        } else {
            // Every refused guess lies outside 0.1 to 0.9: 4200 times the guess above 3780 means
            // the guess is above 0.9.
            EXPECT_TRUE(c.guess < 0.1 || 4200 * c.guess > 3780) << c.guess;
        }
    }
}

TEST(BcCalculation, AStoppedSearchLeavesTheEstimate) {
    flight_state fs;
    counting_hooks h;
    // The run is stopped at the second yield, so the answer falls back to the first estimate and
    // is not a searched coefficient.
    h.stop_after = 2;
    const bc_calc::calculation c = bc_calc::calculate(3110, 2750, 200, 1, 1, fs, h);
    EXPECT_EQ(c.end, bc_calc::calc_end::stopped);
    EXPECT_TRUE(c.searched);
    EXPECT_EQ(c.bc, static_cast<float>(c.estimate));
    EXPECT_EQ(c.guess, c.estimate);
}

}  // namespace

// The arithmetic of the sight-in window on exact twips positions.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ballistic/step.h"
#include "sighting/sight_calc.h"

namespace {

// Shots given relative to an aim point of (2655, 3315) twips.
sightin_state group(std::initializer_list<std::pair<double, double>> offsets) {
    // Shots are stored from index 1: shot_count is raised before each write, so the first offset
    // goes to shot_x[1] and index 0 is never written here.
    sightin_state st;
    st.aim_x = 2655;
    st.aim_y = 3315;
    for (const auto& [dx, dy] : offsets) {
        ++st.shot_count;
        st.shot_x[st.shot_count] = 2655 + dx;
        st.shot_y[st.shot_count] = 3315 + dy;
    }
    return st;
}

TEST(spread_floor, three_twips_per_yard) {
    // The floor is linear through zero at 3 twips a yard: 50 yards gives 150 and 500 gives 1500.
    EXPECT_DOUBLE_EQ(sight_calc::spread_floor(50), 150);
    EXPECT_DOUBLE_EQ(sight_calc::spread_floor(100), 300);
    EXPECT_DOUBLE_EQ(sight_calc::spread_floor(500), 1500);
}

TEST(group_statistics, population_variance_and_floor) {
    // Three shots 600 twips apart across: mean 0, variance (2 * 600^2) / 3.
    sightin_state st = group({{-600, 0}, {0, 0}, {600, 0}});
    sight_calc::group_statistics(st, 100, 5310);
    // 663.75 is 5310 / 8; the windage cases below treat 663.75 twips as one inch.
    EXPECT_FLOAT_EQ(st.target_scale, 663.75f);
    EXPECT_DOUBLE_EQ(st.mean_x, 2655);
    EXPECT_DOUBLE_EQ(st.var_x, 240000);
    EXPECT_DOUBLE_EQ(st.sigma_x, std::sqrt(240000.0));
    // Only the sigma is raised to the floor of 300 at 100 yards; the variance stays 0.
    EXPECT_DOUBLE_EQ(st.var_y, 0);
    EXPECT_DOUBLE_EQ(st.sigma_y, 300);  // floored at 100 yards
    EXPECT_DOUBLE_EQ(st.group_x, 2655);
    EXPECT_DOUBLE_EQ(st.group_y, 3315);
}

TEST(flag_outliers, fourth_shot_at_800_is_flagged_at_500_is_not) {
    // Three touching shots and a fourth out to the right, at 100 yards.
    sightin_state far = group({{0, 0}, {0, 0}, {0, 0}, {800, 0}});
    sight_calc::group_statistics(far, 100, 5310);
    sight_calc::flag_outliers(far);
    // Mean 800 / 4 = 200 right. Deviations -200 three times and +600 give a variance of (3 x 40000
    // + 360000) / 4 = 120000, a sigma of 346.4. The fourth shot's 600 exceeds 1.5 x 346.4 = 519.6,
    // but the others' 200 does not.
    EXPECT_DOUBLE_EQ(far.mean_x, 2655 + 200);
    EXPECT_DOUBLE_EQ(far.sigma_x, std::sqrt(120000.0));  // above the floor
    EXPECT_TRUE(far.any_flagged);
    EXPECT_EQ(far.flag_x[4], flag_outlying);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(far.flag_x[i], flag_inside) << i;
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(far.flag_y[i], flag_inside) << i;
    EXPECT_EQ(sight_calc::count_outlying(far), 1);

    // At 500 twips the spread (216.5) is raised to the floor of 300, and the
    // fourth shot's 375 from the mean stays inside 1.5 x 300.
    sightin_state near = group({{0, 0}, {0, 0}, {0, 0}, {500, 0}});
    // Mean 125; variance (3 x 15625 + 140625) / 4 = 46875, whose root 216.5 is raised to 300.
    sight_calc::group_statistics(near, 100, 5310);
    sight_calc::flag_outliers(near);
    EXPECT_DOUBLE_EQ(near.sigma_x, 300);
    EXPECT_FALSE(near.any_flagged);
}

TEST(flag_outliers, fewer_than_four_shots_are_never_flagged) {
    // At 50 yards the floor is only 150, so nothing here rests on the floor.
    sightin_state st = group({{0, 0}, {0, 0}, {4000, -3000}});
    sight_calc::group_statistics(st, 50, 5310);
    sight_calc::flag_outliers(st);
    EXPECT_FALSE(st.any_flagged);
}

TEST(eliminate, statistics_of_the_kept_shots_alone) {
    // The fourth shot lies 577.5 from the x mean of 222.5 against a sigma of 334, and 675 from the
    // y mean of 225 against a sigma of 390. Both exceed 1.5 sigma.
    sightin_state st = group({{0, 0}, {30, 0}, {60, 0}, {800, 900}});
    sight_calc::group_statistics(st, 100, 5310);
    sight_calc::flag_outliers(st);
    ASSERT_EQ(st.flag_x[4], flag_outlying);
    ASSERT_EQ(st.flag_y[4], flag_outlying);
    st.red_count = sight_calc::count_outlying(st);
    EXPECT_EQ(st.red_count, 1);  // flagged on both axes, counted once

    // Four shots less one counted outlier leave three, enough for eliminate to go ahead.
    ASSERT_TRUE(sight_calc::eliminate(st, 100));
    EXPECT_FALSE(st.too_few);
    // The sums start from zero: the centre is that of the three kept shots.
    EXPECT_DOUBLE_EQ(st.mean_x, 2655 + 30);
    EXPECT_DOUBLE_EQ(st.group_x, 2655 + 30);
    EXPECT_DOUBLE_EQ(st.group_y, 3315);
    // The kept 0, 30 and 60 give a mean of 30 and a variance of (900 + 0 + 900) / 3 = 600. Its
    // root 24.5 is raised to the floor of 300.
    EXPECT_DOUBLE_EQ(st.var_x, 600);
    EXPECT_DOUBLE_EQ(st.sigma_x, 300);
    EXPECT_DOUBLE_EQ(st.sigma_max, 300);
    EXPECT_EQ(st.flag_x[4], flag_eliminated);
    EXPECT_EQ(st.flag_y[4], flag_eliminated);
    EXPECT_TRUE(st.eliminated(4));
    EXPECT_FALSE(st.eliminated(1));
}

TEST(eliminate, refused_below_three_kept_shots) {
    // Shot 3 is out on x alone and shot 4 on y alone, so count_outlying gives 2 and only two shots
    // would be kept.
    sightin_state st = group({{0, 0}, {0, 0}, {750, 0}, {0, 750}});
    sight_calc::group_statistics(st, 100, 5310);
    sight_calc::flag_outliers(st);
    ASSERT_EQ(st.flag_x[3], flag_outlying);
    ASSERT_EQ(st.flag_y[4], flag_outlying);
    st.red_count = sight_calc::count_outlying(st);
    const double group_x = st.group_x;
    // A refused elimination sets too_few and changes neither the flags nor the group centre.
    EXPECT_FALSE(sight_calc::eliminate(st, 100));
    EXPECT_TRUE(st.too_few);
    EXPECT_EQ(st.flag_x[3], flag_outlying);  // flags keep their values
    EXPECT_EQ(st.flag_y[4], flag_outlying);
    EXPECT_DOUBLE_EQ(st.group_x, group_x);
}

// bl, br and tr are the expected corner flags; left and top the expected frame position in twips.
struct corner_case {
    const char* name;
    std::vector<std::pair<double, double>> shots;  // absolute twips
    double window_top;
    double screen_height;
    bool bl, br, tr;
    double left, top;
};

TEST(find_corner, chooses_the_first_free_corner) {
    // Window 5310 wide, client 6630 high under a 300-twip menu bar.
    const corner_case cases[] = {
        {"none occupied", {{2655, 3315}}, 0, 20000, false, false, false, 20, 5640},
        {"bottom left", {{100, 6500}}, 0, 20000, true, false, false, 2730, 5640},
        {"both bottom and top right", {{100, 6500}, {5200, 6500}, {5200, 100}}, 0, 20000, true, true, true, 20, 20},
        {"both bottom", {{100, 6500}, {5200, 6500}}, 0, 20000, true, true, false, 2730, 20},
        // The window reaches the screen's bottom: lifted to 50 above the edge
        // by the 1.5 x NC reckoning.
        {"bottom left lifted", {{2655, 3315}}, 1000, 7500, false, false, false, 20, 7500 - 1000 - 450 - 990 - 50},
        // Bottom right: tested with 2 x NC, so a screen that leaves the
        // bottom-left frame alone already moves it; it ends flush with the edge.
        {"bottom left kept", {{2655, 3315}}, 1000, 8150, false, false, false, 20, 5640},
        {"bottom right moved", {{100, 6500}}, 1000, 8150, true, false, false, 2730, 8150 - 1000 - 450 - 990},
        {"bottom right kept", {{100, 6500}}, 1000, 8300, true, false, false, 2730, 5640},
    };
    for (const auto& c : cases) {
        sightin_state st;
        // Shots here are absolute twips, so group() with its offsets from the aim point is not
        // used.
        for (const auto& [x, y] : c.shots) {
            ++st.shot_count;
            st.shot_x[st.shot_count] = x;
            st.shot_y[st.shot_count] = y;
        }
        // 5640 in the cases is 6630 - 990, the same 990 that the lifted cases subtract with 1.5 x
        // 300 = 450.
        sight_calc::corner_geometry g;
        g.window_width = 5310;
        g.client_height = 6630;
        g.nonclient_height = 300;
        g.window_top = c.window_top;
        g.screen_height = c.screen_height;
        sight_calc::find_corner(st, g);
        EXPECT_EQ(st.corner_bl, c.bl) << c.name;
        EXPECT_EQ(st.corner_br, c.br) << c.name;
        EXPECT_EQ(st.corner_tr, c.tr) << c.name;
        EXPECT_DOUBLE_EQ(st.frame_left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(st.frame_top, c.top) << c.name;
    }
}

TEST(windage, clicks_from_the_angle_of_the_offset) {
    const struct {
        int yards;
        double dx_twips;
        int clicks;
    } cases[] = {
        {100, 663.75, 4},       // 1 inch right: 3.82 clicks
        {200, -331.875, -1},    // 0.5 inch left: -0.95
        {100, 60, 0},           // below half a click (0.35)
        {500, 663.75 * 3, 2},   // 3 inches at 500 yards: 2.29
    };
    for (const auto& c : cases) {
        // A single shot, so its offset is the whole group offset.
        sightin_state st = group({{c.dx_twips, 0}});
        st.target_scale = 663.75f;
        // windage works from group_x, so it is set to the one shot.
        st.group_x = st.shot_x[1];
        // At 100 yards one inch is 3.82 quarter-minute clicks; the count is rounded to the
        // nearest, so 0.35 gives 0 and -0.95 gives -1.
        sight_calc::windage(st, c.yards, click_qtr_moa);
        EXPECT_EQ(st.clicks_side, c.clicks) << c.yards << " " << c.dx_twips;
        if (c.clicks == 0) {
            // With no clicks the horizontal offset is dropped: group_x is put back on the aim
            // point.
            EXPECT_DOUBLE_EQ(st.group_x, st.aim_x);
        }
    }
    sightin_state one_inch = group({{663.75, 0}});
    one_inch.target_scale = 663.75f;
    one_inch.group_x = one_inch.shot_x[1];
    sight_calc::windage(one_inch, 100, click_qtr_moa);
    EXPECT_NEAR(one_inch.horiz_angle / click_qtr_moa, 3.82, 0.005);
}

TEST(dead_band, 165_twips_per_100_yards) {
    const struct {
        int yards;
        double dy;
        bool outside;
    } cases[] = {{100, 165, false}, {100, -165, false}, {100, 165.5, true}, {100, -166, true},
                 {200, 330, false}, {200, 331, true},   {50, 83, true}};
    for (const auto& c : cases) {
        sightin_state st = group({});
        st.group_y = st.aim_y + c.dy;
        EXPECT_EQ(sight_calc::outside_dead_band(st, c.yards), c.outside) << c.yards << " " << c.dy;
    }
}

// The clicks from an independent walk over the heights at the range; a
// positive offset asks for a higher point of impact.
int expected_clicks(const rifle_def& r, int yards, double goal_offset_inches) {
    const air_comp air;
    flight_state f;
    auto height = [&](int k) {
        sight_calc::fly_to_range(f, r, air, yards, k * click_qtr_moa);
        return 12 * f.pos_y;
    };
    const double base = height(0);
    const double goal = base + goal_offset_inches;
    const double h = r.scope_height;
    // k climbs until the height reaches the goal. Both neighbours are then measured against goal +
    // scope_height, and k - 1 wins only when strictly nearer. The lowering walk mirrors this with
    // k + 1.
    if (goal_offset_inches > 0) {
        int k = 0;
        while (height(k) < goal) ++k;
        return std::fabs(height(k - 1) - goal - h) < std::fabs(height(k) - goal - h) ? k - 1 : k;
    }
    int k = 0;
    while (height(k) > goal) --k;
    return std::fabs(height(k + 1) - goal - h) < std::fabs(height(k) - goal - h) ? k + 1 : k;
}

TEST(find_y, raising_keeps_the_last_flight_lowering_steps_back) {
    const rifle_def rifle = demo_rifle();
    const air_comp air;
    const scope_clicks clicks;
    const struct {
        double dy_twips;  // group centre below (+) or above (-) the aim point
        int clicks;
    } cases[] = {{1320, 8}, {-1320, -7}, {180, 2}};
    for (const auto& c : cases) {
        sightin_state st = group({});
        st.target_scale = 663.75f;
        st.group_y = st.aim_y + c.dy_twips;
        flight_state f;
        ASSERT_TRUE(sight_calc::find_y(st, f, rifle, air, clicks, 100, quiet_hooks()));
        EXPECT_EQ(st.clicks_up, c.clicks) << c.dy_twips;
        // Each case is also checked against the independent walk, at the same 100 yards and offset
        // in inches.
        EXPECT_EQ(st.clicks_up, expected_clicks(rifle, 100, c.dy_twips / 663.75)) << c.dy_twips;
        EXPECT_FALSE(st.search_busy);
        EXPECT_GE(f.pos_x, 300.0);
    }
}

TEST(find_y, a_stopping_run_ends_without_a_result) {
    // stopping() turns true only after the second yield, so find_y must yield and check stopping
    // in its loop.
    struct stop_hooks : run_hooks {
        int yields = 0;
        bool busy_on = false;
        void yield_once() override { ++yields; }
        bool stopping() const override { return yields >= 2; }
        void busy(bool on) override { busy_on = on; }
    } hooks;
    sightin_state st = group({});
    st.target_scale = 663.75f;
    // 3000 twips low makes the search long enough to reach the second yield.
    st.group_y = st.aim_y + 3000;
    st.clicks_up = 99;
    flight_state f;
    EXPECT_FALSE(sight_calc::find_y(st, f, demo_rifle(), air_comp{}, scope_clicks{}, 100, hooks));
    EXPECT_EQ(hooks.yields, 2);
    // The sentinel 99 shows a stopped search leaves clicks_up untouched and its busy state
    // switched off.
    EXPECT_EQ(st.clicks_up, 99);
    EXPECT_FALSE(st.search_busy);
    EXPECT_FALSE(hooks.busy_on);
}

TEST(finish_correction, shift_words_and_moved_shots) {
    sightin_state st = group({{600, 400}, {700, 500}, {5000, 5000}});
    st.flag_x[3] = st.flag_y[3] = flag_eliminated;
    // Shots 1 and 2 sit 600 and 700 right, 400 and 500 low, so this centre is their average.
    st.group_x = 2655 + 650;
    st.group_y = 3315 + 450.25;
    st.clicks_side = 4;
    st.clicks_up = 7;
    sight_calc::finish_correction(st);
    EXPECT_EQ(st.side_word, "left");
    EXPECT_EQ(st.up_word, "up");
    // group_x and group_y become the shift from centre to aim point, here -650 and -450.25.
    EXPECT_DOUBLE_EQ(st.group_x, -650);
    EXPECT_DOUBLE_EQ(st.group_y, -450.25);
    EXPECT_DOUBLE_EQ(st.moved_x[1], 2655 - 50);
    // Shot 1 moves by (-650, -450.25) to 50 left and 50.25 high. Shot 2 moves to 3364.75, which
    // rounds to 3315 + 50.
    EXPECT_EQ(st.moved_y[1], 3315 - 50);  // 3264.75 rounds to 3265
    EXPECT_EQ(st.moved_y[2], 3315 + 50);
    EXPECT_EQ(st.moved_x[3], 0);  // eliminated: not moved

    // No clicks up: no vertical shift; a group above the aim point reads "down".
    sightin_state above = group({{0, -100}});
    above.group_x = above.aim_x;
    above.group_y = 3315 - 100;
    // A negative side count reads "right" and a positive one "left", as in the first case.
    above.clicks_side = -1;
    above.clicks_up = 0;
    sight_calc::finish_correction(above);
    EXPECT_EQ(above.side_word, "right");
    EXPECT_EQ(above.up_word, "down");
    // With clicks_up at 0 the vertical shift is zero and the shot keeps its own height.
    EXPECT_DOUBLE_EQ(above.group_y, 0);
    EXPECT_EQ(above.moved_y[1], 3315 - 100);
}

}  // namespace

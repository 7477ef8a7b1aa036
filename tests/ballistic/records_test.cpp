// The shared records' start values, the angle constants and the
// demonstration rifle.
#include <gtest/gtest.h>

#include "common/flight.h"
#include "common/rifle.h"

// Each click size is derived from moa_rad, with the quarter-minute click as the base for the other
// two.
TEST(Angles, ClickSizesFollowFromTheMinuteOfAngle) {
    EXPECT_EQ(click_qtr_moa, moa_rad / 4);
    EXPECT_EQ(click_eighth_moa, click_qtr_moa / 2);
    EXPECT_EQ(click_half_moa, click_qtr_moa * 2);
    EXPECT_EQ(degree_rad, 0.01745329277777778);
}

// These are the default-constructed records. comp_bc starts at 1 while base_bc starts at 0, so the
// two defaults differ.
TEST(Records, StartValues) {
    const flight_state fs;
    EXPECT_EQ(fs.pos_x, 0);
    EXPECT_EQ(fs.vel_x, 0);
    EXPECT_EQ(fs.time_step, 0);
    EXPECT_EQ(fs.run_bc, 0);

    const scope_clicks c;
    EXPECT_EQ(c.click_angle, 7.272205324074074E-05);
    EXPECT_EQ(c.click_limit, 120);
    EXPECT_FALSE(c.eighth_moa);
    EXPECT_EQ(c.scope_offset, 0);

    const air_comp a;
    EXPECT_EQ(a.air_temp, 59);
    EXPECT_EQ(a.air_pressure, 29.53);
    EXPECT_EQ(a.air_altitude, 0);
    EXPECT_EQ(a.temp_factor, 1);
    EXPECT_EQ(a.pressure_factor, 1);
    EXPECT_EQ(a.base_bc, 0);
    EXPECT_EQ(a.comp_bc, 1);
    EXPECT_FALSE(a.temp_comp);
    EXPECT_FALSE(a.pressure_comp);

    const rifle_def r;
    // Zero conditions are stored as text in the same sign-space form that str_double produces.
    EXPECT_EQ(r.zero_temp, " 59");
    EXPECT_EQ(r.zero_pressure, " 29.53");
    const active_cart ac;
    EXPECT_FALSE(ac.active_on);
}

TEST(Records, DemonstrationRifle) {
    using namespace std::chrono;
    const rifle_def r = demo_rifle();
    EXPECT_EQ(r.rifle_id, 2);
    EXPECT_EQ(r.rifle_name, "Tovin's BAR");
    EXPECT_EQ(r.chamber_id, " 49");
    EXPECT_EQ(r.chamber_name, "7mm Remington Magnum");
    EXPECT_EQ(r.rifle_cart_id, 27);
    // scope_height is a float, so it is compared with a float literal.
    EXPECT_EQ(r.scope_height, 1.5f);
    EXPECT_EQ(r.zero_range, 100);
    // The zero date is a std::chrono calendar date, compared field by field through
    // year_month_day.
    EXPECT_EQ(r.zero_date, year_month_day(year{1996}, October, day{26}));
    EXPECT_EQ(r.zero_angle, 0.00091813745254);
    EXPECT_EQ(r.zero_temp, " 59");
    EXPECT_EQ(r.zero_pressure, " 29.53");
    EXPECT_EQ(r.group_shots, 0);
    EXPECT_EQ(r.group_sigma, 0);
    EXPECT_EQ(r.rifle_mv, 3110);
    EXPECT_EQ(r.rifle_bc, 0.343);
    EXPECT_EQ(r.cart_maker_text, "Winchester Super-X");
    EXPECT_EQ(r.cart_weight_text, "150");
    EXPECT_EQ(r.cart_bullet_text, "Power-Point");
}

// widen_single returns the double nearest the float's decimal value. A plain float-to-double
// conversion would keep the float's binary error, and 0.343f, 0.1f and 0.9f would then not equal
// their double literals. 0.5 is exact either way.
TEST(Records, SingleCoefficientsWidenToTheirDecimalValue) {
    EXPECT_EQ(widen_single(0.343f), 0.343);
    EXPECT_EQ(widen_single(0.5f), 0.5);
    EXPECT_EQ(widen_single(0.1f), 0.1);
    EXPECT_EQ(widen_single(0.9f), 0.9);
}

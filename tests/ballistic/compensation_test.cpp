// Shooting conditions and the compensated ballistic coefficient.
#include <gtest/gtest.h>

#include "ballistic/compensation.h"
#include "common/numtext.h"

namespace {

// The factors are preset to 3 so that the test shows both calls overwrite them. The cartridge is
// inactive by default, so the base coefficient comes from the rifle.
TEST(Compensation, StandardValuesGiveFactorsOfExactlyOne) {
    const rifle_def rifle = demo_rifle();
    const active_cart cart;
    air_comp air;
    air.temp_factor = 3;
    air.pressure_factor = 3;
    calc_bctemp(air, rifle, cart);
    calc_bcpressure(air, rifle, cart);
    EXPECT_EQ(air.temp_factor, 1);
    EXPECT_EQ(air.pressure_factor, 1);
    // With both factors at 1, the compensated coefficient equals the rifle's 0.343 unchanged.
    EXPECT_EQ(air.comp_bc, 0.343);
}

TEST(Compensation, HotDay) {
    const rifle_def rifle = demo_rifle();
    air_comp air;
    air.air_temp = 100;
    // calc_bctemp both updates air and returns the display text for the new coefficient.
    const std::string label = calc_bctemp(air, rifle, active_cart{});
    EXPECT_EQ(air.base_bc, 0.343);
    EXPECT_EQ(air.temp_factor, 1.0790895061728396);
    // str_double writes a positive number with a leading space where a minus sign would go and no
    // zero before the point, as " 29.53" and "-10" elsewhere show. Here 0.343 × 1.0790895061728396
    // = 0.3701277...
    EXPECT_EQ(str_double(air.comp_bc), " .370127700617284");
    EXPECT_EQ(label, "Ballistic Coefficient = .37");
}

TEST(Compensation, LowPressure) {
    const rifle_def rifle = demo_rifle();
    air_comp air;
    air.air_pressure = 25.00;
    const std::string label = calc_bcpressure(air, rifle, active_cart{});
    // This is 0.343 × 1.1812, the same pressure factor that StartsFromTheActiveCartridge expects
    // for 25 inches.
    EXPECT_EQ(str_double(air.comp_bc), " .4051516");
    EXPECT_EQ(label, "Ballistic Coefficient = .405");
}

struct temp_case {
    int temp;
    double factor;
};

class TempFactor : public ::testing::TestWithParam<temp_case> {};

// The cases show the factor rising with temperature: about 0.79 at -50, exactly 1 at the standard
// 59, and about 1.14 at 130.
TEST_P(TempFactor, RankineOverStandard) {
    air_comp air;
    air.air_temp = GetParam().temp;
    calc_bctemp(air, demo_rifle(), active_cart{});
    EXPECT_EQ(air.temp_factor, GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Limits, TempFactor,
                         ::testing::Values(temp_case{-50, 0.7897376543209876},
                                           temp_case{130, 1.1369598765432098},
                                           temp_case{59, 1.0},
                                           temp_case{100, 1.0790895061728396}));

// calc_bccomp only combines what is already in air. It multiplies the pressure factor by the
// temperature factor, then by base_bc, and EXPECT_EQ needs that exact order for bit-equal doubles.
TEST(Compensation, BothFactorsMultiplyInOrder) {
    air_comp air;
    air.temp_factor = 1.0790895061728396;
    air.pressure_factor = 1.1812;
    air.base_bc = 0.343;
    calc_bccomp(air);
    EXPECT_EQ(air.comp_bc, (1.1812 * 1.0790895061728396) * 0.343);
}

// An active cartridge's trial_bc replaces rifle_bc as the base. Once it is switched off, the next
// calculation goes back to the rifle's 0.343. temp_factor stays at its default 1, hence the "* 1"
// below.
TEST(Compensation, StartsFromTheActiveCartridge) {
    const rifle_def rifle = demo_rifle();
    active_cart cart;
    cart.active_on = true;
    cart.trial_bc = 0.5;
    air_comp air;
    air.air_pressure = 25.00;
    calc_bcpressure(air, rifle, cart);
    EXPECT_EQ(air.base_bc, 0.5);
    EXPECT_EQ(air.comp_bc, (1.1812 * 1) * 0.5);
    cart.active_on = false;
    calc_bctemp(air, rifle, cart);
    EXPECT_EQ(air.base_bc, 0.343);
}

// clear_comp puts temperature, pressure, both factors and both flags back to standard and rebuilds
// their labels. It leaves altitude and both coefficients alone.
TEST(ClearComp, StandardConditionsAndTexts) {
    air_comp air;
    air.air_temp = 100;
    air.temp_factor = 1.08;
    air.temp_comp = true;
    air.air_pressure = 25;
    air.pressure_factor = 1.1812;
    air.pressure_comp = true;
    air.air_altitude = 2500;
    air.base_bc = 0.5;
    air.comp_bc = 0.6;

    const comp_labels l = clear_comp(air, false);
    EXPECT_EQ(l.lbl_temp, "Temperature = 59\xC2\xB0" "F.");
    EXPECT_EQ(l.lbl_pressure, "Barometric Pressure = 29.53\"Hg.");
    EXPECT_FALSE(air.temp_comp);
    EXPECT_FALSE(air.pressure_comp);
    EXPECT_EQ(air.air_temp, 59);
    EXPECT_EQ(air.air_pressure, 29.53);
    EXPECT_EQ(air.temp_factor, 1);
    EXPECT_EQ(air.pressure_factor, 1);
    // Kept as they were.
    EXPECT_EQ(air.air_altitude, 2500);
    EXPECT_EQ(air.base_bc, 0.5);
    EXPECT_EQ(air.comp_bc, 0.6);

    // A true second argument makes the pressure label show the altitude instead.
    EXPECT_EQ(clear_comp(air, true).lbl_pressure, "Altitude = Sea Level");
}

TEST(Labels, ConditionLines) {
    EXPECT_EQ(temp_label(100), "Temperature = 100\xC2\xB0" "F.");
    // A negative temperature takes the space after "=" for its minus sign.
    EXPECT_EQ(temp_label(-10), "Temperature =-10\xC2\xB0" "F.");
    EXPECT_EQ(pressure_label(28.99), "Barometric Pressure = 28.99\"Hg.");
    EXPECT_EQ(altitude_label(2500), "Altitude = 2500'");
}

struct altitude_case {
    const char* pressure;
    const char* altitude;
};

class CalcAltitude : public ::testing::TestWithParam<altitude_case> {};

// calc_altitude reads the zero pressure text and returns the altitude text, storing the same text
// in zero_altitude.
TEST_P(CalcAltitude, FeetInWholeTens) {
    rifle_def rifle;
    rifle.zero_pressure = GetParam().pressure;
    EXPECT_EQ(calc_altitude(rifle), GetParam().altitude);
    EXPECT_EQ(rifle.zero_altitude, GetParam().altitude);
}

INSTANTIATE_TEST_SUITE_P(Cases, CalcAltitude,
                         ::testing::Values(altitude_case{" 29.53", " 0'"},
                                           altitude_case{" 28.49", " 990'"},
                                           altitude_case{" 20", " 10700'"}));

TEST(Altitude, TypedFeetToPressure) {
    EXPECT_EQ(altitude_to_pressure(1000), 28.48);
    EXPECT_EQ(altitude_to_pressure(5000), 24.66);
    // This case is compared as text rather than as an exact double.
    EXPECT_EQ(str_double(altitude_to_pressure(10000)), " 20.53");
    EXPECT_EQ(altitude_to_pressure(0), 29.53);
}

}  // namespace

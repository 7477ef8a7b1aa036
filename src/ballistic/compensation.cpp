/*
 * Builds the condition labels and keeps air_comp's factors in step. calc_bctemp and
 * calc_bcpressure each pick the base coefficient and refresh one factor, then call calc_bccomp,
 * which multiplies both factors into comp_bc, so the other condition's factor is kept. clear_comp
 * sets both factors to 1 but leaves comp_bc as it was. The altitude routines convert pressure to
 * altitude and back with one formula.
 */
#include "ballistic/compensation.h"

#include "common/numtext.h"

std::string temp_label(int temp_f) {
    return "Temperature =" + str_int(temp_f) + degree_sign + "F.";
}

std::string pressure_label(double inches) {
    return "Barometric Pressure =" + str_double(inches) + "\"Hg.";
}

std::string altitude_label(int feet) { return "Altitude =" + str_int(feet) + "'"; }

std::string calc_bccomp(air_comp& air) {
    air.comp_bc = (air.pressure_factor * air.temp_factor) * air.base_bc;
    // With factors 1.079 and 1 and a base of 0.4, comp_bc is 0.4316 and the text shows 0.431,
    // because thousandths are cut, not rounded.
    return "Ballistic Coefficient =" + str_double(Int(1000 * air.comp_bc) / 1000);
}

namespace {
void choose_base_bc(air_comp& air, const rifle_def& rifle, const active_cart& cart) {
    air.base_bc = cart.active_on ? cart.trial_bc : rifle.rifle_bc;
}
}  // namespace

std::string calc_bctemp(air_comp& air, const rifle_def& rifle, const active_cart& cart) {
    choose_base_bc(air, rifle, cart);
    // Degrees Rankine over the standard 518.4, formed as 59 + 459.4.
    air.temp_factor = (air.air_temp + 459.4) / (59 + 459.4);
    return calc_bccomp(air);
}

std::string calc_bcpressure(air_comp& air, const rifle_def& rifle, const active_cart& cart) {
    choose_base_bc(air, rifle, cart);
    air.pressure_factor = standard_pressure_inhg / air.air_pressure;
    return calc_bccomp(air);
}

comp_labels clear_comp(air_comp& air, bool altitude_entry) {
    comp_labels out;
    air.temp_comp = false;
    out.lbl_temp = temp_label(standard_temp_f);
    air.temp_factor = 1;
    air.air_temp = standard_temp_f;

    air.pressure_comp = false;
    out.lbl_pressure = altitude_entry ? std::string(sea_level_label)
                                      : pressure_label(standard_pressure_inhg);
    air.air_pressure = standard_pressure_inhg;
    air.pressure_factor = 1;
    return out;
}

std::string calc_altitude(rifle_def& rifle) {
    const double p = Val(rifle.zero_pressure);
    const double r = (29.53 - p) / (29.53 + p);
    const double h = 1696000 * r;               // centimetres
    // For 28.49 inHg, r is about 0.01792 and h about 30400 cm, which is 99.7 tens of feet; that is
    // cut to 99, giving 990 ft.
    const double a = Int(h / (2.54 * 120)) * 10;  // feet, whole tens (2.54 * 120 cm in ten feet)
    rifle.zero_altitude = str_double(a) + "'";
    return rifle.zero_altitude;
}

double altitude_to_pressure(double feet) {
    const double h = feet * 12 * 2.54;  // centimetres
    // For 1000 ft, h is 30480 cm and the ratio about 0.9647; 2848.7 hundredths is cut to 2848,
    // giving 28.48.
    return Int(29.53 * ((1696000 - h) / (1696000 + h)) * 100) / 100;
}

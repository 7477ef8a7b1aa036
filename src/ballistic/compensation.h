#pragma once
// Shooting conditions and the compensation of the ballistic coefficient for
// temperature and for barometric pressure or altitude.
//
// The procedures work on the records only; the window puts the returned texts
// in its labels (lbl_temp, lbl_pressure, lbl_bccomp), clears its results and
// greys or enables the coefficient lines itself.

#include <string>

#include "common/flight.h"
#include "common/rifle.h"

// Label texts. The degree sign is U+00B0, the inch mark a double quote.
inline constexpr const char* degree_sign = "\xC2\xB0";

// "Temperature = 59°F." for 59; "Temperature =-10°F." for -10.
std::string temp_label(int temp_f);
// "Barometric Pressure = 29.53\"Hg."
std::string pressure_label(double inches);
// "Altitude = 2500'"
std::string altitude_label(int feet);
// The standard altitude line.
inline constexpr const char* sea_level_label = "Altitude = Sea Level";

// comp_bc = (pressure_factor * temp_factor) * base_bc. Returns the text of
// lbl_bccomp: "Ballistic Coefficient =" and the coefficient cut down to
// thousandths (" .37" for 0.370127...).
std::string calc_bccomp(air_comp& air);

// Picks base_bc (trial_bc while a cartridge is active, else rifle_bc),
// recomputes temp_factor from air_temp, then comp_bc. Returns the text of
// lbl_bccomp. The window greys lbl_active_bc (cartridge active) or summary_bc.
std::string calc_bctemp(air_comp& air, const rifle_def& rifle, const active_cart& cart);

// As calc_bctemp, with pressure_factor = 29.53 / air_pressure.
std::string calc_bcpressure(air_comp& air, const rifle_def& rifle, const active_cart& cart);

// The texts clear_comp puts in its labels.
struct comp_labels {
    std::string lbl_temp;      // "Temperature = 59°F."
    std::string lbl_pressure;  // standard pressure line, or "Altitude = Sea Level"
};

// Standard conditions, both compensations off. Leaves air_altitude, base_bc
// and comp_bc as they were. The window shows the texts in black, enables
// summary_bc and hides frm_compensation.
comp_labels clear_comp(air_comp& air, bool altitude_entry);

// The altitude of the rifle's zero from its pressure text, into
// zero_altitude: feet cut down to whole tens, as number text and an
// apostrophe (" 990'" for 28.49). Returns the new text.
std::string calc_altitude(rifle_def& rifle);

// The pressure for a typed altitude in feet, cut down to hundredths
// (1000 ft gives 28.48).
double altitude_to_pressure(double feet);

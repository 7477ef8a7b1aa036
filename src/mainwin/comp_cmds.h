#pragma once
// Tarnell > Compensation: the shooting temperature, barometric pressure and
// altitude commands, the Compensation frame beside the summary box that shows
// the conditions and the compensated ballistic coefficient, and the switch of
// menus and texts between stating the pressure and stating the altitude.

#include <QString>

#include "mainwin/mainform.h"

class QGroupBox;
class QLabel;

class comp_cmds : public command_group {
public:
    explicit comp_cmds(mainform& m);

    // The three commands (menu items mnu_tarnell_temp, mnu_tarnell_press,
    // mnu_tarnell_alt; toolbar keys "temp" and "press").
    void mnu_tarnell_temp();
    void mnu_tarnell_press();
    void mnu_tarnell_alt();

    // Places frm_compensation beside the summary box and shows it.
    void show_comp();
    // Its place: the Left and Width of the Active Cartridge frame (wider only
    // for its own texts), the Top of the summary box.
    void place_comp();
    // Pressure way of stating the conditions: Barometric Pressure in the menu,
    // the zero's pressure in summary_conditions and lbl_pressure.
    void show_pressure();
    // Altitude way: Altitude in the menu, the zero's altitude in the texts.
    void show_altitude();
    // Resets the shooting conditions to standard, as a rifle is selected or
    // made: black standard labels, the summary's coefficient line enabled
    // again, the frame hidden.
    void clear_comp();

    QGroupBox* frm_compensation = nullptr;
    QLabel* lbl_temp = nullptr;
    QLabel* lbl_pressure = nullptr;
    QLabel* lbl_bccomp = nullptr;

private:
    // The coefficient line of the cartridge in use is greyed while the
    // compensated coefficient stands in the frame.
    void grey_cart_bc();
    // Both compensations off: the frame goes, the coefficient lines come back.
    void restore_cart_bc();
    // Shows the compensated coefficient in light blue.
    void show_bccomp(const std::string& text);

    mainform& m;
};

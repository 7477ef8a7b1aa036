#pragma once
// Edit > Preferences: the "Edit Preferences" frame with the speed of a moving
// target, the distance from the muzzle to the chronograph, the start page
// switch, the password protection of deletes and the altitude entry. The
// values live in app_settings, which the unload step stores.

#include <QString>
#include <array>

#include "mainwin/mainform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class prefs_group : public command_group {
public:
    explicit prefs_group(mainform& m);

    // Edit > Preferences: opens the frame (also while it is open).
    void mnu_edit_pref();
    // A click on Option1..Option9 (n = 1..9), by the user or the program:
    // its value goes into its box.
    void option_click(int n);
    // Enter in the two boxes: true when the value was accepted.
    bool txt_speed_enter();
    bool txt_chrono_enter();
    // A click on chk_alt: altitude or pressure entry at once.
    void chk_alt_click();
    void btn_prefs_OK();
    void btn_prefs_cancel();

    // The number a box holds: the leading numeric part of its text (0 for
    // none), cut to a whole number toward minus infinity.
    static double box_number(const QString& text);

    QGroupBox* frm_prefs = nullptr;
    QCheckBox* check_password = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* check_prefs_start = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* chk_alt = nullptr;
    QLabel* lbl_alt = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    // Option[0] is Option1 ... Option[8] is Option9.
    std::array<QRadioButton*, 9> Option{};
    QLineEdit* txt_speed = nullptr;
    QLabel* lbl_speed_enter = nullptr;
    QLineEdit* txt_chrono = nullptr;
    QLabel* lbl_chrono_enter = nullptr;
    QPushButton* btn_prefs_OK_button = nullptr;
    QPushButton* btn_prefs_cancel_button = nullptr;

private:
    // Selects option n (1..9) and clears the others of its frame, as the
    // program does: its click runs when it was not selected before.
    void select_option(int n);
    // Clears the options of a frame (1..5 speed, 6..9 distance).
    void clear_options(int first, int last);
    // The option of a speed or distance; 0 for a value that has none.
    static int speed_option(double mph);
    static int chrono_option(double feet);
    // Steps of the opening that OK repeats.
    void remember_checks();
    void take_box_values();
    // The values read from the settings shown in the frame.
    void show_stored_values();

    mainform& m;
};

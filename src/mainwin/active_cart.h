#pragma once
// The active (trial) cartridge: Cartridge > Select Active opens the "Select
// Cartridge" frame, whose OK makes a cartridge of the rifle's chamber active
// (new_active); the "Active Cartridge" frame beside the summary box then shows
// it. Cartridge > Clear Active goes back to the rifle's own cartridge. The
// frame's "Have chrono data" box records a chronograph velocity for the rifle
// and the picked cartridge.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "mainwin/mainform.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class cut_list;
struct cartridge_row;
struct row_copy;

class active_cartridge_group : public command_group {
public:
    explicit active_cartridge_group(mainform& m);

    // Cartridge > Select Active and Cartridge > Clear Active.
    void mnu_cartridge_select();
    void mnu_cartridge_clear();
    // What Clear Active changes of the menus, the toolbar and the frames: no
    // cartridge is active afterwards. Runs also under an input frame.
    void clear_active();
    // Makes the cartridge held in active_cart the active one.
    void new_active();
    // Stores the chronograph velocity of a rifle just added by New Rifle: its
    // muzzle velocity (rifle_mv) for its cartridge (active_cart_id), dated
    // today. False when the row could not be written, after the database box.
    [[nodiscard]] bool update_chrono();

    // Steps of the "Select Cartridge" frame.
    void combo_manu2_init();
    void combo_wt2_init();
    void btn_cart_OK();
    void btn_cart_cancel();
    // The chronograph box, run whenever it changes.
    void check_chrono2_click();

    // Select Cartridge.
    QGroupBox* frm_cartridge2 = nullptr;
    QLabel* lbl_manu2 = nullptr;
    cut_list* combo_manu2 = nullptr;
    QLabel* lbl_bullet2 = nullptr;
    cut_list* combo_wt2 = nullptr;
    QCheckBox* check_chrono2 = nullptr;
    QLabel* lbl_chrono2 = nullptr;
    QPushButton* btn_cart_OK_button = nullptr;
    QPushButton* btn_cart_cancel_button = nullptr;
    // Active Cartridge.
    QGroupBox* frm_active_cart = nullptr;
    QLabel* lbl_active_manu = nullptr;
    QLabel* lbl_active_weight = nullptr;
    QLabel* lbl_active_bullet = nullptr;
    QLabel* lbl_active_mv = nullptr;
    QLabel* lbl_active_bc = nullptr;

private:
    void combo_manu2_click();
    void combo_wt2_click();
    // The makers of the rifle's chamber; false, after the database box, when
    // they cannot be read.
    bool read_makers(std::vector<std::string>& makers);
    // The maker list filled, the cartridge list emptied.
    void fill_makers(const std::vector<std::string>& makers);
    // The chamber's makers and the chosen maker's cartridges filled again
    // from what is stored, the maker kept where it still stands; after a
    // listed cartridge was refused.
    void refill_lists();
    // The list's copy of the cartridge with this key, as the list read it.
    const row_copy& listed(std::int32_t cart_id) const;
    // Frees or locks the maker and cartridge lists while a reading is handled.
    void set_lists_enabled(bool on);
    // The muzzle velocity for a reading of the picked cartridge; nullopt when
    // the window is closing. A cartridge that is not the one listed any more
    // throws row_changed_error.
    std::optional<double> measured_velocity(std::int32_t cart_id);

    // The cartridges of the chamber as the list last read them.
    std::vector<cartridge_row> listed_;
    // Redoes a shown elevation and clicks result for the new cartridge.
    void redo_elevation_and_clicks();
    // Recomputes the compensated coefficient from the cartridge now in use.
    void recompensate();
    // Runs the OK handler of another panel, found by its name.
    void run_button(const char* name);

    mainform& m;
};

#pragma once
// Cartridge > Add and Cartridge > Delete. Add opens the Add Cartridge window
// modally; Delete opens the frame "Select Cartridge to Delete", in which a
// chamber, a maker and one of the user's own cartridges are chosen and the
// cartridge is removed after the checks and a confirmation.

#include <functional>
#include <vector>

#include "mainwin/mainform.h"
#include "rifles/add_cartridge.h"
#include "rifles/store.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class cartridge_cmds : public command_group {
public:
    explicit cartridge_cmds(mainform& m);

    // Cartridge > Add.
    void mnu_edit_add_cartridge();
    // Cartridge > Delete and the steps of its frame.
    void mnu_edit_delete_cartridge();
    void combo_delete_chamber_click();
    void combo_delete_manu_click();
    void combo_delete_bullet_click();
    void btn_delete_DELETE_click();
    void btn_delete_cancel_click();

    // The Add Cartridge window's values, kept for the whole run.
    addcart_state& add_state() { return addcart_; }
    // Runs with the Add Cartridge window once it is shown (tests drive the
    // modal window from here); unset in the program.
    std::function<void(add_cartridge&)> on_add_window_shown;

    QGroupBox* frm_delete_cartridge = nullptr;
    QLabel* lbl_delete_chamber = nullptr;
    QComboBox* combo_delete_chamber = nullptr;
    QLabel* lbl_delete_manu = nullptr;
    QComboBox* combo_delete_manu = nullptr;
    QLabel* lbl_delete_bullet = nullptr;
    QComboBox* combo_delete_bullet = nullptr;
    QPushButton* btn_delete_DELETE = nullptr;
    QPushButton* btn_delete_cancel = nullptr;

private:
    // The chamber's makers and the chosen maker's cartridges filled again
    // from what is stored, the chamber and the maker kept where they still
    // stand; after a listed cartridge was refused.
    void refill_lists();

    mainform& m;
    addcart_state addcart_;
    // The cartridges of the chamber as the cartridge list last read them.
    std::vector<cartridge_row> listed_;
};

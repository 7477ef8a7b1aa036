#pragma once
// Edit > Rifle > Scope Height and Sight-in: the "Edit Scope Height" and "Edit
// Sight-in Range" frames that change the current rifle's scope height and
// zero range. A new range solves the zero angle again and rewrites the rifle's
// row; a new height forces a new range. Edit > Rifle > Apply Active makes the
// active cartridge the rifle's own, through a forced new sight-in range.

#include <QString>
#include <optional>
#include <string>

#include "mainwin/mainform.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ends_scroll_bar;
class shown_rifle_guard;

class rifle_edits : public command_group {
public:
    explicit rifle_edits(mainform& m);

    // The three commands.
    void mnu_edit_rifle_scope();
    void mnu_edit_rifle_sightin();
    void mnu_edit_rifle_active();

    // Scope frame. The check runs on Enter and when the box is left changed;
    // false when it refused the height (message shown, text selected).
    bool text_edit_scope_check();
    void btn_edit_scope_height_ok_click();
    void btn_edit_scope_height_cancel_click();

    // Range frame. The check as for the scope. OK solves the zero for the
    // range in the box and stores it; the Sight In command runs it with the
    // sight-in range in the box and the frame not shown.
    bool txt_range2_check();
    void btn_range2_OK_click();
    void btn_range2_cancel_click();

    // A solve of the range frame's OK is running.
    bool solving() const { return solving_; }

    QGroupBox* frm_edit_scope = nullptr;
    ends_scroll_bar* scroll_scope2 = nullptr;
    QLineEdit* text_edit_scope = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* btn_edit_scope_height_ok = nullptr;
    QPushButton* btn_edit_scope_height_cancel = nullptr;

    QGroupBox* frm_range2 = nullptr;
    QLineEdit* txt_range2 = nullptr;
    QLabel* Label1 = nullptr;
    ends_scroll_bar* scroll_range2 = nullptr;
    QPushButton* btn_range2_OK = nullptr;
    QPushButton* btn_range2_cancel = nullptr;

    static constexpr const char* range2_caption = "Edit Sight-in Range";
    static constexpr const char* apply_caption = "Apply Active Cartridge";

private:
    // Second pass of Apply Active, run by the range frame's OK; false when
    // refused or when the new cartridge could not be written to the rifle's
    // row (after the database box).
    [[nodiscard]] bool apply_second_pass();
    // Writes the zero just solved (and the applied cartridge, when an apply
    // is pending) to the rifle's row, all in one transaction. When anything
    // fails the rifle shown goes back to what is stored: `shown` restores it,
    // and a forced change waiting for this zero is undone.
    bool store_zero(shown_rifle_guard& shown);
    // Hides the range frame with its box emptied and clears the panel lock.
    void close_range2();
    // The range frame's caption and topic: an apply of the active cartridge
    // pending, or the sight-in range alone.
    void caption_range2(bool applying);
    // After a failed or stopped solve in a forced range frame, or a zero that
    // could not be stored: the rifle gets back the height and the cartridge
    // values it had before the change, and the frame its caption and Cancel.
    // An apply abandoned makes its cartridge active again, as it was before
    // the apply, unless that cartridge or its reading was what was refused.
    void undo_forced_change();
    // The compensated coefficient again, from the rifle's own coefficient.
    void recompensate();
    // Common first steps of both passes of Apply Active; false when refused.
    bool apply_allowed();
    bool is_demo() const;

    mainform& m;
    bool solving_ = false;
    // What a forced range frame must restore when its solve or its write fails.
    struct before_change {
        std::optional<float> scope_height;   // a new height waits for its range
        QString summary_scope;
        std::optional<double> rifle_mv;      // an apply waits for its range
        std::optional<double> rifle_bc;
        std::optional<active_cart> active;   // the cartridge it makes the rifle's
        bool active_refused = false;         // that cartridge or its reading is not stored as read
    } before_;
};

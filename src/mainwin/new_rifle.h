#pragma once
// File > New Rifle (also the toolbar key "new" and the start page's fourth
// choice): asks for a unique name, opens the New Rifle window, shows the new
// rifle in the summary box and, when the user agrees, solves its zero angle
// and stores it (add_rifle), with the chronograph velocity read in the
// window. Also save_rifle, which writes the current rifle's zero back to its
// row.

#include <QString>
#include <functional>

#include "mainwin/mainform.h"

class frm_newr;

class new_rifle_group : public command_group {
public:
    explicit new_rifle_group(mainform& m);

    // Names longer than this are cut.
    static constexpr int max_name_length = 25;

    // File > New Rifle.
    void mnu_newrifle();
    // How adding a rifle ended: stored; not stored (No, too slow at the
    // range, the window closing, a name or a cartridge refused); or its rows
    // not written (the database box shown), which another try may mend.
    enum class add_end { stored, not_stored, not_written };
    // Solves the current rifle's zero angle under the current conditions and
    // adds its row, and with `with_chrono` its first chrono row (update_chrono)
    // in the same transaction: both rows or neither. When they are not
    // stored the summary box is hidden; the calc_run's zero_failed tells a
    // too-slow bullet.
    [[nodiscard]] add_end add_rifle(bool with_chrono = false);
    // Rewrites the current rifle's row: Name (rifle_name, which the summary
    // box's caption shows), scope, temp, bp, theta, z_date and Z_yards.
    // False when it failed, after the database box, or after a box of
    // `name_taken_text` (style 0) when it is given and another rifle holds
    // the name.
    [[nodiscard]] bool save_rifle(const QString& name_taken_text = QString());

    // Shows the New Rifle window modally; tests drive the window instead.
    std::function<void(frm_newr&)> run_window;

private:
    // What follows an OK of the New Rifle window: the new rifle shown, the
    // question, and add_rifle on Yes.
    add_end show_and_add();

    mainform& m;
};

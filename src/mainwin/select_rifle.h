#pragma once
// File > Select Rifle: the "Select Rifle" frame with the stored rifles by
// name, and the loading of a stored rifle into the current rifle and the
// summary box, also for the last rifle used at start (select_last). Keeps the
// memory of the last two rifles used.

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

#include "mainwin/mainform.h"
#include "platform/cut_text.h"

class QGroupBox;
class QPushButton;

class select_rifle_group : public command_group {
public:
    explicit select_rifle_group(mainform& m);

    // At most this many rifles are listed; the rows after them are not offered.
    static constexpr int max_listed = 1001;

    // File > Select Rifle (also the toolbar key "rifle").
    void mnu_selectrifle();
    // OK of the frame: loads the rifle chosen in the list. A rifle is the
    // one listed while the row under its key bears the name listed (as
    // stored); one another copy of the program has deleted, renamed or
    // replaced since the list was filled is not loaded: the list is filled
    // again from what is stored, and the box that says the rifle was changed
    // or deleted names it.
    void sel_rifle_OK();
    // CANCEL of the frame.
    void btn_sel_rifle_cancel();
    // Loads the last rifle used (by its stored key), as the start page's
    // "last rifle" choice asks. A key that is no stored rifle, or whose row
    // bears another name than the one remembered, ends in the "Registry is
    // corrupt" message and leaves no rifle current; so does a
    // database that cannot be read, after its own box instead of that
    // message. A stored rifle whose row, cartridge or chronograph row is
    // damaged, or that names a chamber or cartridge that is not stored, shows
    // the box that says so and becomes current as a damaged rifle
    // (mainform::show_damaged_rifle), as it does from the list.
    void select_last();
    // Loads the current stored rifle again from its row, as a load from the
    // list does (standard shooting conditions, elevation and clicks reset,
    // results cleared), when the row under its key still bears its name; an
    // input frame that is up stays up. False, with nothing changed, when no
    // such row is there or it cannot be read (after the database box).
    [[nodiscard]] bool reload_shown();

    QGroupBox* frm_select_rifle = nullptr;
    cut_list* list_select_rifle = nullptr;
    QPushButton* sel_rifle_OK_button = nullptr;
    QPushButton* btn_sel_rifle_cancel_button = nullptr;

private:
    // How a load ended: the rifle made current; no rifle with that key in the
    // database; the database not read (its box shown); the rifle's
    // definition damaged (its box shown, the rifle current as a damaged
    // rifle); the row under the key does not bear the name listed (no box).
    // Nothing is changed when the rifle is missing, not read or changed.
    enum class load_end { loaded, missing, failed, damaged, changed };
    // Everything a load reads, gathered before anything is changed.
    struct stored;
    // Reads the stored rifle with this key; with `listed`, only when its row
    // bears that name.
    load_end read_rifle(std::int32_t gun_ID, std::optional<std::string_view> listed, stored& in);
    // Makes a rifle read current: the summary box shows it, or its name alone
    // when it is damaged. A chronograph reading of its own cartridge that is
    // damaged is left out, with the box that says so, and the catalogue
    // velocity stands in.
    void make_current(const stored& in, load_end end);
    // Reads the stored rifle with this key and makes it current, the frame
    // closed.
    load_end load_rifle(std::int32_t gun_ID, std::optional<std::string_view> listed = std::nullopt);
    // Fills the list with the stored rifles, after the database box and
    // false when they cannot be read.
    bool fill_rifle_list();
    // The item role of the list that holds a rifle's name as it is stored.
    static constexpr int stored_name_role = Qt::UserRole + 1;
    // The memory of the last two rifles used, after a rifle became current.
    void remember_current();
    // Standard shooting conditions, compensation off, its frame hidden.
    void clear_comp();

    mainform& m;
};

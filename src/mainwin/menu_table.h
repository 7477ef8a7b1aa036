/*
 * Describes the main window's menus and toolbar as two static tables that code building the window
 * can walk in order. Each menu row names its parent by name, and every parent row comes before the
 * rows that name it, so one pass can create each menu before its items. The tool table is a flat
 * list in toolbar order, with separators as rows without a key. Both functions return spans over
 * function-local static arrays, so the rows live for the whole run and need no owner.
 */
#pragma once
// The main window's menu tree and toolbar, as data.

#include <span>

// One menu, menu item or separator; the flags give its state at start, before any command changes
// it.
struct menu_entry {
    // Unique across the table, separators included (for example "noder" and "hlp_sep"); the parent
    // column and lookups such as on_command("mnu_newrifle") or action("mnu_options_password")
    // match rows by this text.
    const char* name;
    // A shortcut hint is part of the caption text itself, padded with spaces, as in "Contents
    // F1".
    const char* caption;     // "-" for a separator
    // Always names a row with submenu set that appears earlier in the table; a null parent with
    // submenu false, as for "mnu_calc_target", puts a command straight on the menu bar.
    const char* parent;      // null for the menu bar
    // True on every row that some other row names as its parent, and on no other row.
    bool submenu;
    // Starting state only; rows such as "mnu_file_delete" and the whole "mnu_calc" menu start
    // disabled, and code can later change them through the action looked up by the row's name.
    bool enabled;
    // Checkable rows come in sets under one parent (Graphic/Table, On/Off, the three resolutions),
    // each with exactly one row starting checked, while "mnu_options_lead" stands alone.
    bool checkable;
    // Meaningful only with checkable; every row that is not checkable leaves it false.
    bool checked;
    // Three rows start hidden, among them the "mnu_options_password" submenu, whose two items are
    // still marked visible themselves.
    bool visible;
    // Several rows share a topic: the three Elevation rows share one value, and the three Scope
    // Clicks rows share another.
    int help_topic;          // 0 = none
};

// One toolbar button or separator, listed in the order it appears on the toolbar.
struct tool_entry {
    const char* key;         // null for a separator
    const char* tooltip;
    // Each value from 1 to 13 is used by exactly one button, though not in table order (11 comes
    // last); separators carry 0.
    int picture;             // 1..13
    // Starting state; seven buttons start disabled, and every separator row is marked enabled.
    bool enabled;
};

// Every call returns a view of the same array.
inline std::span<const menu_entry> menu_table() {
    // Being static, the array is built once and outlives every span handed out.
    static const menu_entry t[] = {
        {"mnuFile", "File", nullptr, true, true, false, false, true, 0},
        {"mnu_newrifle", "New Rifle", "mnuFile", false, true, false, false, true, 6},
        {"mnu_selectrifle", "Select Rifle", "mnuFile", false, true, false, false, true, 0},
        {"mnu_file_delete", "Delete Rifle", "mnuFile", false, false, false, false, true, 15},
        {"mnu_print", "Print", "mnuFile", true, true, false, false, true, 0},
        {"mnu_print_setup", "Setup", "mnu_print", false, true, false, false, true, 0},
        {"mnu_print_results", "Results", "mnu_print", false, false, false, false, true, 16},
        {"mnu_exit", "Exit", "mnuFile", false, true, false, false, true, 0},
        {"mnu_edit", "Edit", nullptr, true, true, false, false, true, 0},
        {"mnu_edit_rifle", "Rifle", "mnu_edit", true, false, false, false, true, 17},
        {"mnu_edit_rifle_name", "Name", "mnu_edit_rifle", false, true, false, false, true, 18},
        {"mnu_edit_rifle_sightin", "Sight-in", "mnu_edit_rifle", false, true, false, false, true, 19},
        {"mnu_edit_rifle_scope", "Scope Height", "mnu_edit_rifle", false, true, false, false, true, 20},
        {"mnu_edit_rifle_active", "Apply Active", "mnu_edit_rifle", false, true, false, false, true, 21},
        {"mnu_edit_pre", "-", "mnu_edit", false, true, false, false, true, 0},
        {"mnu_edit_pref", "Preferences", "mnu_edit", false, true, false, false, true, 22},
        {"mnu_view", "View", nullptr, true, true, false, false, true, 0},
        {"mnu_viewgraphic", "Graphic", "mnu_view", false, true, true, true, true, 23},
        {"mnu_viewtable", "Table", "mnu_view", false, true, true, false, true, 0},
        {"mnu_cartridge", "Cartridge", nullptr, true, true, false, false, true, 0},
        {"mnu_cartridge_select", "Select Active", "mnu_cartridge", false, false, false, false, true, 24},
        {"mnu_cartridge_clear", "Clear Active", "mnu_cartridge", false, false, false, false, true, 25},
        {"noder", "-", "mnu_cartridge", false, true, false, false, true, 0},
        {"mnu_edit_add_cartridge", "Add", "mnu_cartridge", false, true, false, false, true, 7},
        {"mnu_edit_delete_cartridge", "Delete", "mnu_cartridge", false, true, false, false, true, 26},
        {"mnu_calc", "Calculate", nullptr, true, false, false, false, true, 0},
        {"mnu_calc_vel", "Vel and Error", "mnu_calc", false, true, false, false, true, 27},
        {"mnu_calc_moa", "Scope Adjustment", "mnu_calc", true, true, false, false, true, 28},
        {"mnu_calc_moa_range", "For range of...", "mnu_calc_moa", false, true, false, false, true, 0},
        {"mnu_calc_maxerror", "For max error of...", "mnu_calc_moa", false, true, false, false, true, 0},
        {"mnu_calc_target", "Sight In", nullptr, false, false, false, false, true, 29},
        {"mnu_options", "Options", nullptr, true, true, false, false, true, 0},
        {"mnu_options_elev", "Elevation", "mnu_options", true, false, false, false, true, 30},
        {"mnu_options_elev_set", "Set", "mnu_options_elev", false, true, false, false, true, 30},
        {"mnu_options_elev_zero", "Zero", "mnu_options_elev", false, true, false, false, true, 30},
        {"mnu_options_moa", "Scope Clicks", "mnu_options", true, false, false, false, true, 1},
        {"mnu_options_set_moa", "Set number of clicks", "mnu_options_moa", false, true, false, false, true, 1},
        {"mnu_options_clear_moa", "Clear", "mnu_options_moa", false, true, false, false, true, 1},
        {"mnu_options_wind", "Wind", "mnu_options", false, true, false, false, true, 0},
        {"mnu_options_sound", "Sound", "mnu_options", true, true, false, false, true, 31},
        {"mnu_options_sound_on", "On", "mnu_options_sound", false, true, true, true, true, 31},
        {"mnu_options_sound_off", "Off", "mnu_options_sound", false, true, true, false, true, 31},
        {"mnu_options_lead", "Lead", "mnu_options", false, true, true, true, true, 3},
        {"mnu_options_password", "Password", "mnu_options", true, true, false, false, false, 2},
        {"mnu_options_password_new", "New Password", "mnu_options_password", false, true, false, false, true, 2},
        {"mnu_options_password_enable", "Enable Edit Save", "mnu_options_password", false, false, false, false, true, 2},
        {"mnu_tarnell", "Tarnell", nullptr, true, true, false, false, false, 0},
        {"mnu_tarnell_resolution", "Scope Resolution", "mnu_tarnell", true, true, false, false, true, 0},
        {"mnu_resolution_half", "1/2 MOA", "mnu_tarnell_resolution", false, true, true, false, true, 0},
        {"mnu_resolution_qtr", "1/4 MOA", "mnu_tarnell_resolution", false, true, true, true, true, 0},
        {"mnu_resolution_eigth", "1/8 MOA", "mnu_tarnell_resolution", false, true, true, false, true, 0},
        {"mnu_tarnell_comp", "Compensation", "mnu_tarnell", true, true, false, false, true, 0},
        {"mnu_tarnell_temp", "Temperature", "mnu_tarnell_comp", false, true, false, false, true, 0},
        {"mnu_tarnell_alt", "Altitude", "mnu_tarnell_comp", false, true, false, false, false, 0},
        {"mnu_tarnell_press", "Barometric Pressure", "mnu_tarnell_comp", false, true, false, false, true, 0},
        {"mnu_help", "Help", nullptr, true, true, false, false, true, 0},
        {"hlp_contents", "Contents               F1", "mnu_help", false, true, false, false, true, 0},
        {"hlp_search", "Search For Help On...", "mnu_help", false, true, false, false, true, 0},
        {"hlp_sep", "-", "mnu_help", false, true, false, false, true, 0},
        {"hlp_about", "About BREVANTA...", "mnu_help", false, true, false, false, true, 0},
    };
    // The array converts to a span of its full length, so a new row needs no count kept anywhere
    // else.
    return t;
}

// Follows the same pattern as menu_table: one static array is shared by every call.
inline std::span<const tool_entry> tool_table() {
    static const tool_entry t[] = {
        {"new", "Create New Rifle", 1, true},
        {"rifle", "Select Rifle", 2, true},
        {nullptr, nullptr, 0, true},
        {"cartridge", "Select/Clear Active Cartridge", 3, false},
        {nullptr, nullptr, 0, true},
        {"vel", "Calculate Velocity and Error for a range of...", 4, false},
        {"range", "Calculate Scope Adjustments for a range of...", 5, false},
        {"maxerr", "Calculate Scope Adjustments for maximum error of...", 6, false},
        {nullptr, nullptr, 0, true},
        {"tgt", "Select Sight In Window", 7, false},
        {nullptr, nullptr, 0, true},
        {"wind", "Set Wind speed.", 8, true},
        {"elev", "Set Elevation for shooting up/down hill.", 9, false},
        {"clicks", "Set Scope Clicks.", 10, false},
        {nullptr, nullptr, 0, true},
        {"temp", "Set temperature", 12, true},
        {"press", "Set Barometric pressure/Altitude", 13, true},
        {nullptr, nullptr, 0, true},
        {"whatsthis", "Whats This Help", 11, true},
    };
    return t;
}

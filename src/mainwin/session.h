#pragma once
// The shared records of one run of the program. `main` creates one session and
// hands it to every window; nothing else is global.

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "common/flight.h"
#include "common/rifle.h"
#include "mainwin/calc_run.h"
#include "rifles/newrifle_pick.h"
#include "sighting/sightin_state.h"

class store;

// The in-memory values of the 12 stored settings, in the order they are read
// and written.
struct app_settings {
    QString edit_password;      // digest form; "" = no password
    double chrono_distance = 30;
    double target_speed = 30;
    bool start_page_on = true;
    bool sound_on = true;
    bool password_on = false;
    QString last_rifle;
    double last_rifle_id = 0;
    QString prev_rifle;
    std::int32_t prev_rifle_id = 0;
    bool hints_on = true;
    bool altitude_entry = false;
};

// Options of the main window for one run; never stored.
struct run_options {
    bool wind_on = false;
    int wind_speed = 0;
    bool lead_on = true;
    bool graphic_view = true;
    bool edits_unlocked = true;
    bool moa_note_visible = false;
};

// The edition's words and limits.
struct edition_limits {
    QString edition_word;
    QString edition_label;
    float max_range = 1000;
    std::int16_t max_sightin_yards = 0;
};

// Flags and scratch values of the main window.
struct main_ui {
    bool panel_open = false;
    bool resize_refused = false;
    bool small_screen = false;
    bool focus_done = false;
    bool startup_failed = false;
    bool range2_dirty = false;
    bool edit_scope_dirty = false;
    bool speed_dirty = false;
    bool chrono_dirty = false;
    bool chrono_loss_ok = false;
    int apply_pending = 0;
    QString delete_maker;
    QString pass_typed, pass_again, pass_current;
    int prefs_pass_was = 0, prefs_start_was = 0;
    QString new_rifle_name;
    double top_rifle_id = 0;
    int msg_answer = 0;
};

struct session {
    app_settings settings;
    run_options options;
    edition_limits limits;
    main_ui ui;
    flight_state flight;
    scope_clicks clicks;
    air_comp air;
    rifle_def rifle;
    active_cart active;
    calc_run calc;
    newrifle_pick pick;
    sightin_result sightin;
    chart_layout chart;
    store* db = nullptr;   // the open "velko.mdb"; null until start-up opened it
};

#pragma once
// The records of the sight-in window: what it hands back to the main window,
// and its own state (shots, flags, group statistics and the correction).
// Positions are twips of the target picture, x to the right, y downward.

#include <array>
#include <cstdint>
#include <string>

// What the sight-in window hands back to the main window.
struct sightin_result {
    std::int16_t sightin_yards = 0;  // range of the shots, 50..500
    bool sightin_done = false;       // a click correction was completed in this opening
};

// Per-shot flag on one axis.
enum shot_flag : int { flag_inside = 0, flag_outlying = 1, flag_eliminated = 2 };

struct sightin_state {
    static constexpr int max_shots = 10;

    // Shots: index 1..10 (0 and 11 unused).
    int shot_count = 0;
    std::array<double, 12> shot_x{};
    std::array<double, 12> shot_y{};
    std::array<int, 12> flag_x{};
    std::array<int, 12> flag_y{};
    std::array<double, 12> moved_x{};       // hole after the correction
    std::array<std::int16_t, 12> moved_y{};

    bool input_locked = true;  // mouse clicks on the target are ignored
    bool hints_shown = false;  // the hints frame was shown since the window was loaded
    double aim_x = 0;          // half the target picture's width
    float aim_y = 0;           // half the target picture's height
    float target_scale = 0;    // twips per target inch (picture width / 8)

    // Group statistics.
    double sum_x = 0, sum_y = 0;
    double mean_x = 0, mean_y = 0;
    double var_x = 0, var_y = 0;
    double sigma_x = 0, sigma_y = 0;
    double sigma_max = 0;
    double group_x = 0;  // centre across; after the correction the shift across
    double group_y = 0;  // centre down; after the correction the shift down
    bool any_flagged = false;
    std::int16_t red_count = 0;
    bool too_few = false;
    bool keep_all = false;
    bool corner_tr = false, corner_bl = false, corner_br = false;
    double frame_left = 0, frame_top = 0;  // twips of the window's client area

    // Click correction.
    double horiz_offset = 0;   // target inches, positive when the group lies right
    double horiz_angle = 0;    // radians
    std::int16_t clicks_side = 0;
    std::int16_t clicks_up = 0;
    std::string side_word;     // "right" or "left"
    std::string up_word;       // "up" or "down"
    double search_goal = 0;    // inches
    double prev_height = 0;    // feet
    bool search_busy = false;
    double box_left = 0, box_top = 0;

    // True when the shot is eliminated on either axis.
    bool eliminated(int i) const { return flag_x[i] == flag_eliminated || flag_y[i] == flag_eliminated; }
    bool outlying(int i) const { return flag_x[i] == flag_outlying || flag_y[i] == flag_outlying; }
};

#pragma once
// What the New Rifle window hands back to the main window, which builds the
// new rifle from it (summary box, zero solve, rifle row).

#include <cstdint>
#include <string>

struct newrifle_pick {
    float picked_scope = 0;               // inches, the scope step's value
    double picked_range = 0;              // yards, the range step's value
    std::int32_t clicked_chamber_id = 0;  // chamb_ID of the chosen chamber
    std::string picked_caliber;           // number text with its leading blank, " .284"
    std::string picked_chamber;           // name of the chosen chamber
    bool newrifle_ok = false;             // the window was closed with OK
};

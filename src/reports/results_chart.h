#pragma once

// The trajectory chart of the printed results page: the scope-adjustment
// message when one is shown, the shooter and target pictures, the dashed line
// of sight, the path in short dark-red lines with its marks, the range axis,
// the speed and error at the target, and the table under it. The chart flies
// the trajectory itself at a fixed scale of 1.2, 1000 twips from the left
// edge of the page, and collects the table in the same flight.

#include "common/chart_axis.h"
#include "common/flight.h"
#include "common/rifle.h"
#include "common/run_hooks.h"
#include "platform/dialogs.h"
#include "platform/printer_device.h"

#include <QImage>
#include <QString>

namespace reports {

// What the chart reads.
struct chart_input {
    // The result.
    int calc_range = 0;         // yards
    double adjust_angle = 0;    // radians
    double max_error = 0;       // inches; 0 unless a maximum-error result
    double elev_angle = 0;      // radians, up or down hill
    // Options.
    bool lead_on = false;
    bool wind_on = false;
    int wind_speed = 0;         // mph
    double target_speed = 0;    // mph
    // Scope and the cartridge in use (they choose the muzzle velocity, the
    // coefficient and the bullet weight of the energy row).
    double scope_offset = 0;    // radians, the clicks set
    rifle_def rifle;
    active_cart active;
    air_comp air;
    // The scope-adjustment message, when it is shown on screen.
    bool moa_note_visible = false;
    QString moa_caption;
    // The pictures of the scene.
    QImage shooter;
    QImage target;
};

// The shared values the chart reads and leaves behind.
struct chart_state {
    double apex_height = 0;  // feet; 0 = not known, then taken from the flight's pos_y
    double prev_y = 0;
    bool bullet_grounded = false;
};

// The chart and the table under the sentences of the results page (the
// current position is below the last sentence). A printer failure aborts the
// job and is reported here ("Your printer is not responding.  Insufficient
// memory.", or "Your printer is not responding" for the range axis); the
// chart then stops. Writes `flight` (left at the end of the flight),
// `layout` and `state`.
void print_chart(printer_device& dev, dialogs& boxes, run_hooks& hooks, const chart_input& in,
                 flight_state& flight, chart_layout& layout, chart_state& state);

}  // namespace reports

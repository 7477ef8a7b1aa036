#pragma once

// The table printed under the trajectory chart: a column every 25 yards (50
// beyond 500 yards) and one at the range, with rows for range, velocity,
// error, energy and, when switched on, lead and wind drift. The values are
// collected during the chart's flight and printed afterwards in 8-point type
// inside drawn rules.

#include "common/chart_axis.h"
#include "common/flight.h"
#include "platform/printer_device.h"

#include <QStringList>
#include <array>
#include <vector>

namespace reports {

// What the table reads besides the flight.
struct table_setup {
    int calc_range = 0;        // yards
    double max_error = 0;      // inches of a maximum-error result, else 0
    float scope_height = 0;    // inches
    bool lead_on = false;
    bool wind_on = false;
    int wind_speed = 0;        // mph
    double target_speed = 0;   // mph
    double bullet_weight = 0;  // grains, for the energy row
};

// The collected columns: slot j holds column j.
struct table_columns {
    static constexpr int slot_count = 22;
    std::array<double, slot_count> speeds{};    // whole ft/s
    std::array<double, slot_count> errors{};    // inches, unrounded
    std::array<double, slot_count> energies{};  // foot-pounds
    std::array<double, slot_count> leads{};     // feet, cut to tenths
    std::array<float, slot_count> drifts{};     // inches, tenths
    int filled = 0;                        // columns filled by the flight
    int last = -1;                         // index of the last column printed
};

// Collects the columns while the chart flies.
class table_capture {
public:
    explicit table_capture(const table_setup& setup);
    // After the path line of each pass: fills the next column once the bullet
    // is past the threshold.
    void at_point(const flight_state& f);
    // After the flight: the column at the range when none lies there.
    void finish(const flight_state& f);
    const table_columns& columns() const { return cols_; }

    int step_yards() const { return step_yards_; }

private:
    void fill(int j, const flight_state& f, double speed);

    table_setup setup_;
    table_columns cols_;
    int step_yards_;
    double step_feet_;
    double threshold_;
};

// Row headings, top to bottom.
QStringList table_headings(const table_setup& setup);

// Cell texts, one list per row (as the headings), one text per column.
std::vector<QStringList> table_cells(const table_columns& cols, const table_setup& setup);

// Prints the table centred on the page under the chart (`chart_top` + 4000).
// Reads `page_width` and `chart_top`; stores the table's left edge in
// `chart_left`. The text is measured in the current (10-point) font first.
// Throws printer_error.
void print_table(printer_device& dev, const table_columns& cols, const table_setup& setup, chart_layout& chart);

}  // namespace reports

#pragma once
// The result as a table in the grid Grid1: a column every 25 yards and one at
// the range itself when it is not a multiple of 25; rows for the range,
// velocity, error, energy and, while those options are on, lead and wind
// drift. The grid grows column by column while the flight is integrated.

#include <QString>

class mainform;
class results_area;

// Cell texts of the table.
namespace table_text {
// Error in tenths of an inch, halves to even (" .4", "-2.3", " 0"). At the end
// of the range an error within 0.1 inch either way reads "0".
QString error(double err_inches, bool at_range_end);
// Error cell of the extra column of a max-error result ("-4").
QString max_error(double max_error);
QString velocity(double speed);          // " 2451"
QString energy(double energy);           // " 3220"
QString lead(double lead_feet);          // plain form of the cut tenths: "0.4"
QString drift(double drift_10mph, int wind_speed);  // plain form of the rounded tenths
}  // namespace table_text

class traj_table {
public:
    traj_table(mainform& m, results_area& area);

    // Fills Grid1 with the current result. The hourglass stays on afterwards
    // (the callers set the pointer back). False when the window is closing.
    bool show_table();

    // Number of rows and columns of the table for the current options and a
    // range in yards.
    static int rows_for(bool lead_on, bool wind_on);
    static int cols_for(int calc_range);

private:
    void set_cell(int row, int col, const QString& text);
    mainform& m;
    results_area& area;
};

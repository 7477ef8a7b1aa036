/*
 * Fills the result grid with one column per 25 yards of a trajectory it integrates in 0.0001-s
 * steps, plus a column at the range itself when the range is not a multiple of 25. show_table
 * first sizes and places the grid from its column widths and writes the row labels and range
 * headings. It then flies the bullet from the session's launch values and writes each column as
 * the flight passes it, widening a column and placing the grid again when a text needs more room.
 * The table_text functions turn flight values into cell texts, and set_cell creates each cell on
 * its first write.
 */
#include "mainwin/traj_table.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ballistic/drift.h"
#include "ballistic/step.h"
#include "common/chart_axis.h"
#include "common/numtext.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "mainwin/traj_graphic.h"
#include "platform/canvas.h"
#include "platform/fixed_grid.h"
#include "platform/pointer.h"
#include "platform/twips.h"
#include "platform/text_util.h"

namespace {

// Bullet weight of the run's cartridge, grains.
double bullet_weight(const session& s) {
    // An active override, when on, replaces the rifle's cartridge weight, which is otherwise
    // parsed from its text.
    return s.active.active_on ? s.active.active_weight : Val(s.rifle.cart_weight_text);
}
}  // namespace

namespace table_text {

QString error(double err_inches, bool at_range_end) {
    // Only the range's own column shows an error under 0.1 inch either way as a plain "0"; every
    // other error is taken to tenths and shown in single precision.
    if (at_range_end && std::fabs(err_inches) < 0.1) return QStringLiteral("0");
    const float e = static_cast<float>(CInt(10 * err_inches) / 10);
    return q(str_single(e));
}

// The stored max error is negated before it is taken to tenths.
QString max_error(double max_error) { return q(str_double(CInt(-10 * max_error) / 10)); }
QString velocity(double speed) { return q(str_double(Int(speed))); }
QString energy(double energy) { return q(str_double(energy)); }
QString lead(double lead_feet) { return q(plain_double(shown_lead(lead_feet))); }
QString drift(double drift_10mph, int wind_speed) {
    // The drift is kept for a 10-mph wind and scaled by the wind speed before it is taken to
    // tenths: 4.0 inches at 10 mph becomes 6.0 at 15 mph.
    const float d = static_cast<float>(CInt(10 * drift_10mph * wind_speed / 10) / 10);
    return q(plain_single(d));
}

}  // namespace table_text

traj_table::traj_table(mainform& mf, results_area& a) : m(mf), area(a) {}

// The range, velocity, error and energy rows are always there, plus one row each for wind and
// lead, so 6 rows with both on.
int traj_table::rows_for(bool lead_on, bool wind_on) { return 4 + (wind_on ? 1 : 0) + (lead_on ? 1 : 0); }

int traj_table::cols_for(int calc_range) {
    // The label column, one column per whole 25 yards and one more for a remainder: 610 yards
    // gives 24 + 1 + 1 = 26 columns, the last headed 610, while 600 gives 25.
    return calc_range / 25 + 1 + (calc_range % 25 != 0 ? 1 : 0);
}

void traj_table::set_cell(int row, int col, const QString& text) {
    QTableWidget* g = area.Grid1;
    QTableWidgetItem* it = g->item(row, col);
    // Items exist only after a first write, because the grid is cleared before each fill. Row 0
    // and column 0 are the grey headings; labels are left-aligned and values right-aligned.
    if (!it) {
        it = new QTableWidgetItem;
        const bool fixed = row == 0 || col == 0;
        if (fixed) it->setBackground(QColor(224, 224, 224));
        it->setTextAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, col, it);
    }
    it->setText(text);
}

bool traj_table::show_table() {
    // The guard is held until the function returns, on every path, including the early return when
    // the window is closing.
    run_guard run(m.runs());
    session& s = m.s;
    calc_run& cr = s.calc;
    flight_state& f = s.flight;
    canvas& sf = *m.surface();
    fixed_grid* g = area.Grid1;

    // Setting up the grid.
    g->hide();
    // When the window is maximized on a screen that is not small, the table goes under the shooter
    // and the graphic stays. Otherwise the table takes a fixed top and the graphic is hidden.
    const bool combined = m.isMaximized() && !s.ui.small_screen;
    double top = 3545;
    if (combined)
        top = area.top_of(area.shooter) + area.height_of(area.shooter) + 350;
    else
        area.hide_graphic();
    pointer::set_busy(true);

    const bool lead_on = s.options.lead_on, wind_on = s.options.wind_on;
    const int rows = rows_for(lead_on, wind_on);
    const int cols = cols_for(cr.calc_range);
    const bool extra = cr.calc_range % 25 != 0;
    g->clear();
    g->setRowCount(rows);
    g->setColumnCount(cols);

    // The grid draws each rule inside its cell, so a cell is one pixel wider
    // and higher than the width and height it is given. A column is as wide
    // as its design width, or as its widest text where that needs more: the
    // widths in twips are kept to size and place the grid.
    std::vector<double> col_twips(cols, 548);
    col_twips[0] = 800;
    // Sets column c to its design width plus the one-pixel rule, or to its text's width if that is
    // more, and returns whether the width changed. At 15 twips per pixel a 548 design is 37 + 1 =
    // 38 pixels; a fit of 45 pixels keeps 44 × 15 = 660 twips.
    auto fit_column = [&](int c) {
        const double design = c == 0 ? 800 : 548;
        const int px = std::max(sf.px(design) + 1, g->column_fit(c));
        if (px == g->columnWidth(c)) return false;
        g->setColumnWidth(c, px);
        col_twips[c] = px == sf.px(design) + 1 ? design : sf.tw(px - 1);
        return true;
    };
    for (int c = 0; c < cols; ++c) g->setColumnWidth(c, sf.px(col_twips[c]) + 1);
    set_cell(1, 0, QStringLiteral("Velocity"));
    set_cell(2, 0, QStringLiteral("Error"));
    set_cell(3, 0, QStringLiteral("Energy"));
    int r = 4;
    const int lead_row = lead_on ? r++ : -1;
    const int wind_row = wind_on ? r++ : -1;
    if (lead_row > 0) set_cell(lead_row, 0, QStringLiteral("Lead"));
    if (wind_row > 0) set_cell(wind_row, 0, QStringLiteral("Wind Drift"));
    set_cell(0, 0, QStringLiteral("     Range"));
    fit_column(0);
    // Row height in twips without its one-pixel rule, used for the grid's height.
    const double h = sf.tw(g->rowHeight(0) - 1);

    for (int c = 1; c < cols; ++c) {
        // Only the last column of a range with a remainder is headed with the range itself; every
        // other column goes up by 25 yards.
        const bool is_extra = extra && c == cols - 1;
        set_cell(0, c, q(str_int(is_extra ? cr.calc_range : 25 * c)));
        fit_column(c);
    }

    // The grid's size and place follow from its columns; a column widened by
    // a long text while the flight fills it places the grid again.
    const double p = twips_per_pixel_x();
    const double rule = 17.2 * p / 12;
    const double gap = 4 * Int(p / 4 + 0.9);
    auto place_grid = [&] {
        double w = 0;
        for (double cw : col_twips) w += cw;
        double width = w + (cols + 1) * rule + 5;
        double height, left;
        const double inner = area.inner_width();
        // A grid wider than the area less 100 twips is cut to that width at a 50-twip left edge
        // and given a scroll bar, with one row height more to hold it. Otherwise it is centred and
        // the bar is off.
        if (width > inner - 100) {
            width = inner - 100;
            left = 50;
            height = (rows + 1) * h + (rows + 2) * gap;  // room for the scroll bar
            g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        } else {
            if (cr.calc_range > 600) width = width + 1;
            height = rows * h + (rows + 1) * gap;
            left = (inner - width) / 2;
            g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        sf.place(g, static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height));
    };
    place_grid();
    g->show();
    g->setCurrentCell(1, 0);
    g->horizontalScrollBar()->setValue(0);

    // The flight.
    choose_run_values(f, s.rifle, s.active, s.air);
    f.drift_10mph = 0;
    // The flight starts fresh at the muzzle, and prev_y starts at the line of sight so the apex
    // test has a height to compare with.
    f.time_step = 0.0001;
    f.pos_x = f.pos_y = f.flight_time = 0;
    cr.prev_y = 0;
    bool apex_seen = false;
    QString apex_rise;
    double apex_x = 0;
    // pos_x is in feet: the first regular column, at 25 yards, is passed at 75 feet, and the
    // flight ends at three times the range in yards.
    double next_col = 75;
    launch(f, f.run_mv, cr.adjust_angle + s.clicks.scope_offset + s.rifle.zero_angle);
    set_gravity(f, cr.elev_angle);

    const float scope_height = s.rifle.scope_height;
    const double weight = bullet_weight(s);
    const double end_x = 3.0 * cr.calc_range;
    // Index of the last 25-yard column, which is one before the extra column when the range has a
    // remainder.
    const int last_regular = extra ? cols - 2 : cols - 1;

    // Writes column c from the flight's current state. The error is the height in inches (feet ×
    // 12) less the scope height; at_end selects the zero rule of the error text, and extra_col
    // lets a nonzero max error take the error's place. A column that widens places the grid again.
    auto write_column = [&](int c, bool at_end, bool extra_col) {
        const double speed = Int(std::sqrt(f.vel_x * f.vel_x + f.vel_y * f.vel_y));
        set_cell(1, c, table_text::velocity(speed));
        if (extra_col && cr.max_error != 0)
            set_cell(2, c, table_text::max_error(cr.max_error));
        else
            set_cell(2, c, table_text::error(12 * f.pos_y - scope_height, at_end));
        set_cell(3, c, table_text::energy(energy_ftlb(weight, speed)));
        if (lead_row > 0) set_cell(lead_row, c, table_text::lead(lead_feet(f.flight_time, s.settings.target_speed)));
        if (wind_row > 0) set_cell(wind_row, c, table_text::drift(f.drift_10mph, s.options.wind_speed));
        if (fit_column(c)) place_grid();
    };

    int col = 0;
    while (f.pos_x < end_x) {
        if (!(f.vel_x > 0)) break;  // the step is defined for a forward speed only
        basecalc(f);
        f.pos_y = f.pos_y + f.time_step * f.vel_y;
        f.pos_x = f.pos_x + f.time_step * f.vel_x;
        // The apex is the first step whose height falls below the step before it; its rise text
        // and distance feed the max-error caption.
        if (!apex_seen && f.pos_y < cr.prev_y) {
            apex_seen = true;
            apex_rise = q(chart::tenths_text(f.pos_y, scope_height));
            apex_x = f.pos_x;
        }
        if (wind_on) calcwind(f);
        // Each 75 feet passed writes the next regular column, never the extra one, and then
        // yields. A false yield ends the fill at once and returns false.
        if (f.pos_x > next_col && col < last_regular) {
            ++col;
            write_column(col, !extra && col == last_regular, false);
            next_col = next_col + 75;
            double amount = 5;
            area.do_work(amount);
            if (!area.yield()) return false;
        }
        cr.prev_y = f.pos_y;
        f.flight_time = f.flight_time + f.time_step;
    }
    // A last regular column that the flight's final step did not pass (it
    // stopped exactly at the range) is written from the final state.
    while (col < last_regular) {
        ++col;
        write_column(col, !extra && col == last_regular, false);
    }
    // The extra column always belongs to the range's end and takes the final state.
    if (extra) write_column(cols - 1, true, true);

    // The caption is written while blank_range is nonzero and moa_note_done is clear.
    // moa_note_done is cleared on the way out, so only a value set again before a later call skips
    // it.
    if (cr.blank_range != 0 && !cr.moa_note_done) {
        area.set_moa_caption(max_error_caption(s.clicks.scope_offset, s.clicks.click_angle, apex_rise, apex_x,
                                               cr.max_error, cr.blank_range));
        s.options.moa_note_visible = true;
        area.centre_moa();
        area.lbl_MOA->show();
    }

    area.lbl_lead->hide();
    area.lbl_wdrift->hide();
    // Visibility follows the option, so an earlier caption stays only while moa_note_visible is
    // set.
    area.lbl_MOA->setVisible(s.options.moa_note_visible);
    if (QAction* a = m.action("mnu_print_results")) a->setEnabled(true);
    area.hide_work();
    cr.moa_note_done = false;
    return true;
}

/*
 * Draws the trajectory chart's range axis and the marks at sampled points of a flight, through a
 * chart_layout that successive calls share. draw_range sets axis_y and labels the range in yards.
 * mark_cross draws a vertical mark at the bullet's x with its speed and range. When a call is
 * entered with cross_mark false, it also shows the height error in tenths of an inch. Calls to
 * mark_cross pass label_end, label_raised and cross_mark from one to the next, so their order
 * matters: each mark is placed against the range label of the last crossing mark.
 */
#include "common/chart_axis.h"

#include <cmath>

#include "common/flight.h"
#include "common/numtext.h"

namespace chart {

std::string tenths_text(double pos_y_ft, float scope_height) {
    const double err = 12 * pos_y_ft - scope_height;
    // At 0.25 ft with a 1.5 in scope, the error is 1.5 in; that gives 15 tenths, shown as 1.5.
    return str_double(CInt(10 * err) / 10);
}

std::string tenths_text_single(float pos_y_ft, float scope_height) {
    const float err = 12.0f * pos_y_ft - scope_height;
    const float tenths = static_cast<float>(CInt(10.0f * err));
    return str_single(tenths / 10.0f);
}

void draw_range(surface& s, chart_layout& c, const rules& r, int calc_range) {
    s.set_solid_width(1);
    s.set_colour(black);
    c.axis_y = static_cast<float>(r.axis_y);
    const double y = c.axis_y;
    s.line(c.muzzle_x, y, c.target_x, y);
    s.line(c.muzzle_x, y - 40, c.muzzle_x, y + 40);
    s.line(c.target_x, y - 40, c.target_x, y + 40);

    const double label_y = y + 40;
    const std::string range_text = str_int(calc_range);
    // Measured labels centre the range text on the target tick; otherwise the text is set back by
    // the fixed range_label_back.
    const double end_label = r.measured_labels ? c.target_x - s.text_width(range_text) / 2
                                               : c.target_x - r.range_label_back;
    s.text(end_label, label_y, range_text);
    s.text(c.muzzle_x - 50, label_y, "0");
    s.set_colour(dark_blue);
    s.text(960, label_y, "Yards");
    s.set_colour(black);

    // Ranges of 75 yards or less get no inner ticks. For 100 yards there is one tick at 50,
    // because the loop stops below calc_range.
    if (calc_range <= 75) return;
    for (int yards = 50; yards < calc_range; yards += 50) {
        // Yards times 3 give feet, which twips_per_foot maps onto the chart.
        const double tick_x = c.muzzle_x + c.twips_per_foot * 3 * yards;
        const std::string t = str_int(yards);
        const double label_x = r.measured_labels ? tick_x - s.text_width(t) / 2
                                                 : tick_x - r.char_back * static_cast<double>(t.size());
        // A label that would crowd the range label is left out, tick and all.
        if (label_x > end_label - 300) continue;
        s.text(label_x, label_y, t);
        s.line(tick_x, y - 40, tick_x, y + 40);
    }
}

void mark_cross(surface& s, chart_layout& c, const rules& r, flight_state& f, double apex_y_ft,
                float scope_height) {
    s.set_bold(true);
    double x = c.muzzle_x + c.twips_per_foot * f.pos_x;
    // The mark's vertical centre comes from plot_inches, not from pos_y.
    const double y = c.bore_y - c.twips_per_inch * c.plot_inches;

    // Near the target the labels printed there take the place of a mark.
    if (x > c.target_x - 500) {
        s.set_colour(dark_red);
        c.cross_mark = false;
        s.set_bold(false);
        return;
    }

    c.digit_width = s.text_width("33");
    // A mark close to the muzzle is pushed right so its labels stay clear of mark_left.
    if (x < r.mark_left + c.digit_width) x = r.mark_left + c.digit_width;

    // Labels of a mark that would run into the previous crossing's range label
    // drop to the far row; the mark after a dropped one returns to the near row
    // and moves right of that label instead.
    double offset;
    if (c.label_raised) {
        c.label_raised = false;
        offset = r.offset_near;
        if (c.label_end > x) x = c.label_end + 50;
    } else if (c.label_end > x) {
        offset = r.offset_far;
        c.label_raised = true;
    } else {
        offset = r.offset_near;
    }

    s.line(x, y - 80, x, y + 80);

    // bullet_speed is written back into the flight state; the label cuts it to whole ft/s.
    f.bullet_speed = std::sqrt(f.vel_x * f.vel_x + f.vel_y * f.vel_y);
    s.text(x - 250, r.label_ref_y + offset - 10, str_double(Int(f.bullet_speed)) + "f/s");

    // Only a call entered with cross_mark false shows this height label, and it uses the apex
    // height passed in.
    if (!c.cross_mark) {
        const std::string err = r.single_apex
                                    ? tenths_text_single(static_cast<float>(apex_y_ft), scope_height)
                                    : tenths_text(apex_y_ft, scope_height);
        s.text(x - 50 * static_cast<double>(err.size()), y - 275, err + "\" ");
    }

    const std::string range_text = str_double(CInt(f.pos_x / 3)) + "yds.";
    // label_end is recorded only for a call entered with cross_mark true; the next mark compares
    // its x against it.
    if (c.cross_mark) c.label_end = static_cast<std::int32_t>(CInt(x + s.text_width(range_text)));
    s.text(x - 250, r.label_ref_y + offset + 200, range_text);

    s.set_colour(dark_red);
    // Every path leaves cross_mark false and the colour dark red, so the caller has to set
    // cross_mark again before each crossing mark.
    c.cross_mark = false;
    s.set_bold(false);
}

}  // namespace chart

/*
 * Draws the animated side view of a result on the main window's persistent canvas, and wraps that
 * canvas as a chart::surface so the shared axis and mark routines can draw on it. layout_scene
 * turns the window size into the chart_layout scales and returns where the shooter, target and
 * line of sight go. show_graphic then launches the bullet, steps it in a loop with basecalc and
 * calcwind, plots each point, marks the apex and both line-of-sight crossings, and prints speed
 * and error at the target. hit_ground ends the path early, and show_lead and show_wind stack their
 * labels under the summary box. All state moves through the session's calc_run, chart_layout and
 * flight_state.
 */
#include "mainwin/traj_graphic.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <cmath>

#include "ballistic/drift.h"
#include "ballistic/step.h"
#include "common/numtext.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "mainwin/traj_table.h"
#include "platform/canvas.h"
#include "platform/pointer.h"
#include "platform/text_util.h"

namespace {

// Sixteen fixed colours picked by palette index; the double modulo wraps any int into 0..15, so -1
// gives entry 15 and 17 gives entry 1.
QColor palette_colour(int i) {
    static const QColor table[16] = {
        {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},   {128, 0, 128},
        {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    return table[(i % 16 + 16) % 16];
}


// The canvas font is read as a copy, so the bold change only takes effect once it is handed back
// through set_font.
void set_bold(canvas& c, bool on) {
    QFont f = c.draw_font();
    f.setBold(on);
    c.set_font(f);
}

}  // namespace

void canvas_surface::set_colour(int palette_index) { c_.set_fore_color(palette_colour(palette_index)); }
void canvas_surface::set_bold(bool on) { ::set_bold(c_, on); }
// The solid style is set along with the width, so a dashed style left by earlier drawing does not
// carry into the chart rules' lines.
void canvas_surface::set_solid_width(int width) {
    c_.set_draw_style(Qt::SolidLine);
    c_.set_draw_width(width);
}
void canvas_surface::line(double x1, double y1, double x2, double y2) { c_.line(x1, y1, x2, y2); }
void canvas_surface::text(double x, double y, const std::string& s) { c_.print_text(x, y, q(s)); }
double canvas_surface::text_width(const std::string& s) { return c_.text_width(q(s)); }

// One scale keeps the scene's proportions: the smaller of width/7548 and height/4820. A 7548 by
// 2410 window gives 1.0 and 0.5, so every size is halved. target_top stays at 3420 whatever the
// scale. At scale 1, los_y is 3882 and shooter_top is 3356 + 400 = 3756.
scene_place layout_scene(chart_layout& c, float window_width, float window_height, int calc_range,
                         float scope_height, double apex_height) {
    scene_place p;
    c.window_width = window_width;
    c.window_height = window_height;
    c.width_scale = c.window_width / 7548.0;
    c.height_scale = c.window_height / 4820.0;
    c.draw_scale = c.width_scale > c.height_scale ? c.height_scale : c.width_scale;
    const double ds = c.draw_scale;

    p.shooter_width = static_cast<int>(Int(ds * 1512));
    p.shooter_height = static_cast<int>(Int(ds * 1092));
    p.target_width = static_cast<int>(Int(ds * 240));
    p.target_height = static_cast<int>(Int(ds * 948));
    p.target_left = static_cast<int>(Int(ds * 7177));
    p.target_top = 3420;
    p.los_y = p.target_top + static_cast<int>(Int(ds * 462));
    p.los_x2 = static_cast<int>(Int(ds * 7296));
    p.shooter_top = 3356 + static_cast<int>(Int((p.los_y - 3482) - 126 * (ds - 1)));

    // calc_range is in yards, so 3*calc_range is the range in feet, spread over 5724*ds across the
    // scene. With 300 yd at scale 1 that is 5724/900, about 6.36 per foot. target_x therefore lies
    // 5724*ds past the muzzle for every range.
    c.twips_per_foot = ds * 5724 / (3.0 * calc_range);
    // The scope height is drawn as 42*ds, and bore_y sits that far below the line of sight. A 1.5
    // in. scope gives 28 per inch.
    c.twips_per_inch = ds * 42 / scope_height;
    // A high trajectory is squeezed so that its apex reaches nine tenths of the
    // room above the line of sight.
    const double room = p.los_y - p.target_top;
    // apex_height is in feet, hence the factor 12. At scale 1 the room is 462; with 28 per inch, a
    // 2 ft apex needs 672, so the scale drops to 462/24*0.9, about 17.3.
    if (c.twips_per_inch * apex_height * 12 > room) c.twips_per_inch = room / (apex_height * 12) * 0.9;

    c.bore_y = Int(ds * 42 + p.los_y);
    c.muzzle_x = p.shooter_width + 48;
    c.target_x = Int(c.muzzle_x + c.twips_per_foot * 3 * calc_range);
    return p;
}

// The clicks are the scope offset divided by the click angle and rounded by CInt: 0.5/0.125 gives
// "+4". The first character of the number text is dropped because the sign comes from `sign`.
// Distances arrive in feet and are divided by 3 for yards, so 384 ft reads as 128 yds.
QString max_error_caption(double scope_offset, double click_angle, const QString& apex_rise, double apex_x_ft,
                          double max_error, double blank_range_ft) {
    const QString sign = scope_offset < 0 ? QStringLiteral("-") : QStringLiteral("+");
    const QString clicks = q(str_double(CInt(scope_offset / click_angle))).mid(1);
    return sign + clicks + QStringLiteral(" clicks will put you ") + apex_rise + QStringLiteral(" inches high at ") +
           q(str_double(CInt(apex_x_ft / 3))) + QStringLiteral(" yds., and") + q(str_double(max_error)) +
           QStringLiteral(" inches low at ") + q(str_double(CInt(blank_range_ft / 3))) + QStringLiteral(" yds.");
}

traj_graphic::traj_graphic(mainform& mf, results_area& a) : m(mf), area(a) {}

// The run_guard lives for the whole drawing. Each early return clears the busy pointer first,
// because a false yield means the window is closing.
bool traj_graphic::show_graphic(bool animate) {
    run_guard run(m.runs());
    session& s = m.s;
    calc_run& cr = s.calc;
    chart_layout& c = s.chart;
    flight_state& f = s.flight;
    canvas& sf = *m.surface();
    canvas_surface surf(sf);

    // These per-drawing flags are reset before anything is drawn, because the marks and hit_ground
    // set them again during the loop.
    cr.moa_note_done = false;
    area.set_target_speed_text(QRectF());
    pointer::set_busy(true);
    set_bold(sf, true);

    c.label_end = 0;
    c.cross_mark = false;
    c.label_raised = false;
    cr.bullet_grounded = false;

    // Scene and scales.
    if (cr.apex_height == 0) cr.apex_height = f.pos_y;
    // An apex height still at zero was replaced just above by the flight's current height, so the
    // squeeze in layout_scene has a value to work with.
    const scene_place p = layout_scene(c, static_cast<float>(m.width_twips()), static_cast<float>(m.height_twips()),
                                       cr.calc_range, s.rifle.scope_height, cr.apex_height);
    sf.place(area.shooter, 48, p.shooter_top, p.shooter_width, p.shooter_height);
    sf.place(area.target, p.target_left, p.target_top, p.target_width, p.target_height);
    area.los_line->set_ends(732, p.los_y, p.los_x2, p.los_y);

    // The range axis runs along the shooter's feet. Its label offsets scale with pixel_scale so
    // they hold on high-density screens.
    chart::rules axis;
    axis.axis_y = p.shooter_top + p.shooter_height;
    axis.measured_labels = true;
    axis.offset_near = 80 * c.pixel_scale;
    axis.offset_far = 450 * c.pixel_scale;
    axis.label_ref_y = p.los_y;
    axis.mark_left = 48 + p.shooter_width;
    chart::draw_range(surf, c, axis, cr.calc_range);
    area.show_scene();
    set_bold(sf, false);

    // Launch.
    choose_run_values(f, s.rifle, s.active, s.air);
    // The time step is 0.0001 s. Position and time start at zero, so the path begins at the
    // muzzle.
    f.time_step = 0.0001;
    f.pos_x = f.pos_y = f.flight_time = 0;
    cr.prev_y = 0;
    f.drift_10mph = 0;
    double next_mark = 150;
    bool apex_done = false, first_done = false, second_done = false;
    // The launch angle adds up the adjustment angle, the scope clicks' offset and the rifle's zero
    // angle.
    launch(f, f.run_mv, cr.adjust_angle + s.clicks.scope_offset + s.rifle.zero_angle);
    set_gravity(f, cr.elev_angle);
    apex_rise_.clear();
    apex_x_ = 0;

    if (s.settings.sound_on) area.play(QStringLiteral("rifle.wav"));
    surf.set_colour(chart::dark_red);
    if (!area.yield()) {
        pointer::set_busy(false);
        return false;
    }

    const double end_x = 3.0 * cr.calc_range;
    const double ground_y = p.shooter_top + p.shooter_height;
    const float scope_height = s.rifle.scope_height;
    last_x_ = c.muzzle_x;
    last_y_ = c.bore_y;
    while (f.pos_x < end_x) {
        if (f.pos_x > next_mark) {
            // Each 150-ft piece of the path goes on screen at its own frame.
            next_mark = f.pos_x + 150;
            // Each 150 ft piece reports 75/(range/50) of work. At 300 yd that is 12.5 per piece
            // over 900/150 = 6 pieces, so the whole flight reports about 75 at any range.
            double amount = 75 / (cr.calc_range / 50.0);
            area.do_work(amount);
            if (!area.yield(animate)) {
                pointer::set_busy(false);
                return false;
            }
        }
        // Stopping here also keeps the loop from running forever once the forward speed is gone.
        if (!(f.vel_x > 0)) break;  // the step is defined for a forward speed only
        basecalc(f);
        f.pos_y = f.pos_y + f.time_step * f.vel_y;
        f.pos_x = f.pos_x + f.time_step * f.vel_x;
        if (s.options.wind_on) calcwind(f);
        // pos_y is in feet. plot_inches is the height in inches that the plot and both crossing
        // tests use.
        c.plot_inches = static_cast<float>(CInt(120 * f.pos_y) / 10);

        last_x_ = c.muzzle_x + c.twips_per_foot * f.pos_x;
        // Screen y grows downward, so a higher bullet means a smaller y below bore_y.
        last_y_ = c.bore_y - c.twips_per_inch * c.plot_inches;
        sf.pset(last_x_, last_y_, sf.fore_color());

        // The apex is the first step whose height falls below the previous step's. prev_y is
        // updated only after these tests, so each comparison sees the step before.
        if (!apex_done && f.pos_y < cr.prev_y) {
            surf.set_colour(chart::dark_green);
            chart::mark_cross(surf, c, axis, f, f.pos_y, scope_height);
            apex_rise_ = q(chart::tenths_text(f.pos_y, scope_height));
            apex_x_ = f.pos_x;
            apex_done = true;
        }
        // The line of sight lies scope_height inches above the bore. The first crossing is on the
        // way up; the second only counts after the first and is on the way down.
        if (!first_done && c.plot_inches > scope_height) {
            surf.set_colour(chart::dark_blue);
            c.cross_mark = true;
            chart::mark_cross(surf, c, axis, f, f.pos_y, scope_height);
            first_done = true;
        }
        if (first_done && !second_done && c.plot_inches < scope_height) {
            surf.set_colour(chart::dark_blue);
            c.cross_mark = true;
            chart::mark_cross(surf, c, axis, f, f.pos_y, scope_height);
            second_done = true;
        }
        cr.prev_y = f.pos_y;
        f.flight_time = f.flight_time + f.time_step;

        // Setting pos_x to end_x ends the loop, and hit_ground sets bullet_grounded, which
        // suppresses the target texts below.
        if (last_y_ > ground_y) {
            f.pos_x = end_x;
            hit_ground();
        }
    }

    // Speed and error at the target.
    set_bold(sf, true);
    if (!cr.bullet_grounded) {
        surf.set_colour(chart::black);
        const double x = c.target_x - 500, y = p.target_top - 400;
        f.bullet_speed = std::sqrt(f.vel_x * f.vel_x + f.vel_y * f.vel_y);
        const QString speed = q(str_double(Int(f.bullet_speed))) + QStringLiteral("f/s");
        sf.print_text(x, y, speed);
        area.set_target_speed_text(QRectF(x, y, sf.text_width(speed), sf.text_height(speed)));
        QString err;
        // e is the error at the target in inches: the height in feet times 12, minus the scope
        // height. An error under 0.1 in. either way is shown as "0".
        const double e = 12 * f.pos_y - scope_height;
        // With a nonzero max_error the negated max error, in tenths, is printed instead of the
        // computed height.
        if (cr.max_error == 0)
            err = std::fabs(e) < 0.1 ? QStringLiteral("0") : q(chart::tenths_text(f.pos_y, scope_height));
        else
            err = q(str_double(CInt(-10 * cr.max_error) / 10));
        sf.print_text(c.target_x - 300, y + sf.text_height(speed), err + QStringLiteral("\""));
    }
    pointer::set_busy(false);
    area.hide_work();
    set_bold(sf, false);

    // Only a run that found a blank range gets the caption. moa_note_visible is set here and is
    // not cleared anywhere in this function.
    if (cr.blank_range != 0) {
        area.set_moa_caption(max_error_caption(s.clicks.scope_offset, s.clicks.click_angle, apex_rise_, apex_x_,
                                               cr.max_error, cr.blank_range));
        s.options.moa_note_visible = true;
        area.centre_moa();
        area.lbl_MOA->show();
        cr.moa_note_done = true;
    }
    area.lbl_MOA->setVisible(s.options.moa_note_visible);

    // The lead and wind labels appear only in the graphic view with no adjustment shown, and then
    // only in a normal window state or on a small screen.
    const bool normal_state = !m.isMaximized() && !m.isMinimized();
    const bool labels = s.options.graphic_view && !cr.adjust_shown && (normal_state || s.ui.small_screen);
    if (labels) {
        if (s.options.lead_on)
            show_lead();
        else
            area.lbl_lead->hide();
        if (s.options.wind_on)
            show_wind();
        else
            area.lbl_wdrift->hide();
    } else {
        area.lbl_lead->hide();
        area.lbl_wdrift->hide();
    }
    if (QAction* a = m.action("mnu_print_results")) a->setEnabled(true);

    // A maximized window on a large screen also shows the table, and its result becomes this
    // drawing's result.
    if (m.isMaximized() && !s.ui.small_screen) return area.table().show_table();
    return true;
}

// The height at ground contact is printed up and left of the last point drawn. It reads pos_y,
// which the loop leaves unchanged when it stops here.
void traj_graphic::hit_ground() {
    session& s = m.s;
    canvas& sf = *m.surface();
    s.calc.bullet_grounded = true;
    set_bold(sf, true);
    const QString h = q(str_double(Int(120 * s.flight.pos_y) / 10)) + QStringLiteral("\"");
    sf.print_text(last_x_ - 300, last_y_ - 500, h);
    set_bold(sf, false);
    if (s.settings.sound_on) area.play(QStringLiteral("glass.wav"));
}

void traj_graphic::show_lead() {
    session& s = m.s;
    if (s.calc.bullet_grounded) return;
    // mph times 5280/3600 gives feet per second. A 0.3 s flight against a 10 mph target gives
    // 14.67 * 0.3, about 4.4 ft, before the tenths step.
    const double lead = Int(10 * s.flight.flight_time * s.settings.target_speed * 5280 / 3600) / 10;
    area.lbl_lead->setText(QStringLiteral("Lead moving target by ") + q(str_double(lead)) +
                           QStringLiteral(" feet at ") + q(str_int(s.calc.calc_range)) + QStringLiteral(" yds."));
    area.autosize(area.lbl_lead);
    // The label is placed 40 below the summary box, so it follows the box's current place and
    // size.
    const double top = area.top_of(m.summary_box()) + area.height_of(m.summary_box()) + 40;
    m.surface()->place(area.lbl_lead, 48, static_cast<int>(top));
    area.lbl_lead->show();
}

void traj_graphic::show_wind() {
    session& s = m.s;
    if (s.calc.bullet_grounded) return;
    // Drift was integrated for a 10 mph wind and scales linearly, so 20 mph doubles it.
    const double drift = s.flight.drift_10mph * (s.options.wind_speed / 10.0);
    const double shown = CInt(10 * drift) / 10;
    area.lbl_wdrift->setText(QStringLiteral("For") + q(str_int(s.options.wind_speed)) +
                             QStringLiteral(" mph wind, drift is") + q(str_double(shown)) + QStringLiteral("\" at ") +
                             q(str_int(s.calc.calc_range)) + QStringLiteral(" yds."));
    area.autosize(area.lbl_wdrift);
    // With the lead label on, the wind label goes directly under it. Otherwise it takes the lead
    // label's place under the summary box.
    const double top = s.options.lead_on
                           ? area.top_of(area.lbl_lead) + area.height_of(area.lbl_lead)
                           : area.top_of(m.summary_box()) + area.height_of(m.summary_box()) + 40;
    m.surface()->place(area.lbl_wdrift, 48, static_cast<int>(top));
    area.lbl_wdrift->show();
}

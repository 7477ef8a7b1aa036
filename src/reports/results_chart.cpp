/*
 * Prints the results page's trajectory chart and the table under it. print_chart places the
 * caption, the pictures and the line of sight, and scales feet and inches to twips.
 * chart::draw_range then draws the range axis through printer_surface. The flight is stepped with
 * fly_pass: the path is drawn in segments of about 30 feet, the apex and the scope-line crossings
 * are marked, and each point is fed to table_capture for print_table. A stop request aborts the
 * document without a box; an axis failure or any other exception aborts it with its own message.
 */
#include "reports/results_chart.h"

#include "ballistic/drift.h"
#include "ballistic/step.h"
#include "common/numtext.h"
#include "reports/print_job.h"
#include "reports/results_table.h"

#include <cmath>
#include <exception>
#include "platform/text_util.h"

namespace reports {

namespace {


// Any index other than the three dark colours, chart::black included, prints black.
QColor palette_colour(int i) {
    switch (i) {
    case chart::dark_blue: return {0, 0, 128};
    case chart::dark_green: return {0, 128, 0};
    case chart::dark_red: return {128, 0, 0};
    default: return {0, 0, 0};
    }
}

// The chart rules drawing on the printer: a text goes to its place and the
// print position moves on to the next line, as a printed line does.
class printer_surface : public chart::surface {
public:
    explicit printer_surface(printer_device& dev) : dev_(dev) {}
    void set_colour(int palette_index) override { dev_.set_fore_color(palette_colour(palette_index)); }
    void set_bold(bool on) override { dev_.set_font_bold(on); }
    void set_solid_width(int width) override {
        dev_.set_line_width(width);
        dev_.set_line_style(line_style::solid);
    }
    void line(double x1, double y1, double x2, double y2) override { dev_.line(x1, y1, x2, y2); }
    void text(double x, double y, const std::string& s) override {
        dev_.set_current_x(x);
        dev_.set_current_y(y);
        dev_.print_line(q(s));
    }
    double text_width(const std::string& s) override { return dev_.text_width(q(s)); }

private:
    printer_device& dev_;
};

// The range axis failed: the job is gone, so the chart cannot go on either.
struct axis_failed {};

// Widens the whole chart: the 5724-twip nominal range becomes 6868.8 twips, and the target picture
// and line of sight move out with it.
constexpr double scale = 1.2;

}  // namespace

void print_chart(printer_device& dev, dialogs& boxes, run_hooks& hooks, const chart_input& in,
                 flight_state& f, chart_layout& c, chart_state& state) {
    try {
        printer_surface surf(dev);
        const float scope_height = in.rifle.scope_height;
        // Reset so that a grounding left from an earlier print does not hide the path.
        state.bullet_grounded = false;

        if (in.moa_note_visible) {
            dev.set_current_x((c.page_width - dev.text_width(in.moa_caption)) / 2);
            dev.set_current_y(dev.current_y() + 600);
            dev.set_font_bold(true);  // left on: the range axis is printed bold after it
            dev.print_line(in.moa_caption);
        }
        c.label_end = 0;
        c.cross_mark = false;
        c.label_raised = false;
        f.drift_10mph = 0;
        c.draw_scale = scale;
        // The chart starts 1500 twips below the print position, so it sits lower when the caption
        // has been printed.
        c.chart_top = dev.current_y() + 1500;
        c.chart_left = 1000;
        const double los_y = c.chart_top + 142;

        // 711 is half the picture's 1422-twip height, so the target picture is centred on the line
        // of sight at chart_top + 142.
        dev.picture(in.target, c.chart_left + scale * 7283 - 150, c.chart_top + 142 - 711, 360, 1422);
        dev.picture(in.shooter, c.chart_left, c.chart_top, 1814, 1319);
        dev.set_line_style(line_style::dashed);
        dev.line(c.chart_left + scale * 700, los_y, c.chart_left + scale * 7283, los_y);

        // Scales: the range always spans 5724 x 1.2 twips; a high apex is
        // squeezed to 7 inches of the nominal scale.
        c.twips_per_foot = scale * 5724 / (3.0 * in.calc_range);
        // 42 nominal twips span the scope height: 1.2 x 42 / 1.5 inches gives 33.6 twips per inch.
        c.twips_per_inch = scale * 42 / scope_height;
        // With no apex height kept in state, the current height stands in for it.
        if (state.apex_height == 0)
            state.apex_height = f.pos_y;
        // An apex above 7 inches is squeezed: 1 foot is 12 inches, so 33.6 x 7 / 12 gives 19.6
        // twips per inch.
        if (12 * state.apex_height > 7)
            c.twips_per_inch = c.twips_per_inch * 7 / (12 * state.apex_height);
        c.bore_y = c.chart_top + 188;
        c.muzzle_x = c.chart_left + 1815;
        // The length 3 x calc_range, compared with pos_x in the loop, always spans 6868.8 twips:
        // calc_range 300 gives 900, so 7.632 twips per foot.
        c.target_x = Int(c.muzzle_x + c.twips_per_foot * 3 * in.calc_range);

        chart::rules rules;
        rules.axis_y = c.chart_top + 1320;
        rules.measured_labels = false;
        rules.range_label_back = 150;
        rules.char_back = 37;
        rules.offset_near = 170;
        rules.offset_far = 600;
        rules.label_ref_y = los_y;
        rules.mark_left = c.chart_left + 1814;
        rules.single_apex = true;
        // The inner catch shows the axis message and throws axis_failed; that type is not a
        // std::exception, so the outer generic catch cannot show a second box.
        try {
            chart::draw_range(surf, c, rules, in.calc_range);
        } catch (const std::exception&) {
            report_print_failure(dev, boxes, msg_axis_failed);
            throw axis_failed{};
        }
        // Turns off the bold that the caption left on for the range axis.
        dev.set_font_bold(false);
        c.print_apex = 0;

        // Launch.
        choose_run_values(f, in.rifle, in.active, in.air);
        f.time_step = 0.0001;
        // The launch angle adds the adjustment, the scope offset and the rifle's zero angle.
        launch(f, f.run_mv, in.adjust_angle + in.scope_offset + in.rifle.zero_angle);
        state.prev_y = 0;
        set_gravity(f, in.elev_angle);
        // The first path segment ends past 30 feet, and each later one 30 feet past the point that
        // ended the one before.
        double next_line_end = 30;
        bool apex_done = false, first_done = false, second_done = false;

        table_setup table;
        table.calc_range = in.calc_range;
        table.max_error = in.max_error;
        table.scope_height = scope_height;
        table.lead_on = in.lead_on;
        table.wind_on = in.wind_on;
        table.wind_speed = in.wind_speed;
        table.target_speed = in.target_speed;
        // The table's bullet weight comes from the active load when that is on, else from the
        // rifle's cartridge weight text.
        table.bullet_weight = in.active.active_on ? in.active.active_weight : Val(in.rifle.cart_weight_text);
        table_capture capture(table);

        dev.set_fore_color(palette_colour(chart::dark_red));
        // Yields once before any path is drawn, so a stop asked for meanwhile throws the whole job
        // away.
        hooks.yield_once();
        if (hooks.stopping()) {
            dev.abort_document();
            return;
        }
        double prev_px = c.muzzle_x, prev_py = c.bore_y;
        // The lambdas read c.plot_inches and f.pos_x at each call, so they give the current point.
        auto point_y = [&] { return c.bore_y - c.twips_per_inch * c.plot_inches; };
        auto point_x = [&] { return c.muzzle_x + c.twips_per_foot * f.pos_x; };

        bool stopped = false;
        const double end_x = 3.0 * in.calc_range;
        while (f.pos_x < end_x && !stopped) {
            const bool stepped = fly_pass(f, f.run_bc, [&] {
                c.plot_inches = static_cast<float>(Int(120 * f.pos_y) / 10);
                if (in.wind_on)
                    calcwind(f);
                // The apex is the first point lower than the one before it; prev_y is updated at
                // the end of each callback.
                if (!apex_done && f.pos_y < state.prev_y) {
                    apex_done = true;
                    dev.set_fore_color(palette_colour(chart::dark_green));
                    c.print_apex = static_cast<float>(f.pos_y);
                    chart::mark_cross(surf, c, rules, f, c.print_apex, scope_height);
                }
                // The else keeps both crossings off the same point: the first marks the path
                // rising above the scope height, the second marks it dropping back below.
                if (!first_done && c.plot_inches > scope_height) {
                    first_done = true;
                    dev.set_fore_color(palette_colour(chart::dark_blue));
                    c.cross_mark = true;
                    chart::mark_cross(surf, c, rules, f, c.print_apex, scope_height);
                } else if (first_done && !second_done && c.plot_inches < scope_height) {
                    second_done = true;
                    dev.set_fore_color(palette_colour(chart::dark_blue));
                    c.cross_mark = true;
                    chart::mark_cross(surf, c, rules, f, c.print_apex, scope_height);
                }
                // A stop request seen here only sets `stopped`; the loop condition ends the flight
                // once fly_pass returns.
                if (!state.bullet_grounded && f.pos_x > next_line_end) {
                    next_line_end = f.pos_x + 30;
                    const double x = point_x(), y = point_y();
                    dev.line(prev_px, prev_py, x, y);
                    prev_px = x;
                    prev_py = y;
                    hooks.yield_once();
                    if (hooks.stopping())
                        stopped = true;
                }
                capture.at_point(f);
                state.prev_y = f.pos_y;
            });
            // Without this break the loop could spin forever, since pos_x would never reach end_x.
            if (!stepped)
                break;  // the bullet no longer moves along the line of sight
            // Page y grows downward, so a point below chart_top + 1320, the axis line, has reached
            // the ground; only the first such point prints its height.
            if (!state.bullet_grounded && point_y() > c.chart_top + 1320) {
                // The path reaches the ground: its height is printed there and
                // no more path is drawn.
                state.bullet_grounded = true;
                dev.set_current_x(dev.current_x() - 200);
                dev.set_current_y(dev.current_y() - 800);
                dev.set_fore_color(palette_colour(chart::black));
                dev.set_font_bold(true);
                dev.print_line(q(str_single(c.plot_inches)) + "\"");
                dev.set_font_bold(false);
            }
        }
        if (stopped) {
            dev.abort_document();
            return;
        }
        // Draws the last stretch, since the flight usually ends between two 30-foot marks.
        if (!state.bullet_grounded)
            dev.line(prev_px, prev_py, point_x(), point_y());
        capture.finish(f);

        // Speed and error at the target.
        dev.set_font_bold(true);
        if (!state.bullet_grounded) {
            dev.set_fore_color(palette_colour(chart::black));
            QString error;
            // With max_error 0 the error comes from the final height, and anything under 0.1 inch
            // prints as "0"; otherwise the negated max_error is printed in tenths.
            if (in.max_error == 0) {
                const double e = 12 * f.pos_y - scope_height;
                error = std::fabs(e) < 0.1 ? QStringLiteral("0") : q(chart::tenths_text(f.pos_y, scope_height));
            } else {
                error = q(str_double(CInt(-10 * in.max_error) / 10));
            }
            dev.set_current_x(c.target_x - 200);
            dev.set_current_y(c.chart_top + 875);
            dev.print_line(error + "\"");
            dev.set_current_x(c.target_x - 500);
            dev.set_current_y(c.chart_top - 800);
            // The speed is the length of the velocity vector, cut to a whole number by Int.
            dev.print_line(q(str_double(Int(std::sqrt(f.vel_x * f.vel_x + f.vel_y * f.vel_y)))) + "f/s");
        }
        dev.set_font_bold(false);

        print_table(dev, capture.columns(), table, c);
    } catch (const axis_failed&) {
        // Reported where it happened.
    } catch (const std::exception&) {
        // Aborts the job left over from any other failure and shows the chart message.
        report_print_failure(dev, boxes, msg_chart_failed);
    }
}

}  // namespace reports

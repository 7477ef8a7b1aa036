/*
 * Runs the two scope-adjustment commands. Each refuses to run while a panel is open, when the
 * window size was refused, or when clicks are already set. It then asks for a value until the
 * value is valid or the user gives up, and clears the last answer. Next it runs an engine search
 * under a run guard, with progress shown on the results area's bar. How the search ends decides
 * between a message and a drawing of the trajectory with the found angle as the scope offset.
 * After drawing, the angle moves into the run's adjust angle and the offset goes back to zero;
 * offset_reset zeroes it on every other exit too.
 */
#include "mainwin/scope_adjust.h"

#include <QLabel>
#include <cmath>

#include "ballistic/adjust_search.h"
#include "ballistic/searches.h"
#include "common/numtext.h"
#include "mainwin/results_area.h"
#include "mainwin/traj_graphic.h"
#include "mainwin/traj_table.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "platform/run_guard.h"
#include "platform/text_util.h"

namespace {

// Both commands show this when their search ends too_slow.
const QString too_slow_text = QStringLiteral("Velocity too low for this rifle and function");

// The clicks angle holds the trial angle while a search runs; whatever way the
// command ends, the scope is left without clicks.
struct offset_reset {
    session& s;
    // Set only by For max error of..., whose drawing also uses blank_range, so that value is
    // cleared with the offset.
    bool blank_range_too;
    ~offset_reset() {
        s.clicks.scope_offset = 0;
        if (blank_range_too) s.calc.blank_range = 0;
    }
};

// Top-left corner of the command's input box: 1200 twips right of and
// 1000 twips below the window's corner.
QPoint box_place(const mainform& m) {
    // Frame geometry is in pixels and the offsets are in twips. For example, at 15 twips per pixel
    // a left edge of 100 px gives 1500 + 1200 = 2700.
    const double tpp = m.surface()->twips_per_pixel();
    return QPoint(static_cast<int>(std::lround(m.frameGeometry().left() * tpp)) + 1200,
                  static_cast<int>(std::lround(m.frameGeometry().top() * tpp)) + 1000);
}

// The search is over: the progress bar goes and the pointer is the default.
void end_work(results_area& area) {
    area.hide_work();
    pointer::set_busy(false);
}

// The run's hooks, with the search's progress on the window's bar.
struct bar_hooks : run_hooks {
    run_hooks& run;
    results_area& area;
    bar_hooks(run_hooks& r, results_area& a) : run(r), area(a) {}
    void yield_once() override { run.yield_once(); }
    bool stopping() const override { return run.stopping(); }
    void busy(bool on) override { run.busy(on); }
    // Only progress goes to the results bar. Yielding, stop checks and the busy state pass
    // straight to the run's own hooks.
    void advance(double& amount) override { area.do_work(amount); }
};

}  // namespace

QString range_adjust_message(double angle, double click_angle, int calc_range) {
    // Only an angle of exactly zero counts as already zeroed. A nonzero angle smaller than half a
    // click still gives a sentence with 0 clicks.
    if (angle == 0) return QStringLiteral("You are already zeroed at this range and elevation.");
    const QString word = angle < 0 ? QStringLiteral("subtract ") : QStringLiteral("add ");
    // The click count is the angle over the click angle, rounded by CInt. mid(1) drops the first
    // character of its text, so the sign comes from the word, not the number.
    const QString clicks = q(str_double(CInt(angle / click_angle))).mid(1);
    return QStringLiteral("You must ") + word + clicks + QStringLiteral(" clicks to be zeroed at ") +
           q(str_int(calc_range)) + QStringLiteral(" yards.");
}

scope_adjust::scope_adjust(mainform& mf) : m(mf) {
    m.on_command(QStringLiteral("mnu_calc_moa_range"), [this] { mnu_calc_moa_range(); });
    m.on_command(QStringLiteral("mnu_calc_maxerror"), [this] { mnu_calc_maxerror(); });
}

// --- For range of... --------------------------------------------------------

void scope_adjust::mnu_calc_moa_range() {
    session& s = m.s;
    calc_run& cr = s.calc;
    flight_state& f = s.flight;
    results_area& area = *m.results();
    if (s.ui.panel_open) return;
    // check_mainform may set resize_refused, which stops the command here.
    area.check_mainform();
    if (s.ui.resize_refused) return;
    // A nonzero offset means clicks are already dialled in, and the search needs a scope at zero.
    if (s.clicks.scope_offset != 0) {
        m.dlg.msgbox(QStringLiteral("You must set your scope to zero first"), 16,
                     QStringLiteral("Scope Adjustments for Zero at..."));
        return;
    }
    area.hide_graphic();
    cr.max_error = 0;

    const QString title = QStringLiteral("Calculate Scope Adjustments");
    for (;;) {
        const QString answer = m.dlg.inputbox(QStringLiteral("Enter distance in yards."), title,
                                              q(plain_int(cr.last_adj_range)), box_place(m));
        if (answer.isEmpty()) return;
        // Int truncates the number typed. Anything outside 50 to the rifle's max range is refused.
        const double range = Int(Val(answer.toStdString()));
        if (range >= 50 && range <= s.limits.max_range) {
            cr.calc_range = static_cast<int>(range);
            break;
        }
        const QString msg = QStringLiteral("Range must be 50-") + q(str_single(s.limits.max_range)) +
                            QStringLiteral(" yards.");
        // Any answer but Retry ends the command without a search.
        if (m.dlg.msgbox(msg, 37, title) != btn_retry) return;
    }
    // Kept as the default the next prompt offers.
    cr.last_adj_range = static_cast<std::int16_t>(cr.calc_range);
    cr.adjust_shown = true;
    cr.adjust_angle = 0;
    cr.apex_height = 0;
    cr.prev_y = 0;

    run_guard run(m.runs());
    // Declared after the run guard, so it is destroyed first. The offset is zeroed before the
    // guard ends the run.
    offset_reset reset{s, false};
    pointer::set_busy(true);
    area.show_work();
    bar_hooks hooks{run.hooks(), area};
    const range_adjust r =
        solve_range_adjust(f, s.clicks, s.rifle, s.active, s.air, cr.elev_angle, cr.calc_range, hooks);
    passes_ = r.passes;
    cr.prev_y = r.prev_y;
    switch (r.end) {
    case range_end::done:
        break;
    case range_end::too_slow:
        // The bar and busy pointer go before the message box, so neither is left up under it.
        end_work(area);
        m.dlg.msgbox(too_slow_text, 48, QStringLiteral("Calculate MOA for a range of..."));
        area.hide_graphic();
        return;
    case range_end::stopped:
        end_work(area);
        return;
    }
    const double angle = r.angle;
    cr.apex_height = r.prev_y;
    // The drawing uses the found angle as the scope offset. adjust_angle stays 0 until the drawing
    // has succeeded.
    s.clicks.scope_offset = angle;
    cr.adjust_angle = 0;
    const bool drawn = s.options.graphic_view ? area.graphic().show_graphic() : area.table().show_table();
    pointer::set_busy(false);
    // If the window is closing, no label is shown and offset_reset still zeroes the offset.
    if (!drawn) return;   // the window is closing

    area.set_moa_caption(range_adjust_message(angle, s.clicks.click_angle, cr.calc_range));
    area.centre_moa();
    area.lbl_MOA->show();
    // The angle now lives in adjust_angle, and the scope shows no clicks again.
    cr.adjust_angle = angle;
    s.clicks.scope_offset = 0;
}

// --- For max error of... ----------------------------------------------------

void scope_adjust::mnu_calc_maxerror() {
    session& s = m.s;
    calc_run& cr = s.calc;
    flight_state& f = s.flight;
    results_area& area = *m.results();
    const QString title = QStringLiteral("MOA for maximum error of...");
    if (s.ui.panel_open) return;
    area.check_mainform();
    if (s.ui.resize_refused) return;
    if (s.clicks.scope_offset != 0) {
        m.dlg.msgbox(QStringLiteral("You must set your MOA to zero first"), 16, title);
        return;
    }

    const float scope = s.rifle.scope_height;
    for (;;) {
        area.hide_graphic();
        if (cr.last_max_error == 0) cr.last_max_error = static_cast<float>(CInt(10 * (scope + 0.1)) / 10);
        const QString answer = m.dlg.inputbox(QStringLiteral("Enter maximum error, in inches."), title,
                                              q(plain_single(cr.last_max_error)), box_place(m));
        if (answer.isEmpty()) return;
        cr.max_error = Val(answer.toStdString());
        QString problem;
        // The error must be greater than the scope height and at most 10 inches.
        if (cr.max_error <= scope)
            problem = QStringLiteral("Desired error must be greater than your scope height.");
        else if (cr.max_error > 10)
            problem = QStringLiteral("Desired error can not be greater than 10 inches.");
        else
            break;
        if (m.dlg.msgbox(problem, 37, title) != btn_retry) return;
    }
    const double max_error = cr.max_error;
    cr.last_max_error = static_cast<float>(max_error);
    cr.adjust_shown = true;
    cr.blank_range = 0;
    cr.adjust_angle = 0;
    cr.apex_height = 0;

    run_guard run(m.runs());
    // True here, so blank_range is zeroed on any early exit as well.
    offset_reset reset{s, true};
    pointer::set_busy(true);
    area.show_work();
    bar_hooks hooks{run.hooks(), area};
    const max_error_adjust r =
        solve_max_error_adjust(f, s.clicks, s.rifle, s.active, s.air, cr.elev_angle, max_error, hooks);
    passes_ = r.passes;
    cr.peak_found = r.peak_found;
    cr.prev_y = r.prev_y;
    cr.apex_height = r.apex_height;
    switch (r.end) {
    case max_error_end::done:
        break;
    case max_error_end::no_apex:
        end_work(area);
        m.dlg.msgbox(QString::fromLatin1(rifle_corrupt_text), 16);
        return;
    case max_error_end::too_slow:
        end_work(area);
        m.dlg.msgbox(too_slow_text, 48, title);
        area.hide_graphic();
        return;
    case max_error_end::too_close:
        // calc_range keeps the far range the search reached, even though nothing is drawn.
        cr.calc_range = r.far_range_yd;
        m.dlg.msgbox(QStringLiteral("The minimum range for this error is less than 25 yards."), 48, title);
        end_work(area);
        return;
    case max_error_end::stopped:
        end_work(area);
        return;
    }
    // blank_range and the offset hold the search's answer only while the trajectory is drawn.
    // blank_range is cleared right after, whether or not the drawing succeeded.
    cr.blank_range = r.far_range;
    cr.calc_range = r.far_range_yd;
    s.clicks.scope_offset = r.angle;
    const bool drawn = s.options.graphic_view ? area.graphic().show_graphic() : area.table().show_table();
    pointer::set_busy(false);
    cr.blank_range = 0;
    if (!drawn) return;   // the window is closing
    cr.adjust_angle = r.angle;
    s.clicks.scope_offset = 0;
}

REGISTER_COMMAND_GROUP(scope_adjust, 62);

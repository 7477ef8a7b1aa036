#include "mainwin/scope_adjust.h"

#include <QLabel>
#include <cmath>

#include "ballistic/searches.h"
#include "ballistic/step.h"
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


const QString too_slow_text = QStringLiteral("Velocity too low for this rifle and function");

// Slowest speed (along the path, not along the line of sight) with which the
// first trial flight of For range of... may reach three times the range.
constexpr double range_min_speed = 500;

// The clicks angle holds the trial angle while a search runs; whatever way the
// command ends, the scope is left without clicks.
struct offset_reset {
    session& s;
    bool blank_range_too;
    ~offset_reset() {
        s.clicks.scope_offset = 0;
        if (blank_range_too) s.calc.blank_range = 0;
    }
};

// Top-left corner of the command's input box: 1200 twips right of and
// 1000 twips below the window's corner.
QPoint box_place(const mainform& m) {
    const double tpp = m.surface()->twips_per_pixel();
    return QPoint(static_cast<int>(std::lround(m.frameGeometry().left() * tpp)) + 1200,
                  static_cast<int>(std::lround(m.frameGeometry().top() * tpp)) + 1000);
}

// One step of the integration loop with the run's coefficient.
inline void step(flight_state& f) {
    basecalc(f);
    f.pos_y = f.pos_y + f.time_step * f.vel_y;
    f.pos_x = f.pos_x + f.time_step * f.vel_x;
    f.flight_time = f.flight_time + f.time_step;
}

double speed_of(const flight_state& f) { return std::sqrt(f.vel_x * f.vel_x + f.vel_y * f.vel_y); }

}  // namespace

QString range_adjust_message(double angle, double click_angle, int calc_range) {
    if (angle == 0) return QStringLiteral("You are already zeroed at this range and elevation.");
    const QString word = angle < 0 ? QStringLiteral("subtract ") : QStringLiteral("add ");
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
    area.check_mainform();
    if (s.ui.resize_refused) return;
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
        const double range = Int(Val(answer.toStdString()));
        if (range >= 50 && range <= s.limits.max_range) {
            cr.calc_range = static_cast<int>(range);
            break;
        }
        const QString msg = QStringLiteral("Range must be 50-") + q(str_single(s.limits.max_range)) +
                            QStringLiteral(" yards.");
        if (m.dlg.msgbox(msg, 37, title) != btn_retry) return;
    }
    cr.last_adj_range = static_cast<std::int16_t>(cr.calc_range);
    cr.adjust_shown = true;
    cr.adjust_angle = 0;
    cr.apex_height = 0;
    cr.prev_y = 0;

    run_guard run(m.runs());
    offset_reset reset{s, false};
    passes_ = 0;
    choose_run_values(f, s.rifle, s.active, s.air);
    f.time_step = cr.calc_range < 501 ? 0.001 : 0.01;
    int direction = 0;
    set_gravity(f, cr.elev_angle);
    pointer::set_busy(true);
    area.show_work();
    double pass_increment = 5;

    const auto too_slow = [&] {
        area.hide_work();
        pointer::set_busy(false);
        m.dlg.msgbox(too_slow_text, 48, QStringLiteral("Calculate MOA for a range of..."));
        s.clicks.scope_offset = 0;
        area.hide_graphic();
    };

    // A trial flight at the angle in scope_offset to three times the range;
    // false when the bullet is too slow for the search. The first flight
    // stops as soon as the bullet's speed is below the slowest accepted at
    // the range: a bullet that slow does not speed up again before the range
    // (save steeply down hill with a high coefficient, or by falling far
    // below the line), and one that slows toward a stop would never get there. Any flight stops when the bullet no longer moves
    // forward along the line of sight, where the step is undefined.
    const double end_x = 3.0 * cr.calc_range;
    const auto fly = [&](bool first) -> bool {
        ++passes_;
        launch(f, f.run_mv, s.clicks.scope_offset + s.rifle.zero_angle);
        if (first && speed_of(f) < range_min_speed) return false;
        while (f.pos_x < end_x) {
            if (!(f.vel_x > 0)) return false;
            step(f);
            if (f.pos_y > cr.prev_y) cr.prev_y = f.pos_y;
            if (first && speed_of(f) < range_min_speed) return false;
        }
        return true;
    };

    enum class phase { estimate, climb, coarse, fine } ph = phase::estimate;
    double angle = 0;
    double step_angle = click_qtr_moa;
    bool has_prev = false;
    double prev_error = 0, prev_angle = 0;
    double error = 0;
    const double scope = s.rifle.scope_height;

    for (;;) {
        if (ph == phase::coarse || ph == phase::fine) {
            area.do_work(pass_increment);
            run.hooks().yield_once();
            if (run.stopping()) {
                area.hide_work();
                pointer::set_busy(false);
                return;
            }
        }
        s.clicks.scope_offset = angle;
        if (!fly(ph == phase::estimate)) {
            f.bullet_speed = speed_of(f);
            too_slow();
            return;
        }
        error = 12 * f.pos_y - scope;

        if (ph == phase::estimate) {
            f.bullet_speed = speed_of(f);
            if (f.bullet_speed < range_min_speed) {
                too_slow();
                return;
            }
            const double estimate = (scope / 12.0 - f.pos_y) / (f.run_mv * f.flight_time);
            angle = click_qtr_moa * Int(estimate / click_qtr_moa);
            f.time_step = 0.005;
            step_angle = click_qtr_moa;
            ph = phase::climb;
            continue;
        }
        if (ph == phase::climb) {
            // Under the line of sight: up a whole MOA at a time; then the same
            // angle is flown again as the first pass of the coarse search.
            if (error < 0)
                angle = angle + moa_rad;
            else
                ph = phase::coarse;
            continue;
        }
        if (error < -0.1 && direction != -1) {
            direction = 1;
            has_prev = true;
            prev_error = error;
            prev_angle = angle;
            cr.prev_y = 0.1;
            angle = angle + step_angle;
        } else if (error > 0.1 && direction != 1) {
            direction = -1;
            has_prev = true;
            prev_error = error;
            prev_angle = angle;
            cr.prev_y = 0.1;
            angle = angle - step_angle;
        } else if (ph == phase::fine) {
            break;
        } else {
            // Whole clicks from here: down to a click, then one click more.
            const double click = s.clicks.click_angle;
            step_angle = click;
            angle = click * Int(angle / click) + click;
            direction = -1;
            f.time_step = 0.0001;
            cr.prev_y = 0.1;
            ph = phase::fine;
        }
    }

    if (has_prev && std::fabs(prev_error) < std::fabs(error)) angle = prev_angle;
    f.bullet_speed = speed_of(f);
    cr.apex_height = cr.prev_y;

    s.clicks.scope_offset = angle;
    cr.adjust_angle = 0;
    const bool drawn = s.options.graphic_view ? area.graphic().show_graphic() : area.table().show_table();
    pointer::set_busy(false);
    if (!drawn) return;   // the window is closing

    area.set_moa_caption(range_adjust_message(angle, s.clicks.click_angle, cr.calc_range));
    area.centre_moa();
    area.lbl_MOA->show();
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
    offset_reset reset{s, true};
    passes_ = 0;

    // The peak of the zero trajectory.
    pointer::set_busy(true);
    area.show_work();
    const peak_result peak = find_peak(f, s.clicks, s.rifle, s.active, s.air, cr.elev_angle);
    cr.peak_found = peak.peak_found;
    cr.prev_y = peak.prev_y;
    if (!cr.peak_found) {
        area.hide_work();
        pointer::set_busy(false);
        m.dlg.msgbox(QString::fromLatin1(rifle_corrupt_text), 16);
        return;
    }

    const auto too_slow = [&] {
        area.hide_work();
        pointer::set_busy(false);
        m.dlg.msgbox(too_slow_text, 48, title);
        s.clicks.scope_offset = 0;
        cr.blank_range = 0;
        area.hide_graphic();
    };

    // The click walk: the scope angle goes click by click until the rise at
    // the apex of the path meets the maximum error.
    double angle = 0;
    f.time_step = 0.001;
    set_gravity(f, cr.elev_angle);
    double rise = 12 * f.pos_y - scope;
    double apex_x = 0;
    bool stepped = false;
    double prev_rise = 0, prev_apex_x = 0;
    bool slow = false;

    // One pass to the apex of the path at the trial angle (at most 3000 ft).
    // False when the bullet stopped moving forward (slow) or the window is
    // closing.
    const auto pass = [&]() -> bool {
        ++passes_;
        s.clicks.scope_offset = angle;
        launch(f, f.run_mv, s.clicks.scope_offset + s.rifle.zero_angle);
        cr.prev_y = 0;
        bool apex = false;
        while (f.pos_x < 3000) {
            if (!(f.vel_x > 0)) {
                slow = true;
                return false;
            }
            step(f);
            rise = 12 * f.pos_y - scope;
            if (f.pos_y < cr.prev_y) {
                apex_x = f.pos_x;
                cr.apex_height = f.pos_y;
                apex = true;
                break;
            }
            cr.prev_y = f.pos_y;
        }
        if (!apex) apex_x = f.pos_x;
        double amount = 2;
        area.do_work(amount);
        run.hooks().yield_once();
        return !run.stopping();
    };
    const auto walk_failed = [&] {
        if (slow) {
            too_slow();
        } else {
            area.hide_work();
            pointer::set_busy(false);
        }
    };

    const double click = s.clicks.click_angle;
    if (rise >= max_error) {
        // Lowering the path.
        while (rise > max_error) {
            if (!pass()) return walk_failed();
            if (rise > max_error) {
                if (rise - 1 < max_error) f.time_step = 0.0001;
                angle = angle - click;
                prev_rise = rise;
                prev_apex_x = apex_x;
                stepped = true;
            }
        }
        if (stepped && std::fabs(prev_rise - max_error) < std::fabs(rise - max_error)) {
            angle = angle + click;
            rise = prev_rise;
            apex_x = prev_apex_x;
        }
    } else {
        // Raising the path.
        f.pos_y = 0;
        while (rise < max_error) {
            if (!pass()) return walk_failed();
            if (rise < max_error) {
                if (rise + 1 > max_error) f.time_step = 0.0001;
                angle = angle + click;
                prev_rise = rise;
                prev_apex_x = apex_x;
                stepped = true;
            }
        }
        if (stepped && std::fabs(prev_rise - max_error) < std::fabs(rise - max_error)) {
            angle = angle - click;
            rise = prev_rise;
            apex_x = prev_apex_x;
        }
    }

    // The far range: past the apex, where the bullet has fallen the maximum
    // error below the line of sight.
    s.clicks.scope_offset = angle;
    launch(f, f.run_mv, angle + s.rifle.zero_angle);
    rise = 12 * f.pos_y - scope;
    while (rise > -max_error || f.pos_x < apex_x) {
        if (!(f.vel_x > 0)) {
            too_slow();
            return;
        }
        step(f);
        rise = 12 * f.pos_y - scope;
    }
    cr.blank_range = f.pos_x;
    f.bullet_speed = speed_of(f);
    cr.calc_range = static_cast<int>(CInt(cr.blank_range / 3));
    if (cr.calc_range < 25) {
        m.dlg.msgbox(QStringLiteral("The minimum range for this error is less than 25 yards."), 48, title);
        area.hide_work();
        pointer::set_busy(false);
        s.clicks.scope_offset = 0;
        cr.blank_range = 0;
        return;
    }

    const bool drawn = s.options.graphic_view ? area.graphic().show_graphic() : area.table().show_table();
    pointer::set_busy(false);
    cr.blank_range = 0;
    if (!drawn) return;   // the window is closing
    cr.adjust_angle = angle;
    s.clicks.scope_offset = 0;
}

REGISTER_COMMAND_GROUP(scope_adjust, 62);

/*
 * Runs the velocity-and-error command. It asks for a range until one is valid or the user gives
 * up, then resets the calc fields the drawing reads. Next it flies a coarse check flight that
 * turns away a bullet whose forward speed drops under 450 ft/s and keeps the highest point.
 * Finally it hands over to the graphic or the table, whichever view is chosen.
 */
#include "mainwin/vel_error.h"

#include <QAction>
#include <cmath>

#include "ballistic/step.h"
#include "common/numtext.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "mainwin/traj_graphic.h"
#include "mainwin/traj_table.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"

vel_error::vel_error(mainform& mf, results_area& a) : m(mf), area(a) {
    m.on_command(QStringLiteral("mnu_calc_vel"), [this] { mnu_calc_vel(); });
}

void vel_error::mnu_calc_vel() {
    session& s = m.s;
    calc_run& cr = s.calc;
    flight_state& f = s.flight;
    if (s.ui.panel_open) return;
    area.check_mainform();
    if (s.ui.resize_refused) return;

    // The range, 25 yards to the edition's limit.
    const QString title = QStringLiteral("Calculate Error");
    const double tpp = m.surface()->twips_per_pixel();
    // The box's place is given in twips: the window's top-left in pixels times twips per pixel,
    // moved 1200 and 1000 twips in.
    const QPoint at(static_cast<int>(std::lround(m.frameGeometry().left() * tpp)) + 1200,
                    static_cast<int>(std::lround(m.frameGeometry().top() * tpp)) + 1000);
    const QString def = QString::fromStdString(str_double(cr.last_vel_range));
    for (;;) {
        const QString answer = m.dlg.inputbox(QStringLiteral("Enter distance in yards."), title, def, at);
        // An empty answer, as Cancel gives, ends the command with nothing changed.
        if (answer.isEmpty()) return;
        // The answer is cut to whole yards. Style 37 below gives Retry and Cancel with the
        // question icon (37 & 7 = 5, 37 & 0x70 = 32), and only Retry asks again.
        const double range = Int(Val(answer.toStdString()));
        if (range >= 25 && range <= s.limits.max_range) {
            cr.calc_range = static_cast<int>(range);
            break;
        }
        const QString msg = QStringLiteral("Range must be 25-") +
                            QString::fromStdString(str_single(s.limits.max_range)) + QStringLiteral(" yards.");
        if (m.dlg.msgbox(msg, 37, title) != btn_retry) return;
    }
    cr.last_vel_range = cr.calc_range;

    run_guard run(m.runs());
    area.hide_graphic();
    // A run that is stopping ends here, before any calc state is reset.
    if (m.runs().stopping()) return;
    cr.adjust_shown = false;
    cr.max_error = 0;
    cr.adjust_angle = 0;
    s.options.moa_note_visible = false;
    area.show_work();
    cr.prev_y = 0;
    cr.apex_height = 0;
    choose_run_values(f, s.rifle, s.active, s.air);

    // The check flight, in 0.01-s steps: the speed along the line of sight must
    // stay at 450 ft/s or more, and the highest point is kept.
    f.time_step = 0.01;
    // The check flight aims without adjust_angle, which was just zeroed.
    launch(f, f.run_mv, s.clicks.scope_offset + s.rifle.zero_angle);
    set_gravity(f, cr.elev_angle);
    const double end_x = 3.0 * cr.calc_range;
    while (f.pos_x < end_x) {
        basecalc(f);
        f.pos_y = f.pos_y + f.time_step * f.vel_y;
        f.pos_x = f.pos_x + f.time_step * f.vel_x;
        f.flight_time = f.flight_time + f.time_step;
        // Dropping under 450 ft/s forward ends the loop at once by moving pos_x to the end, and
        // the same test after the loop then turns the run away.
        if (f.vel_x < 450) f.pos_x = end_x;
        // prev_y keeps the greatest height reached; it is stored as apex_height below.
        if (f.pos_y > cr.prev_y) cr.prev_y = f.pos_y;
    }
    f.bullet_speed = std::sqrt(f.vel_x * f.vel_x + f.vel_y * f.vel_y);
    if (f.vel_x < 450) {
        area.hide_work();
        pointer::set_busy(false);
        m.dlg.msgbox(QStringLiteral("Velocity too low for this rifle and function"), 48,
                     QStringLiteral("Calculate MOA for a range of..."));
        area.hide_graphic();
        return;
    }
    cr.apex_height = cr.prev_y;

    // Lead follows the menu check only to turn it on, and wind turns on for any nonzero speed.
    if (QAction* lead = m.action("mnu_options_lead"); lead && lead->isChecked()) s.options.lead_on = true;
    if (s.options.wind_speed != 0) s.options.wind_on = true;
    double amount = 25;
    area.do_work(amount);

    if (s.options.graphic_view)
        area.graphic().show_graphic();
    else
        area.table().show_table();
    pointer::set_busy(false);
}

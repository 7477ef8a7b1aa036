#include "mainwin/new_rifle.h"

#include <QAction>
#include <QDate>
#include <QGroupBox>
#include <cmath>
#include <optional>

#include "ballistic/searches.h"
#include "common/numtext.h"
#include "mainwin/active_cart.h"
#include "mainwin/comp_cmds.h"
#include "mainwin/help_sound.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/run_guard.h"
#include "platform/text_util.h"
#include "rifles/newrifle_window.h"
#include "rifles/store.h"
#include "mainwin/shown_rifle.h"
#include "rifles/store_failure.h"

namespace {

std::chrono::year_month_day today() {
    const QDate d = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{d.year()}, std::chrono::month{unsigned(d.month())},
                                       std::chrono::day{unsigned(d.day())}};
}

// A position relative to the main window's top-left corner, in twips.
QPoint from_window(const mainform& m, int right, int down) {
    const double tpp = m.surface()->twips_per_pixel();
    const QRect f = m.frameGeometry();
    return QPoint(static_cast<int>(std::lround(f.left() * tpp)) + right,
                  static_cast<int>(std::lround(f.top() * tpp)) + down);
}

}  // namespace

new_rifle_group::new_rifle_group(mainform& mf) : m(mf) {
    run_window = [](frm_newr& w) { w.exec(); };
    m.on_command(QStringLiteral("mnu_newrifle"), [this] { mnu_newrifle(); });
}

void new_rifle_group::mnu_newrifle() {
    session& s = m.s;
    if (s.ui.panel_open) return;
    if (s.active.active_on) {
        m.dlg.msgbox(QStringLiteral("Can't add a rifle with an Active Cartridge"), 48, QStringLiteral("New Rifle"));
        return;
    }
    s.pick.newrifle_ok = false;
    if (!s.db) return;
    if (!store_step(m, [&] { s.ui.top_rifle_id = s.db->highest_rifle_id(); })) return;

    QString name = m.dlg.inputbox(QStringLiteral("Enter name you want to give this rifle"), QStringLiteral("Rifle Name"),
                                  QString(), from_window(m, 200, 1000));
    s.ui.new_rifle_name = name;
    if (name.isEmpty()) return;
    name = left_whole(name, max_name_length);
    s.ui.new_rifle_name = name;
    bool exists = false;
    if (!store_step(m, [&] { exists = s.db->rifle_name_exists(name.toStdString()); })) return;
    if (exists) {
        m.dlg.msgbox(QStringLiteral("This rifle already exists."), 0, QString());
        return;
    }

    m.click(QStringLiteral("mnu_options_clear_moa"));
    m.click(QStringLiteral("mnu_options_elev_zero"));

    frm_newr w(frm_newr::links{*s.db, m.dlg, s.pick, s.active, s.rifle,
                               [this] {
                                   if (auto* h = m.group<help_sound>()) h->help_search_from_window();
                               }},
               &m);
    w.setWindowTitle(name);
    const QPoint at = from_window(m, 1200, 250);
    w.move_twips(at.x(), at.y());
    // A rifle whose rows could not be written (a full disk, a file locked or
    // read-only) brings the window back after its box, with every entry, so
    // that OK can be pressed again once the cause is gone.
    for (bool again = false;; again = true) {
        if (again) w.show_again();
        run_window(w);
        if (!s.pick.newrifle_ok || show_and_add() != add_end::not_written) return;
    }
}

new_rifle_group::add_end new_rifle_group::show_and_add() {
    session& s = m.s;
    // The new rifle replaces the one shown, in standard conditions.
    if (auto* comp = m.group<comp_cmds>()) comp->clear_comp();
    rifle_def& r = s.rifle;
    active_cart& a = s.active;
    r.rifle_id = static_cast<std::int32_t>(s.ui.top_rifle_id + 1);
    r.stored = {};  // no row until it is added
    a.measured_date = today();
    r.rifle_bc = a.trial_bc;
    r.group_shots = 0;  // a new rifle has no stored sight-in group
    r.group_sigma = 0;
    // Whether the reading must be stored is kept apart: the summary box
    // clears mv_measured once it has shown the measured velocity.
    const bool chrono_due = a.mv_measured;
    if (chrono_due) {
        std::optional<double> mv;
        {
            run_guard run(m.runs());
            mv = calc_chrono(a.chrono_reading, s.settings.chrono_distance, r.rifle_bc, s.flight, run.hooks());
        }
        if (!mv) return add_end::not_stored;  // the window is closing
        r.rifle_mv = *mv;
        a.trial_mv = *mv;
    }
    r.zero_temp = " 59";
    r.zero_pressure = " 29.53";
    const QString kept_last = s.settings.last_rifle;
    const double kept_last_id = s.settings.last_rifle_id;

    m.show_summary();
    m.new_summary_box();
    m.enable_toolbar();
    m.action(QStringLiteral("mnu_edit_rifle_active"))->setEnabled(false);

    s.ui.msg_answer =
        m.dlg.msgbox(QStringLiteral("Do you want to add this rifle to your files?"), 52, QStringLiteral("Add New Rifle"));
    add_end stored = add_end::not_stored;
    if (s.ui.msg_answer == btn_yes) {
        stored = add_rifle(chrono_due);
    } else {
        m.hide_summary();
    }
    if (stored != add_end::stored) {
        s.settings.last_rifle = kept_last;
        s.settings.last_rifle_id = kept_last_id;
    }
    return stored;
}

new_rifle_group::add_end new_rifle_group::add_rifle(bool with_chrono) {
    session& s = m.s;
    rifle_def& r = s.rifle;
    zero_solve solve;
    {
        run_guard run(m.runs());
        solve = calc_basic_angle(r, s.flight, s.air, s.calc.elev_angle, run.hooks());
    }
    s.calc.fine_search = solve.fine_search;
    s.calc.zero_failed = solve.zero_failed ? -1 : 0;
    if (solve.stopped) {
        m.hide_summary();
        return add_end::not_stored;
    }
    if (solve.zero_failed) {
        m.dlg.msgbox(QLatin1String(zero_too_slow_text), zero_too_slow_style, QLatin1String(zero_too_slow_title));
        m.dlg.msgbox(QStringLiteral("Velocity is too low to sight in at the range selected"), 16,
                     QStringLiteral("Calc Basic Angle"));
        m.hide_summary();
        return add_end::not_stored;
    }

    rifle_row row;
    row.Name = m.summary_box()->title().toStdString();
    row.scope = r.scope_height;
    row.theta = r.zero_angle;
    row.temp = Val(r.zero_temp);
    row.bp = Val(r.zero_pressure);
    row.cart_ID = s.active.active_cart_id;
    row.z_date = today();
    row.Z_yards = r.zero_range;
    row.chamb_id = static_cast<std::int32_t>(Val(r.chamber_id));
    row.gun_ID = static_cast<std::int32_t>(s.ui.top_rifle_id + 1);
    row.num_shots = 0;
    row.sigma = 0;
    // The rifle's row and its chrono row go in together: each step shows its
    // own box when it fails, and the transaction not committed undoes both.
    std::optional<store_transaction> tx;
    auto* cart = m.group<active_cartridge_group>();
    // A rifle that cannot be stored is not shown behind the box that says so,
    // and the file is let go before it shows.
    store_box_undo hide_first(m, [this, &tx] {
        tx.reset();
        m.hide_summary();
    });
    // A name another copy of the program has stored meanwhile is refused as
    // a name taken before the command began; a cartridge it has deleted or
    // changed is refused too. No other try stores them.
    bool refused = false;
    const bool stored =
        store_step_or<name_taken_error>(
            m,
            [&] {
                tx.emplace(*s.db);
                // Another copy of the program may have stored a rifle under
                // this key meanwhile: the store then gives the next free one.
                std::int32_t key = 0;
                try {
                    // The cartridge as the window listed it.
                    const store::added_rifle added = s.db->insert_new_rifle(row, s.active.cart_stored);
                    key = added.gun_ID;
                    r.stored = added.stored;
                } catch (const row_gone_error&) {
                    refused = true;
                    throw;
                }
                if (key != r.rifle_id) {
                    if (s.settings.last_rifle_id == r.rifle_id) s.settings.last_rifle_id = key;
                    r.rifle_id = key;
                    s.ui.top_rifle_id = key - 1;
                }
            },
            [this, &refused](const name_taken_error&) {
                refused = true;
                refusal_box(m, QStringLiteral("This rifle already exists."), 0);
            }) &&
        (!with_chrono || !cart || cart->update_chrono()) && store_step(m, [&] { tx->commit(); });
    if (!stored) {
        tx.reset();
        m.hide_summary();
        return refused ? add_end::not_stored : add_end::not_written;
    }
    r.rifle_cart_id = s.active.active_cart_id;
    return add_end::stored;
}

bool new_rifle_group::save_rifle(const QString& name_taken_text) {
    session& s = m.s;
    rifle_def& r = s.rifle;
    rifle_zero z;
    // The name as it is stored (the caption shows it), so a rewrite keeps it.
    z.Name = r.rifle_name;
    z.scope = r.scope_height;
    z.temp = Val(r.zero_temp);
    z.bp = Val(r.zero_pressure);
    z.theta = r.zero_angle;
    z.z_date = r.zero_date;
    z.Z_yards = r.zero_range;
    // Over the row as shown; the row as written is then the one shown.
    const auto save = [&] { r.stored = s.db->save_rifle(r.rifle_id, z, r.stored); };
    if (name_taken_text.isEmpty()) return store_step(m, save);
    return store_step_or<name_taken_error>(
        m, save, [&](const name_taken_error&) { refusal_box(m, name_taken_text, 0); });
}

REGISTER_COMMAND_GROUP(new_rifle_group, 75);

// Chronograph velocities: the "Have chrono data" box of Select Cartridge and
// the first chrono row of a rifle just added by New Rifle.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>

#include "ballistic/searches.h"
#include "common/numtext.h"
#include "mainwin/active_cart.h"
#include "platform/cut_text.h"
#include "platform/dialogs.h"
#include "platform/run_guard.h"
#include "rifles/store.h"
#include "mainwin/shown_rifle.h"
#include "rifles/store_failure.h"

namespace {

std::chrono::year_month_day today() {
    const QDate d = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{d.year()}, std::chrono::month{unsigned(d.month())},
                                       std::chrono::day{unsigned(d.day())}};
}

QDate to_qdate(const std::chrono::year_month_day& d) {
    return QDate(int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

}  // namespace

void active_cartridge_group::set_lists_enabled(bool on) {
    combo_manu2->setEnabled(on);
    combo_wt2->setEnabled(on);
    lbl_manu2->setEnabled(on);
    lbl_bullet2->setEnabled(on);
}

std::optional<double> active_cartridge_group::measured_velocity(std::int32_t cart_id) {
    session& s = m.s;
    // The reading is for the picked cartridge, so its drag is that
    // cartridge's own coefficient.
    const cartridge_row cart = s.db->load_listed_cartridge(cart_id, listed(cart_id));
    check_cartridge_values(cart);
    run_guard run(m.runs());
    return calc_chrono(s.active.chrono_reading, s.settings.chrono_distance, widen_single(cart.bc), s.flight,
                       run.hooks());
}

void active_cartridge_group::check_chrono2_click() {
    if (!check_chrono2->isChecked()) return;
    session& s = m.s;
    active_cart& a = s.active;
    a.picked_cart_id = combo_wt2->currentData().toInt();
    set_lists_enabled(false);

    const QString title = QStringLiteral("Chrono Data");
    // The rifle, the cartridge picked or the rifle's reading of it is not
    // the one read any more; for a cartridge, the box stands over the
    // chamber's makers and cartridges as they are stored now.
    const auto changed = [&](const row_changed_error& e) {
        if (e.which() == row_changed_error::kind::cartridge) refill_lists();
        report_store_failure(m, e);
    };
    for (;;) {
        s.ui.msg_answer = m.dlg.msgbox(QStringLiteral("Have you measured the muzzle velocity"), 36, title);
        if (s.ui.msg_answer != btn_yes) break;
        const double v = Val(m.dlg.inputbox(QStringLiteral("Enter measured velocity."), title).toStdString());
        if (v > 999 && v < 4201) {
            a.chrono_reading = v;
            a.mv_measured = true;
            enum { forgotten, kept } outcome = forgotten;
            // A reading stored for the rifle's own cartridge is the rifle's
            // velocity from now on, as a new load of the rifle takes it.
            const auto stored_reading = [&](double mv, const std::chrono::year_month_day& day) {
                if (a.picked_cart_id == s.rifle.rifle_cart_id) m.show_measured_velocity(mv, day);
                outcome = kept;
            };
            // A failed read or write shows its box and ends like No: nothing
            // stored, the box unchecked.
            const bool done = store_step_or<row_changed_error>(m, [&] {
                // Never another rifle's reading, nor one of another cartridge
                // under the key picked.
                const row_copy rifle = s.rifle.stored;
                const row_copy cartridge = listed(a.picked_cart_id);
                const store::chrono_reading stored =
                    s.db->shown_chrono(s.rifle.rifle_id, a.picked_cart_id, rifle, cartridge);
                if (stored.damaged) {
                    // A damaged reading is used by no one and has no date to
                    // show: the new one takes its place without a question.
                    const std::optional<double> mv = measured_velocity(a.picked_cart_id);
                    if (!mv) return;
                    const chrono_row row{s.rifle.rifle_id, a.picked_cart_id, *mv, today()};
                    s.db->replace_damaged_chrono(row, rifle, cartridge, stored.stored);
                    stored_reading(row.mv, row.Date);
                    return;
                }
                if (stored.row) {
                    const QString ask = QStringLiteral("Chrono data exists for this gun and cartridge, from") +
                                        QLatin1Char('\r') + mainform::short_date(to_qdate(stored.row->Date)) +
                                        QStringLiteral(".  Do you want to replace it?");
                    if (m.dlg.msgbox(ask, 20, QStringLiteral("Select Cartridge")) != btn_yes) {
                        // The stored row stays and is the one OK will use.
                        set_lists_enabled(true);
                        outcome = kept;
                        return;
                    }
                    const std::optional<double> mv = measured_velocity(a.picked_cart_id);
                    if (!mv) return;
                    // Over the reading the question named, while it stands.
                    const chrono_row row{s.rifle.rifle_id, a.picked_cart_id, *mv, today()};
                    s.db->replace_chrono(row, rifle, cartridge, stored.stored);
                    stored_reading(row.mv, row.Date);
                    return;
                }
                a.measured_date = today();
                a.mv_measured = true;
                const std::optional<double> mv = measured_velocity(a.picked_cart_id);
                if (!mv) return;
                const chrono_row row{s.rifle.rifle_id, a.picked_cart_id, *mv, a.measured_date};
                s.db->insert_chrono(row, rifle, cartridge, stored.stored);
                check_chrono2->setEnabled(false);
                stored_reading(row.mv, row.Date);
            }, changed);
            if (done && outcome == kept) return;
            break;
        }
        if (v == 0) continue;
        m.dlg.msgbox(QStringLiteral("Value must be") + QString::fromStdString(str_int(1000)) + QStringLiteral(" to") +
                         QString::fromStdString(str_int(4200)) + QStringLiteral("f/s."),
                     48, title);
    }
    a.mv_measured = false;
    set_lists_enabled(true);
    check_chrono2->setChecked(false);
}

bool active_cartridge_group::update_chrono() {
    session& s = m.s;
    return store_step(m, [&] {
        // A rifle just stored under a key no row held has no reading of its
        // own to check.
        s.db->insert_chrono(chrono_row{s.rifle.rifle_id, s.active.active_cart_id, s.rifle.rifle_mv, today()},
                            s.rifle.stored, s.active.cart_stored, row_copy{});
    });
}

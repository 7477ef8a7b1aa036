/*
 * Runs the active-cartridge commands. Select Active opens the Select Cartridge frame. Its maker
 * list narrows the chamber's cartridges to one maker. Its OK loads the picked cartridge and any
 * chronograph reading from the store, fills the session's active cartridge and shows it in the
 * Active Cartridge frame. Clear Active undoes the menu, toolbar and frame changes. The session's
 * panel_open flag blocks both commands while a frame is open. listed_ keeps the rows as the list
 * last read them, and OK and refills check against those rows. After either change, a shown
 * elevation or clicks result is redone and any compensation is recomputed.
 */
#include "mainwin/active_cart.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>

#include "ballistic/compensation.h"
#include "common/numtext.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/cut_text.h"
#include "platform/dialogs.h"
#include "platform/help_viewer.h"
#include "platform/list_fill.h"
#include "rifles/cartridge_lines.h"
#include "platform/form_keys.h"
#include "rifles/store.h"
#include "mainwin/shown_rifle.h"
#include "rifles/store_failure.h"
#include "platform/text_util.h"

namespace {


// Each field is cast to a plain integer, so short_date gets a QDate holding the same calendar day.
QDate to_qdate(const std::chrono::year_month_day& d) {
    return QDate(int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

// The forms' own font; the design sizes of the controls are made for it.
QFont form_font() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    return f;
}

// A caption wider than its design width (the font here is a little wider
// than the one the sizes were made for) keeps its place and grows to the right.
void fit_width(QLabel* l) { l->resize(std::max(l->width(), l->sizeHint().width()), l->height()); }

QLabel* make_label(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

// Both frames are built hidden on the surface at their design positions. Each control is wired to
// its handler, and the two menu commands are registered.
active_cartridge_group::active_cartridge_group(mainform& mf) : m(mf) {
    canvas* sf = m.surface();

    // Select Cartridge.
    frm_cartridge2 = new QGroupBox(QStringLiteral("Select Cartridge"), sf);
    frm_cartridge2->setObjectName("frm_cartridge2");
    help_viewer::set_help_context(frm_cartridge2, help_ctx::select_active);
    frm_cartridge2->setAutoFillBackground(true);
    frm_cartridge2->setFont(form_font());
    sf->place(frm_cartridge2, 1875, 1020, 4065, 3090);

    lbl_manu2 = make_label(QStringLiteral("Manufacturer"), "lbl_manu2", frm_cartridge2);
    sf->place(lbl_manu2, 390, 495, 945, 195);
    fit_width(lbl_manu2);
    combo_manu2 = new cut_list(frm_cartridge2);
    combo_manu2->setObjectName("combo_manu2");
    sf->place(combo_manu2, 1515, 420, 2415, 315);
    lbl_bullet2 = make_label(QStringLiteral("Type & Bullet"), "lbl_bullet2", frm_cartridge2);
    sf->place(lbl_bullet2, 1560, 885, 930, 195);
    fit_width(lbl_bullet2);
    combo_wt2 = new cut_list(frm_cartridge2);
    combo_wt2->setObjectName("combo_wt2");
    // The cartridge list, the chrono box and OK start disabled. Each one is freed by the step
    // before it: a maker is chosen, then a cartridge.
    combo_wt2->setEnabled(false);
    sf->place(combo_wt2, 60, 1125, 3915, 315);
    check_chrono2 = new QCheckBox(frm_cartridge2);
    check_chrono2->setObjectName("check_chrono2");
    check_chrono2->setEnabled(false);
    sf->place(check_chrono2, 1290, 1800, 195, 195);
    lbl_chrono2 = make_label(QStringLiteral("Have chrono data"), "lbl_chrono2", frm_cartridge2);
    lbl_chrono2->setEnabled(false);
    sf->place(lbl_chrono2, 1710, 1785, 1620, 225);
    fit_width(lbl_chrono2);
    btn_cart_OK_button = new QPushButton(QStringLiteral("OK"), frm_cartridge2);
    btn_cart_OK_button->setObjectName("btn_cart_OK");
    sf->place(btn_cart_OK_button, 750, 2385, 780, 630);
    btn_cart_cancel_button = new QPushButton(QStringLiteral("CANCEL"), frm_cartridge2);
    btn_cart_cancel_button->setObjectName("btn_cart_cancel");
    sf->place(btn_cart_cancel_button, 2400, 2385, 780, 630);
    frm_cartridge2->hide();

    // Active Cartridge, beside the summary box at the height of its
    // cartridge lines.
    frm_active_cart = new QGroupBox(QStringLiteral("Active Cartridge"), sf);
    frm_active_cart->setObjectName("frm_active_cart");
    help_viewer::set_help_context(frm_active_cart, help_ctx::active_frame);
    frm_active_cart->setAutoFillBackground(true);
    frm_active_cart->setStyleSheet(
        "QGroupBox#frm_active_cart { background: white; border: 1px solid #808080; margin-top: 7px; "
        "font: bold 8.25pt 'Arial'; }"
        "QGroupBox#frm_active_cart::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; color: black; }");
    const int summary_left = 15, summary_width = 2430, summary_top = 405, conditions_top = 792;
    // Left = 15 + 2430 - 25 = 2420, which overlaps the summary box's right edge by 25. Top = 405 +
    // 792 = 1197.
    sf->place(frm_active_cart, summary_left + summary_width - 25, summary_top + conditions_top, 2550, 1410);
    const QFont f = form_font();
    struct line {
        QLabel** label;
        const char* name;
        int top;
    };
    // Each entry carries the address of the member to fill, so one loop both builds the label and
    // stores it.
    const line lines[] = {{&lbl_active_manu, "lbl_active_manu", 200},
                          {&lbl_active_weight, "lbl_active_weight", 600},
                          {&lbl_active_bullet, "lbl_active_bullet", 800},
                          {&lbl_active_mv, "lbl_active_mv", 1000},
                          {&lbl_active_bc, "lbl_active_bc", 1200}};
    for (const line& l : lines) {
        QLabel* lab = make_label(QString(), l.name, frm_active_cart);
        lab->setFont(f);
        lab->setAutoFillBackground(true);
        // Blue while enabled; a disabled line (the coefficient while a
        // compensation stands in for it) keeps the style's grey text.
        QPalette pal = lab->palette();
        // Only the Active and Inactive groups get blue. The Disabled group keeps the style's grey,
        // which is what makes recompensate's setEnabled(false) visible.
        for (QPalette::ColorGroup cg : {QPalette::Active, QPalette::Inactive})
            pal.setColor(cg, QPalette::WindowText, QColor(0, 0, 255));
        pal.setColor(QPalette::Window, Qt::white);
        lab->setPalette(pal);
        sf->place(lab, 60, l.top, 2250, 195);
        *l.label = lab;
    }
    frm_active_cart->hide();

    // Each connection uses the control as its context object, so the connection ends when the
    // control is destroyed.
    QObject::connect(combo_manu2, &QComboBox::currentIndexChanged, combo_manu2, [this] { combo_manu2_click(); });
    QObject::connect(combo_wt2, &QComboBox::currentIndexChanged, combo_wt2, [this] { combo_wt2_click(); });
    // toggled also fires on a setChecked call made in code, so check_chrono2_click runs then too
    // unless signals are blocked.
    QObject::connect(check_chrono2, &QCheckBox::toggled, check_chrono2, [this] { check_chrono2_click(); });
    QObject::connect(btn_cart_OK_button, &QPushButton::clicked, btn_cart_OK_button, [this] { btn_cart_OK(); });
    QObject::connect(btn_cart_cancel_button, &QPushButton::clicked, btn_cart_cancel_button,
                     [this] { btn_cart_cancel(); });
    frame_keys(frm_cartridge2, btn_cart_cancel_button);
    m.on_command(QStringLiteral("mnu_cartridge_select"), [this] { mnu_cartridge_select(); });
    m.on_command(QStringLiteral("mnu_cartridge_clear"), [this] { mnu_cartridge_clear(); });
}

void active_cartridge_group::mnu_cartridge_select() {
    session& s = m.s;
    // Only one frame may be open at a time. panel_open is set below and cleared by
    // btn_cart_cancel.
    if (s.ui.panel_open) return;
    // A frame that has nothing to list does not open, and the results stay.
    std::vector<std::string> makers;
    // The makers are read before anything on screen changes, so a failed read leaves the results
    // and the menus as they were.
    if (!read_makers(makers)) return;
    m.results()->hide_graphic();
    frm_cartridge2->show();
    frm_cartridge2->raise();
    s.ui.panel_open = true;
    combo_manu2->setEnabled(true);
    lbl_manu2->setEnabled(true);
    {
        // The box is unchecked with its signals blocked, so this reset does not run
        // check_chrono2_click.
        const QSignalBlocker quiet(check_chrono2);
        check_chrono2->setChecked(false);
    }
    check_chrono2->setEnabled(false);
    combo_wt2->setEnabled(false);
    lbl_bullet2->setEnabled(false);
    btn_cart_OK_button->setEnabled(false);
    fill_makers(makers);
}

bool active_cartridge_group::read_makers(std::vector<std::string>& makers) {
    const auto chamber = static_cast<std::int32_t>(Val(m.s.rifle.chamber_id));
    // store_step runs the read and returns false when it failed. makers is then left as the read
    // left it.
    return store_step(m, [&] { makers = m.s.db->manufacturers(chamber); });
}

void active_cartridge_group::fill_makers(const std::vector<std::string>& makers) {
    // The blocker keeps clear() from running combo_wt2_click for the emptied list.
    const QSignalBlocker quiet_wt(combo_wt2);
    combo_wt2->clear();
    // If filling moves the current index, combo_manu2_click runs. It returns at once for empty
    // text or text that starts with a space.
    fill_names(combo_manu2, makers);
}

void active_cartridge_group::combo_manu2_init() {
    std::vector<std::string> makers;
    if (!read_makers(makers)) {
        // Nothing to choose from: the frame closes.
        btn_cart_cancel();
        return;
    }
    fill_makers(makers);
}

void active_cartridge_group::combo_manu2_click() {
    const QString maker = combo_manu2->currentText();
    // Empty entries and entries starting with a space are not makers, so choosing one changes
    // nothing.
    if (maker.isEmpty() || maker.startsWith(QLatin1Char(' '))) return;
    // A reading belongs to the cartridge it was taken for: once another maker
    // is chosen the box no longer speaks for the cartridge shown.
    if (check_chrono2->isChecked()) {
        // The reading flag is dropped before the box is unchecked. The unblocked setChecked then
        // runs check_chrono2_click with the flag already false.
        m.s.active.mv_measured = false;
        check_chrono2->setChecked(false);
    }
    btn_cart_OK_button->setEnabled(false);
    combo_wt2_init();
}

void active_cartridge_group::combo_wt2_init() {
    lbl_chrono2->setEnabled(false);
    check_chrono2->setEnabled(false);
    lbl_bullet2->setEnabled(true);
    const auto chamber = static_cast<std::int32_t>(Val(m.s.rifle.chamber_id));
    listed_.clear();
    // After a failed read, listed_ is emptied again, so the cartridge list below is filled empty
    // and no partial rows remain.
    if (!store_step(m, [&] { listed_ = m.s.db->cartridges(chamber); })) listed_.clear();
    // The list is sorted by its text.
    fill_list(combo_wt2, maker_lines(listed_, chosen_name(combo_manu2), &cartridge_line));
    combo_wt2->setEnabled(true);
    lbl_bullet2->setEnabled(true);
}

void active_cartridge_group::refill_lists() {
    // The maker is saved first, because combo_manu2_init refills the maker list and loses its
    // selection.
    const std::string maker = chosen_name(combo_manu2);
    combo_manu2_init();
    listed_.clear();
    btn_cart_OK_button->setEnabled(false);
    // If the makers could not be read, combo_manu2_init has already asked the frame to close, and
    // a hidden frame needs no selection restored.
    if (frm_cartridge2->isHidden()) return;
    const int i = combo_manu2->findData(q(maker));
    if (i < 0) {
        // The maker has no cartridge of the chamber any more: a maker is
        // chosen anew.
        if (check_chrono2->isChecked()) {
            m.s.active.mv_measured = false;
            check_chrono2->setChecked(false);
        }
        check_chrono2->setEnabled(false);
        lbl_chrono2->setEnabled(false);
        combo_wt2->setEnabled(false);
        lbl_bullet2->setEnabled(false);
        combo_manu2->setFocus();
        return;
    }
    {
        const QSignalBlocker quiet(combo_manu2);
        // The index is set while signals are blocked. combo_manu2_click is then called once by
        // hand, so the cartridge list is rebuilt exactly once.
        combo_manu2->setCurrentIndex(i);
    }
    combo_manu2_click();
    // A cartridge of the maker is chosen anew.
    combo_wt2->setFocus();
}

const row_copy& active_cartridge_group::listed(std::int32_t cart_id) const { return listed_copy(listed_, cart_id); }

void active_cartridge_group::combo_wt2_click() {
    // An empty entry means no cartridge is chosen, so the box and OK stay as they are.
    if (combo_wt2->currentText().isEmpty()) return;
    // The box speaks for the line it was checked on; a new line starts without
    // a reading.
    if (check_chrono2->isChecked()) {
        m.s.active.mv_measured = false;
        check_chrono2->setChecked(false);
    }
    lbl_chrono2->setEnabled(true);
    // The label is enabled for every rifle, but the box itself stays locked for the demo rifle.
    check_chrono2->setEnabled(!is_demo_rifle(m.s.rifle));
    btn_cart_OK_button->setEnabled(true);
}

void active_cartridge_group::btn_cart_cancel() {
    // Neither Cancel nor OK acts while run_active is true, so the frame stays open during a run.
    if (m.run_active()) return;
    lbl_bullet2->setEnabled(false);
    combo_wt2->setEnabled(false);
    frm_cartridge2->hide();
    m.s.ui.panel_open = false;
}

void active_cartridge_group::btn_cart_OK() {
    if (m.run_active()) return;
    session& s = m.s;
    active_cart& a = s.active;
    // With no cartridge chosen, OK does nothing and picked_cart_id is left unchanged.
    if (combo_wt2->currentIndex() < 0) return;
    // The cartridge made active is the line shown: a change of line after a
    // reading unchecks the box, so a checked box always belongs to this line.
    a.picked_cart_id = combo_wt2->currentData().toInt();

    std::optional<cartridge_row> cart;
    store::chrono_reading reading;
    // The cartridge and the rifle's reading of it are taken only while the
    // cartridge is the one listed and the rifle the one shown; otherwise the
    // box that says so, for a cartridge over the chamber's makers and
    // cartridges as they are stored now.
    const row_copy as_listed = listed(a.picked_cart_id);
    // A row_changed_error for the cartridge refills both lists from the store before it is
    // rethrown. store_step's box then stands over the lists as they are now. A change of another
    // kind is rethrown without a refill.
    const bool read = store_step(m, [&] {
        try {
            cart = s.db->load_listed_cartridge(a.picked_cart_id, as_listed);
            reading = s.db->shown_chrono(s.rifle.rifle_id, a.picked_cart_id, s.rifle.stored, as_listed);
        } catch (const row_changed_error& e) {
            if (e.which() == row_changed_error::kind::cartridge) refill_lists();
            throw;
        }
        check_cartridge_values(*cart);
    });
    // This is only a reference into reading. It is not used until the read has succeeded.
    const std::optional<chrono_row>& chrono = reading.row;
    if (!read) return;

    a.active_bullet = cart->bullet;
    a.active_type = cart->Type;
    a.active_weight = cart->Weight;
    a.trial_bc = widen_single(cart->bc);
    a.active_maker = cart->manufacturer;
    a.active_cart_id = a.picked_cart_id;
    // What Apply Active will be checked against.
    a.cart_stored = cart->stored;
    a.reading_stored = reading.stored;
    // A stored reading supplies both the velocity and its date. Without one, the cartridge's own
    // mv is used and no date is set.
    if (chrono) {
        a.trial_mv = chrono->mv;
        a.measured_date = chrono->Date;
        a.mv_measured = true;
    } else {
        a.trial_mv = cart->mv;
        a.mv_measured = false;
    }
    // A checked box marks the velocity as measured even when no reading was stored. measured_date
    // then keeps whatever it held before.
    if (check_chrono2->isChecked()) a.mv_measured = true;

    new_active();

    // btn_cart_cancel runs after new_active. It closes the frame and clears panel_open, and the
    // menu changes are already made by then.
    btn_cart_cancel();
    check_chrono2->setEnabled(false);
    redo_elevation_and_clicks();
    // A damaged reading is left out, and the catalogue velocity is used.
    if (reading.damaged) m.dlg.msgbox(damaged_chrono_text(cartridge_name(*cart)), 16);
}

void active_cartridge_group::new_active() {
    session& s = m.s;
    active_cart& a = s.active;

    // While a cartridge is active, the grid is hidden and the target commands stay off until
    // clear_active turns them on again.
    m.results()->Grid1->hide();
    m.action(QStringLiteral("mnu_calc_target"))->setEnabled(false);
    m.tool(QStringLiteral("tgt"))->setEnabled(false);

    lbl_active_manu->setText(shown_name(a.active_maker) + " " + shown_name(a.active_type));
    lbl_active_weight->setText(q(bare_double(a.active_weight)) + " gr.");
    lbl_active_bullet->setText(shown_name(a.active_bullet) + " bullet");
    // A measured velocity is shown with "f/s measured" and the reading's date. Otherwise the label
    // reads "ft/sec muzzle velocity".
    if (a.mv_measured)
        lbl_active_mv->setText(q(str_double(a.trial_mv)) + " f/s measured " +
                               mainform::short_date(to_qdate(a.measured_date)));
    else
        lbl_active_mv->setText(q(bare_double(a.trial_mv)) + " ft/sec muzzle velocity");
    lbl_active_bc->setText(q(bare_double(a.trial_bc)) + " Ballistic Coefficient");

    frm_active_cart->show();
    m.action(QStringLiteral("mnu_cartridge_clear"))->setEnabled(true);
    m.tool(QStringLiteral("cartridge"))->setEnabled(true);
    m.action(QStringLiteral("mnu_cartridge_select"))->setEnabled(false);
    a.active_on = true;

    // The rifle and new tools and the scope, sight-in and name edits are switched off here, and
    // clear_active turns each one back on. The active-rifle edit is offered only for a rifle that
    // is not the demo rifle.
    m.tool(QStringLiteral("rifle"))->setEnabled(false);
    m.tool(QStringLiteral("new"))->setEnabled(false);
    if (!is_demo_rifle(s.rifle)) m.action(QStringLiteral("mnu_edit_rifle_active"))->setEnabled(true);
    for (const char* name : {"mnu_edit_rifle_scope", "mnu_edit_rifle_sightin", "mnu_edit_rifle_name"})
        m.action(QLatin1String(name))->setEnabled(false);

    m.disable_cart_summary();
    recompensate();
}

void active_cartridge_group::mnu_cartridge_clear() {
    // Refused while a frame is open, the same as Select Active.
    if (m.s.ui.panel_open) return;
    m.results()->hide_graphic();
    clear_active();
    redo_elevation_and_clicks();
    recompensate();
}

// Only active_on is cleared here. The other fields of the active cartridge keep their values until
// the next OK overwrites them.
void active_cartridge_group::clear_active() {
    session& s = m.s;
    for (const char* name : {"mnu_edit_rifle_scope", "mnu_edit_rifle_sightin", "mnu_edit_rifle_name"})
        m.action(QLatin1String(name))->setEnabled(true);
    s.active.active_on = false;
    m.tool(QStringLiteral("rifle"))->setEnabled(true);
    m.tool(QStringLiteral("new"))->setEnabled(true);

    frm_active_cart->hide();
    m.action(QStringLiteral("mnu_cartridge_clear"))->setEnabled(false);
    m.action(QStringLiteral("mnu_cartridge_select"))->setEnabled(true);
    m.tool(QStringLiteral("cartridge"))->setEnabled(true);
    m.action(QStringLiteral("mnu_calc_target"))->setEnabled(true);
    m.tool(QStringLiteral("tgt"))->setEnabled(true);

    m.enable_cart_summary();
    m.action(QStringLiteral("mnu_edit_rifle_active"))->setEnabled(false);
}

void active_cartridge_group::run_button(const char* name) {
    // The button is looked up by object name among the surface's children. If it is not found,
    // nothing happens.
    if (auto* b = m.surface()->findChild<QPushButton*>(QLatin1String(name))) b->click();
}

void active_cartridge_group::redo_elevation_and_clicks() {
    canvas* sf = m.surface();
    auto shown = [sf](const char* name) {
        const QWidget* w = sf->findChild<QWidget*>(QLatin1String(name));
        // isHidden checks only the widget's own flag, not whether a parent frame is hidden.
        return w && !w->isHidden();
    };
    // Only a panel whose result label is showing is redone, by pressing that panel's OK button.
    if (shown("lbl_elevation")) run_button("btn_elev_ok");
    if (shown("lbl_set_moa")) run_button("btn_moa_ok");
}

void active_cartridge_group::recompensate() {
    session& s = m.s;
    using comp_fn = std::string (*)(air_comp&, const rifle_def&, const active_cart&);
    // Each compensation function returns the text to show, computed from the air settings, the
    // rifle and the active cartridge.
    auto recompute = [this, &s](comp_fn calc) {
        m.results()->hide_graphic();
        const std::string text = calc(s.air, s.rifle, s.active);
        // The compensated coefficient stands in the compensation frame; the
        // line it replaces is greyed.
        if (s.active.active_on)
            lbl_active_bc->setEnabled(false);
        else
            m.summary("summary_bc")->setEnabled(false);
        if (auto* l = m.surface()->findChild<QLabel*>(QStringLiteral("lbl_bccomp"))) {
            l->setText(q(text));
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
            l->setPalette(pal);
            l->adjustSize();
        }
    };
    // When both flags are set, both run in turn, and the pressure text is the one left in
    // lbl_bccomp.
    if (s.air.temp_comp) recompute(&calc_bctemp);
    if (s.air.pressure_comp) recompute(&calc_bcpressure);
}

REGISTER_COMMAND_GROUP(active_cartridge_group, 71);

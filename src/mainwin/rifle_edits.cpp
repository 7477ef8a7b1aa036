#include "mainwin/rifle_edits.h"

#include <QAction>
#include <QDate>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>

#include "ballistic/compensation.h"
#include "ballistic/searches.h"
#include "common/numtext.h"
#include "mainwin/active_cart.h"
#include "mainwin/new_rifle.h"
#include "mainwin/results_area.h"
#include "mainwin/shown_rifle.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/help_viewer.h"
#include "platform/run_guard.h"
#include "rifles/newrifle_window.h"
#include "rifles/store.h"
#include "rifles/store_failure.h"
#include "platform/text_box.h"
#include "platform/text_util.h"

namespace {

constexpr double scope_low = 0.5, scope_high = 6;
constexpr int range_low = 50;

double value_of(const QLineEdit* e) { return Val(e->text().toStdString()); }


std::chrono::year_month_day today() {
    const QDate d = QDate::currentDate();
    return std::chrono::year_month_day{std::chrono::year{d.year()}, std::chrono::month{unsigned(d.month())},
                                       std::chrono::day{unsigned(d.day())}};
}

// Enter and leaving a text box, for its check. A box that is off or hidden
// checks nothing.
class box_events : public QObject {
public:
    box_events(QLineEdit* box, std::function<void()> enter, std::function<void()> leave)
        : QObject(box), enter_(std::move(enter)) {
        box->installEventFilter(this);
        // Leaving is the focus going on to another control of the window,
        // not the menu bar, a popup or a message box taking it for a while.
        on_focus(box, nullptr, [box, leave = std::move(leave)] {
            if (on(box)) leave();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* box = static_cast<QLineEdit*>(watched);
        if (!on(box) || e->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        enter_();
        return true;
    }

private:
    static bool on(const QLineEdit* box) { return box->isEnabled() && box->isVisibleTo(box->window()); }

    std::function<void()> enter_;
};

}  // namespace

rifle_edits::rifle_edits(mainform& mf) : m(mf) {
    canvas* sf = m.surface();
    const QString frame_style = QStringLiteral(
        "QGroupBox { border: 1px solid #808080; margin-top: 7px; font: 8.25pt 'Arial'; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }");
    auto frame = [&](const char* name, const char* caption, int left, int top, int width, int height) {
        auto* f = new QGroupBox(QString::fromLatin1(caption), sf);
        f->setObjectName(QLatin1String(name));
        f->setAutoFillBackground(true);
        f->setStyleSheet(frame_style);
        sf->place(f, left, top, width, height);
        f->hide();
        return f;
    };
    auto text_box = [&](QWidget* parent, const char* name, int left, int top, int width, int height) {
        auto* t = new QLineEdit(parent);
        t->setObjectName(QLatin1String(name));
        t->setFont(arial(9, true));
        sf->place(t, left, top, width, height);
        return t;
    };
    auto label = [&](QWidget* parent, const char* name, const char* text, int left, int top, int width, int height) {
        auto* l = new QLabel(QString::fromLatin1(text), parent);
        l->setObjectName(QLatin1String(name));
        l->setFont(arial(8.25, false));
        sf->place(l, left, top, width, height);
        return l;
    };
    auto button = [&](QWidget* parent, const char* name, const char* text, int left, int top, int width, int height) {
        auto* b = new QPushButton(QString::fromLatin1(text), parent);
        b->setObjectName(QLatin1String(name));
        // The frame's style sheet keeps its font from reaching the buttons.
        b->setFont(arial(8.25, false));
        b->setAutoDefault(false);
        sf->place(b, left, top, width, height);
        return b;
    };

    // Edit Scope Height: the bar runs from 6.0 inches at the top to 0.5 at
    // the bottom, in tenths.
    frm_edit_scope = frame("frm_edit_scope", "Edit Scope Height", 2460, 1713, 2220, 1812);
    help_viewer::set_help_context(frm_edit_scope, help_ctx::scope_height);
    scroll_scope2 = new ends_scroll_bar(Qt::Vertical, 60, 5, 1, 10, frm_edit_scope);
    scroll_scope2->setObjectName(QStringLiteral("scroll_scope2"));
    scroll_scope2->setFocusPolicy(Qt::StrongFocus);
    sf->place(scroll_scope2, 240, 396, 300, 1260);
    text_edit_scope = text_box(frm_edit_scope, "text_edit_scope", 696, 408, 420, 330);
    // The height is typed: the box comes first in the frame's tab order, and
    // so takes the focus when the frame opens.
    QWidget::setTabOrder(text_edit_scope, scroll_scope2);
    Label4 = label(frm_edit_scope, "Label4", "inches", 1272, 504, 468, 192);
    btn_edit_scope_height_ok = button(frm_edit_scope, "btn_edit_scope_height_ok", "OK", 756, 1200, 420, 444);
    btn_edit_scope_height_cancel =
        button(frm_edit_scope, "btn_edit_scope_height_cancel", "CANCEL", 1308, 1188, 804, 456);

    // Edit Sight-in Range; the load step sets the bar's far end.
    frm_range2 = frame("frm_range2", range2_caption, 2280, 1725, 2535, 2055);
    txt_range2 = text_box(frm_range2, "txt_range2", 945, 360, 495, 375);
    Label1 = label(frm_range2, "Label1", "yards", 1515, 405, 495, 255);
    scroll_range2 = new ends_scroll_bar(Qt::Horizontal, range_low, 32767, 25, 1, frm_range2);
    scroll_range2->setObjectName(QStringLiteral("scroll_range2"));
    scroll_range2->setFocusPolicy(Qt::StrongFocus);
    sf->place(scroll_range2, 360, 840, 1695, 300);
    caption_range2(false);
    btn_range2_OK = button(frm_range2, "btn_range2_OK", "OK", 360, 1440, 690, 495);
    btn_range2_cancel = button(frm_range2, "btn_range2_cancel", "Cancel", 1410, 1440, 690, 495);

    // Events.
    QObject::connect(scroll_scope2, &ends_scroll_bar::position_changed, scroll_scope2,
                     [this](int p) { text_edit_scope->setText(q(plain_double(p / 10.0))); });
    QObject::connect(text_edit_scope, &QLineEdit::textChanged, text_edit_scope,
                     [this] { m.s.ui.edit_scope_dirty = true; });
    new box_events(
        text_edit_scope, [this] { text_edit_scope_check(); },
        [this] {
            if (m.s.ui.edit_scope_dirty) text_edit_scope_check();
        });
    QObject::connect(btn_edit_scope_height_ok, &QPushButton::clicked, btn_edit_scope_height_ok,
                     [this] { btn_edit_scope_height_ok_click(); });
    QObject::connect(btn_edit_scope_height_cancel, &QPushButton::clicked, btn_edit_scope_height_cancel,
                     [this] { btn_edit_scope_height_cancel_click(); });

    QObject::connect(scroll_range2, &ends_scroll_bar::position_changed, scroll_range2,
                     [this](int p) { txt_range2->setText(q(str_int(p))); });
    QObject::connect(txt_range2, &QLineEdit::textChanged, txt_range2, [this] { m.s.ui.range2_dirty = true; });
    new box_events(
        txt_range2, [this] { txt_range2_check(); },
        [this] {
            if (m.s.ui.range2_dirty) txt_range2_check();
        });
    QObject::connect(btn_range2_OK, &QPushButton::clicked, btn_range2_OK, [this] { btn_range2_OK_click(); });
    QObject::connect(btn_range2_cancel, &QPushButton::clicked, btn_range2_cancel,
                     [this] { btn_range2_cancel_click(); });
    // Escape is each frame's Cancel; the range frame's is disabled while a
    // new sight-in is forced, and so is its Escape.
    frame_keys(frm_edit_scope, btn_edit_scope_height_cancel);
    frame_keys(frm_range2, btn_range2_cancel);

    m.on_command(QStringLiteral("mnu_edit_rifle_scope"), [this] { mnu_edit_rifle_scope(); });
    m.on_command(QStringLiteral("mnu_edit_rifle_sightin"), [this] { mnu_edit_rifle_sightin(); });
    m.on_command(QStringLiteral("mnu_edit_rifle_active"), [this] { mnu_edit_rifle_active(); });
    m.on_load([this](mainform::load_stage st) {
        if (st != mainform::load_stage::after_start_values) return;
        scroll_range2->set_ends(range_low, 500);
        scroll_range2->setPageStep(100);
    });
}

bool rifle_edits::is_demo() const { return m.s.rifle.rifle_name == demo_rifle_name; }

// ---- scope height ------------------------------------------------------------------

void rifle_edits::mnu_edit_rifle_scope() {
    session& s = m.s;
    if (s.ui.panel_open) return;
    if (is_demo()) {
        m.dlg.msgbox(QStringLiteral("Can't edit the Demonstration Rifle"), 48, QStringLiteral("Edit Scope Height"));
        return;
    }
    if (s.clicks.scope_offset != 0 || s.calc.elev_degrees != 0) {
        m.dlg.msgbox(QStringLiteral("Can not change scope height with MOA or Elevation set."), 48,
                     QStringLiteral("Edit Scope"));
        return;
    }
    m.results()->hide_graphic();
    frm_edit_scope->show();
    frm_edit_scope->raise();
    s.ui.panel_open = true;
    text_edit_scope->setText(q(str_single(s.rifle.scope_height)));
    // Single-precision product, as the height is kept: 2.3 gives 23.
    const float tenths = 10.0f * s.rifle.scope_height;
    scroll_scope2->set_position(static_cast<std::int16_t>(Int(tenths)));
}

bool rifle_edits::text_edit_scope_check() {
    session& s = m.s;
    s.ui.edit_scope_dirty = false;
    const double v = value_of(text_edit_scope);
    if (v > scope_high || v < scope_low) {
        m.dlg.msgbox(QStringLiteral("Scope height must be 0.5-6.0 inches."), 48, QStringLiteral("New Rifle"));
        select_for_retyping(text_edit_scope);
        return false;
    }
    const int p = static_cast<int>(Int(10 * v));
    scroll_scope2->set_position(p);
    // The box shows the height that will be used, in whole tenths.
    if (v != p / 10.0) text_edit_scope->setText(q(plain_double(p / 10.0)));
    return true;
}

void rifle_edits::btn_edit_scope_height_ok_click() {
    session& s = m.s;
    if (frm_edit_scope->isHidden()) return;
    // OK acts only on a height that passed its check, in whole tenths.
    const double v = value_of(text_edit_scope);
    if (s.ui.edit_scope_dirty || v > scope_high || v < scope_low || v != Int(10 * v) / 10) {
        if (!text_edit_scope_check()) return;
    }
    if (m.dlg.msgbox(QStringLiteral("If you continue, your rifle definition will be based on this height,\r\n"
                                    "and you must enter new sight-in data."),
                     49, QStringLiteral("Edit Scope Height")) != btn_ok)
        return;
    frm_edit_scope->hide();
    s.ui.panel_open = false;
    // Until the new range is solved the old height is kept to go back to.
    if (!before_.scope_height) {
        before_.scope_height = s.rifle.scope_height;
        before_.summary_scope = m.summary("summary_scope")->text();
    }
    s.rifle.scope_height = static_cast<float>(value_of(text_edit_scope));
    m.summary("summary_scope")->setText(q(str_single(s.rifle.scope_height)) + QStringLiteral(" in. scope height"));
    btn_range2_cancel->setEnabled(false);
    mnu_edit_rifle_sightin();
}

void rifle_edits::btn_edit_scope_height_cancel_click() {
    frm_edit_scope->hide();
    m.s.ui.panel_open = false;
}

// ---- sight-in range ------------------------------------------------------------------

void rifle_edits::mnu_edit_rifle_sightin() {
    session& s = m.s;
    if (s.ui.panel_open) return;
    if (is_demo()) {
        m.dlg.msgbox(QStringLiteral("Can't edit the Demonstration Rifle"), 48, QStringLiteral("Edit Sight-in"));
        return;
    }
    if (s.clicks.scope_offset != 0 || s.calc.elev_degrees != 0) {
        m.dlg.msgbox(QStringLiteral("Can not sight in with MOA or Elevation set."), 48, QStringLiteral("Edit Sight In"));
        return;
    }
    m.results()->hide_graphic();
    frm_range2->show();
    frm_range2->raise();
    s.ui.panel_open = true;
    scroll_range2->set_position(static_cast<std::int16_t>(s.rifle.zero_range));
    txt_range2->setText(q(bare_double(s.rifle.zero_range)));
}

bool rifle_edits::txt_range2_check() {
    session& s = m.s;
    s.ui.range2_dirty = false;
    const double v = value_of(txt_range2);
    const int far_end = scroll_range2->bottom_end();
    if (v < range_low || v > far_end) {
        m.dlg.msgbox(QStringLiteral("Sight in range must be") + q(str_int(range_low)) + QStringLiteral("-") +
                         q(plain_int(far_end)) + QStringLiteral(" yards."),
                     48, QStringLiteral("New Rifle"));
        select_for_retyping(txt_range2);
        return false;
    }
    const int yards = static_cast<int>(Int(v));
    scroll_range2->set_position(yards);
    // The box shows the range that will be solved for, in whole yards.
    if (v != yards) txt_range2->setText(q(str_int(yards)));
    return true;
}

void rifle_edits::close_range2() {
    session& s = m.s;
    {
        const QSignalBlocker quiet(txt_range2);
        txt_range2->clear();
    }
    s.ui.range2_dirty = false;
    frm_range2->hide();
    s.ui.panel_open = false;
}

void rifle_edits::btn_range2_OK_click() {
    session& s = m.s;
    // A second OK while the zero is being solved does nothing.
    if (solving_ || m.run_active()) return;
    // OK acts only on a range that passed its check, in whole yards.
    const double typed = value_of(txt_range2);
    if (s.ui.range2_dirty || typed < range_low || typed > scroll_range2->bottom_end() || typed != Int(typed)) {
        if (!txt_range2_check()) return;
    }

    rifle_def& r = s.rifle;
    shown_rifle_guard shown(m);
    const double noted_range = r.zero_range;
    r.zero_range = value_of(txt_range2);
    zero_solve solve;
    solving_ = true;
    {
        run_guard run(m.runs());
        solve = calc_basic_angle(r, s.flight, s.air, s.calc.elev_angle, run.hooks());
    }
    solving_ = false;
    s.calc.fine_search = solve.fine_search;
    s.calc.zero_failed = solve.zero_failed ? -1 : 0;
    if (solve.zero_failed || solve.stopped) {
        // The rifle keeps the range, height, angle and cartridge it had; the
        // row is not written.
        shown.restore();
        r.zero_range = noted_range;
        if (solve.zero_failed)
            m.dlg.msgbox(QLatin1String(zero_too_slow_text), zero_too_slow_style, QLatin1String(zero_too_slow_title));
        close_range2();
        undo_forced_change();
        return;
    }

    const QDate date = QDate::currentDate();
    r.zero_date = today();
    QLabel* yards = m.summary("summary_yards");
    yards->setText(txt_range2->text() + QStringLiteral(" yd. sight in on ") + mainform::short_date(date));
    // The line is never narrower than its text (a leading blank makes it longer).
    yards->resize(std::max(yards->width(), yards->sizeHint().width()), yards->height());
    close_range2();

    // The conditions line, from the conditions the zero was just solved in.
    const bool standard = r.zero_temp.substr(std::min<size_t>(1, r.zero_temp.size())) == "59" &&
                          r.zero_pressure.substr(std::min<size_t>(1, r.zero_pressure.size())) == "29.53";
    QLabel* cond = m.summary("summary_conditions");
    QColor colour = Qt::black;
    if (!standard) {
        colour = QColor(255, 0, 0);
        r.zero_altitude = str_int(s.air.air_altitude) + "'";
    } else {
        if (s.settings.altitude_entry) r.zero_altitude = "Sea Level";
    }
    // The colour of the enabled line; greyed, it greys like the other lines.
    QPalette pal = cond->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, colour);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    cond->setPalette(pal);
    const QString degree = QString(QChar(0x00B0));
    if (s.settings.altitude_entry)
        cond->setText(QStringLiteral("at T= ") + q(r.zero_temp) + degree + QStringLiteral("F, Altitude = ") +
                      q(r.zero_altitude));
    else
        cond->setText(QStringLiteral("at T= ") + q(r.zero_temp) + degree + QStringLiteral("F, B.P. = ") +
                      q(r.zero_pressure) + QStringLiteral("\"Hg."));
    cond->adjustSize();

    store_zero(shown);
    btn_range2_cancel->setEnabled(true);
    before_ = {};
}

bool rifle_edits::store_zero(shown_rifle_guard& shown) {
    session& s = m.s;
    // The zero goes to the row only together with the cartridge it was
    // solved for: one transaction, each step showing its own box when it
    // fails.
    const bool applying = s.ui.apply_pending == 1;
    std::optional<store_transaction> tx;
    // A failed write puts the forced change back too, and lets go of the
    // file, before its box shows.
    shown.also_undo = [this, applying, &tx] {
        tx.reset();
        m.s.ui.apply_pending = applying ? 1 : 0;
        undo_forced_change();
    };
    auto* writer = m.group<new_rifle_group>();
    const bool stored = writer && store_step(m, [&] { tx.emplace(*s.db); }) &&
                        (!applying || apply_second_pass()) && writer->save_rifle() &&
                        store_step(m, [&] { tx->commit(); });
    if (stored) {
        shown.also_undo = nullptr;
        shown.commit();
        return true;
    }
    tx.reset();
    shown.restore();
    return false;
}

void rifle_edits::caption_range2(bool applying) {
    frm_range2->setTitle(QLatin1String(applying ? apply_caption : range2_caption));
    // F1 and What's This in the frame: the topic of what it does now.
    help_viewer::set_help_context(frm_range2, applying ? help_ctx::apply_active : help_ctx::sightin_range);
}

void rifle_edits::btn_range2_cancel_click() {
    // Nothing closes the frame under a running solve, and a forced range has
    // no Cancel.
    if (solving_ || !btn_range2_cancel->isEnabled()) return;
    close_range2();
}

void rifle_edits::undo_forced_change() {
    session& s = m.s;
    rifle_def& r = s.rifle;
    if (before_.scope_height) {
        r.scope_height = *before_.scope_height;
        m.summary("summary_scope")->setText(before_.summary_scope);
    }
    if (s.ui.apply_pending == 1) {
        // The apply is abandoned: the rifle computes with its own cartridge.
        s.ui.apply_pending = 0;
        caption_range2(false);
        if (before_.rifle_mv) r.rifle_mv = *before_.rifle_mv;
        if (before_.rifle_bc) r.rifle_bc = *before_.rifle_bc;
        auto* cart = m.group<active_cartridge_group>();
        if (cart && before_.active && !before_.active_refused) {
            s.active = *before_.active;
            cart->new_active();
        } else {
            recompensate();
        }
    }
    btn_range2_cancel->setEnabled(true);
    before_ = {};
}

void rifle_edits::recompensate() {
    session& s = m.s;
    using comp_fn = std::string (*)(air_comp&, const rifle_def&, const active_cart&);
    auto recompute = [this, &s](comp_fn calc) {
        const std::string text = calc(s.air, s.rifle, s.active);
        m.summary("summary_bc")->setEnabled(false);
        if (auto* l = m.surface()->findChild<QLabel*>(QStringLiteral("lbl_bccomp"))) {
            l->setText(q(text));
            l->adjustSize();
        }
    };
    if (s.air.temp_comp) recompute(&calc_bctemp);
    if (s.air.pressure_comp) recompute(&calc_bcpressure);
}

// ---- Apply Active ----------------------------------------------------------------------

bool rifle_edits::apply_allowed() {
    session& s = m.s;
    if (s.ui.panel_open) return false;
    if (s.clicks.scope_offset != 0 || s.calc.elev_degrees != 0) {
        m.dlg.msgbox(QStringLiteral("Can not Apply an Active Cartridge with MOA or Elevation set."), 48,
                     QStringLiteral("Apply Active"));
        return false;
    }
    m.results()->hide_graphic();
    return true;
}

void rifle_edits::mnu_edit_rifle_active() {
    session& s = m.s;
    if (s.ui.apply_pending == 1) {
        if (!apply_allowed()) return;
        shown_rifle_guard shown(m);
        store_zero(shown);
        return;
    }
    if (!apply_allowed()) return;
    if (m.dlg.msgbox(QStringLiteral("Do you want the Active Cartridge to be your Rifle definition?\r\n"
                                    "All future ballistics will be based on this sight-in data and\r\n"
                                    "new cartridge."),
                     49, QStringLiteral("Apply Active Cartridge")) != btn_ok)
        return;
    rifle_def& r = s.rifle;
    before_.rifle_mv = r.rifle_mv;
    before_.rifle_bc = r.rifle_bc;
    before_.active = s.active;
    r.rifle_mv = s.active.trial_mv;
    r.rifle_bc = s.active.trial_bc;
    if (auto* cart = m.group<active_cartridge_group>()) cart->mnu_cartridge_clear();
    caption_range2(true);
    s.ui.apply_pending = 1;
    btn_range2_cancel->setEnabled(false);
    mnu_edit_rifle_sightin();
}

bool rifle_edits::apply_second_pass() {
    session& s = m.s;
    if (!apply_allowed()) return false;
    s.ui.apply_pending = 0;
    btn_range2_cancel->setEnabled(true);
    caption_range2(false);
    m.new_cartridge();
    rifle_def& r = s.rifle;
    rifle_cartridge_change change;
    change.theta = r.zero_angle;
    change.cart_ID = s.active.active_cart_id;
    change.z_date = today();
    change.Z_yards = r.zero_range;
    change.temp = Val(r.zero_temp);
    change.bp = Val(r.zero_pressure);
    // The rifle as shown, and the cartridge and the rifle's reading of it as
    // they were when the cartridge was made active.
    change.rifle = r.stored;
    change.cartridge = s.active.cart_stored;
    change.reading = s.active.reading_stored;
    r.rifle_cart_id = s.active.active_cart_id;
    const bool stored = store_step(m, [&] {
        try {
            r.stored = s.db->apply_cartridge(r.rifle_id, change);
        } catch (const row_changed_error& e) {
            // The cartridge made active is not stored as it was read: it is
            // not made active again.
            if (e.which() != row_changed_error::kind::rifle) before_.active_refused = true;
            throw;
        }
    });
    // Not stored, the edits stay as the cartridge made active again leaves
    // them.
    if (stored)
        for (const char* name : {"mnu_edit_rifle_scope", "mnu_edit_rifle_sightin", "mnu_edit_rifle_name"})
            m.action(QLatin1String(name))->setEnabled(true);
    return stored;
}

REGISTER_COMMAND_GROUP(rifle_edits, 76);

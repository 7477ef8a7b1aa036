/*
 * Handles the Compensation frame: it reads a shooting temperature, barometric pressure or
 * altitude, validates it, stores it in the session's air_comp and shows the compensated ballistic
 * coefficient in a frame laid over the summary box. A value equal to standard switches that
 * compensation off again. Only when both temperature and pressure compensation are off does the
 * frame disappear and the cartridge's own coefficient line come back. Each change hides the shown
 * result graphic, since the coefficient it used is no longer the one in force. show_pressure and
 * show_altitude switch the menu and the texts between stating pressure and stating altitude.
 */
#include "mainwin/comp_cmds.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>

#include "ballistic/compensation.h"
#include "common/numtext.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/form_frame.h"
#include "platform/help_viewer.h"
#include "platform/text_util.h"

namespace {

// Black marks a standard condition and light red one the user entered; light blue is kept for the
// compensated coefficient.
const QColor black(0, 0, 0);
const QColor light_red(255, 0, 0);
const QColor light_blue(0, 0, 255);
const QString degree = QString(QChar(0x00B0));


// Sets the text and colours it through the label's palette, WindowText role.
void set_text(QLabel* l, const QString& text, const QColor& colour) {
    l->setText(text);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
}

// Moves w in its parent's stacking order to just above the highest of
// `below` (null entries are skipped), leaving every other widget where it
// stands.
void stack_just_above(QWidget* w, std::initializer_list<const QWidget*> below) {
    // The loop finds the highest index held by any `below` widget. The frame is then stacked under
    // the first widget above that index. For children [box, cart, w, panel], top is 1; index 2 is
    // w itself and is skipped, so w goes under panel and ends up between cart and panel.
    const QObjectList& kids = w->parentWidget()->children();   // lowest first
    qsizetype top = -1;
    for (qsizetype i = 0; i < kids.size(); ++i)
        if (std::find(below.begin(), below.end(), kids[i]) != below.end()) top = i;
    for (qsizetype i = top + 1; i < kids.size(); ++i) {
        auto* next = qobject_cast<QWidget*>(kids[i]);
        if (next && next != w) {
            w->stackUnder(next);
            return;
        }
    }
    // Nothing stands above the highest of `below`, so w goes to the top.
    w->raise();
}

void set_colour(QLabel* l, const QColor& colour) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
}

}  // namespace

// Builds the frame hidden, with its three lines, and wires the three menu commands and two load
// stages to this group.
comp_cmds::comp_cmds(mainform& mf) : m(mf) {
    canvas* sf = m.surface();

    frm_compensation = new QGroupBox(QStringLiteral("Compensation"), sf);
    frm_compensation->setObjectName("frm_compensation");
    help_viewer::set_help_context(frm_compensation, help_ctx::compensation);
    frm_compensation->setAutoFillBackground(true);
    frm_compensation->setStyleSheet(
        "QGroupBox#frm_compensation { background: white; border: 1px solid #808080; margin-top: 7px; "
        "font: bold 8.25pt 'MS Sans Serif'; }"
        "QGroupBox#frm_compensation::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }");
    // A first place in twips only; show_comp moves the frame through place_comp each time it is
    // shown.
    sf->place(frm_compensation, 2420, 405, 2955, 810);

    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    // Each line is placed 200 twips below the one before, inside the frame.
    auto make = [&](const char* name, int top) {
        auto* l = new QLabel(frm_compensation);
        l->setObjectName(name);
        l->setFont(f);
        sf->place(l, 36, top, 2500, 200);
        return l;
    };
    lbl_temp = make("lbl_temp", 200);
    lbl_pressure = make("lbl_pressure", 400);
    lbl_bccomp = make("lbl_bccomp", 600);
    set_text(lbl_temp, q(temp_label(standard_temp_f)), black);
    set_text(lbl_pressure, q(pressure_label(standard_pressure_inhg)), black);
    set_colour(lbl_bccomp, light_blue);
    frm_compensation->hide();

    m.on_command(QStringLiteral("mnu_tarnell_temp"), [this] { mnu_tarnell_temp(); });
    m.on_command(QStringLiteral("mnu_tarnell_press"), [this] { mnu_tarnell_press(); });
    m.on_command(QStringLiteral("mnu_tarnell_alt"), [this] { mnu_tarnell_alt(); });

    // At after_start_values, a setting that asks for altitude entry switches the texts to
    // altitude. At after_options, the temperature line is reset to the black standard text.
    m.on_load([this](mainform::load_stage st) {
        if (st == mainform::load_stage::after_start_values) {
            if (m.s.settings.altitude_entry) show_altitude();
        } else if (st == mainform::load_stage::after_options) {
            set_text(lbl_temp, q(temp_label(standard_temp_f)), black);
        }
    });
}

// With an active cartridge shown, its coefficient label is greyed; otherwise the summary's
// coefficient line is. A label that cannot be found is left alone.
void comp_cmds::grey_cart_bc() {
    if (m.s.active.active_on) {
        if (auto* l = m.surface()->findChild<QLabel*>(QStringLiteral("lbl_active_bc"))) l->setEnabled(false);
    } else if (QLabel* bc = m.summary("summary_bc")) {
        bc->setEnabled(false);
    }
}

// The summary's line is enabled again only when no active cartridge covers it. The active
// cartridge's label is enabled in every case.
void comp_cmds::restore_cart_bc() {
    frm_compensation->hide();
    if (!m.s.active.active_on)
        if (QLabel* bc = m.summary("summary_bc")) bc->setEnabled(true);
    if (auto* l = m.surface()->findChild<QLabel*>(QStringLiteral("lbl_active_bc"))) l->setEnabled(true);
}

void comp_cmds::show_bccomp(const std::string& text) {
    set_text(lbl_bccomp, q(text), light_blue);
    lbl_bccomp->adjustSize();
}

// Loops until the user cancels, enters the standard value, or enters a value in range. An
// out-of-range value shows a message and asks again.
void comp_cmds::mnu_tarnell_temp() {
    session& s = m.s;
    air_comp& air = s.air;
    for (;;) {
        const QString answer = m.dlg.inputbox(QStringLiteral("Enter shooting temperature."),
                                              QStringLiteral("Temperature Compensation"), QStringLiteral("59"));
        // An empty answer, such as from Cancel, leaves every value as it was.
        if (answer.isEmpty()) return;
        const double v = Val(answer.toStdString());
        // Entering the standard value switches temperature compensation off. The frame goes away
        // only if pressure compensation is also off; otherwise its coefficient is worked out again
        // from pressure alone.
        if (v == standard_temp_f) {
            air.temp_comp = false;
            set_text(lbl_temp, q(temp_label(standard_temp_f)), black);
            air.temp_factor = 1;
            air.air_temp = standard_temp_f;
            if (!air.pressure_comp) restore_cart_bc();
            // The coefficient in use changes either way (to the rifle's own, or
            // to the one compensated for pressure alone): a shown result is stale.
            m.results()->hide_graphic();
            show_bccomp(calc_bccomp(air));
            return;
        }
        // For example, 140 is refused and asked for again, while -50 and 130 are accepted.
        if (v < -50 || v > 130) {
            m.dlg.msgbox(QStringLiteral("Temperature must be between -50 and +130 degrees."), 48,
                         QStringLiteral("Temperature"));
            continue;
        }
        // Only Int of the value is kept as the shooting temperature.
        air.air_temp = static_cast<int>(Int(v));
        m.results()->hide_graphic();
        grey_cart_bc();
        // The coefficient is greyed in the cartridge line and shown in the frame before the red
        // label and the frame itself appear.
        show_bccomp(calc_bctemp(air, s.rifle, s.active));
        air.temp_comp = true;
        set_text(lbl_temp, q(temp_label(air.air_temp)), light_red);
        show_comp();
        return;
    }
}

void comp_cmds::mnu_tarnell_press() {
    session& s = m.s;
    air_comp& air = s.air;
    for (;;) {
        const QString answer = m.dlg.inputbox(
            QStringLiteral("Enter shooting barometric pressure in inches of mercury (\"Hg.)."),
            QStringLiteral("Barometer Compensation"), QStringLiteral("29.53"));
        if (answer.isEmpty()) return;
        const double v = Val(answer.toStdString());
        // Entering the standard pressure switches pressure compensation off and resets its factor
        // to 1, in the same way as the temperature branch.
        if (v == standard_pressure_inhg) {
            air.pressure_comp = false;
            set_text(lbl_pressure, q(pressure_label(standard_pressure_inhg)), black);
            air.air_pressure = standard_pressure_inhg;
            air.pressure_factor = 1;
            if (!air.temp_comp) restore_cart_bc();
            m.results()->hide_graphic();
            show_bccomp(calc_bccomp(air));
            return;
        }
        // Values from 20 to 40 inches are accepted; anything else shows a message and asks again.
        if (v < 20 || v > 40) {
            m.dlg.msgbox(QStringLiteral("Must be 20-40 inches of mercury."), 48, QStringLiteral("Pressure"));
            continue;
        }
        // Cut to hundredths as the value was typed: "20.06" stays 20.06.
        air.air_pressure = cut_decimal(v, 2);
        m.results()->hide_graphic();
        grey_cart_bc();
        show_bccomp(calc_bcpressure(air, s.rifle, s.active));
        air.pressure_comp = true;
        set_text(lbl_pressure, q(pressure_label(air.air_pressure)), light_red);
        show_comp();
        return;
    }
}

void comp_cmds::mnu_tarnell_alt() {
    session& s = m.s;
    air_comp& air = s.air;
    for (;;) {
        const QString answer = m.dlg.inputbox(QStringLiteral("Enter shooting altitude in feet"),
                                              QStringLiteral("Altitude"), QStringLiteral("0"));
        if (answer.isEmpty()) return;
        const double v = Val(answer.toStdString());
        // Altitude 0 means sea level: pressure compensation goes off, the pressure returns to
        // standard and the label reads the sea-level text.
        if (v == 0) {
            air.pressure_comp = false;
            set_text(lbl_pressure, QString::fromLatin1(sea_level_label), black);
            air.air_pressure = standard_pressure_inhg;
            air.pressure_factor = 1;
            if (!air.temp_comp) restore_cart_bc();
            m.results()->hide_graphic();
            show_bccomp(calc_bccomp(air));
            return;
        }
        // A negative altitude, or one above 10,000 feet, is refused and asked for again.
        if (v < 0 || v > 10000) {
            m.dlg.msgbox(QStringLiteral("Must be 0-10,000 feet."), 48, QStringLiteral("Altitude"));
            continue;
        }
        // The pressure comes from the altitude as typed; the altitude shown is
        // cut down to whole feet.
        air.air_altitude = static_cast<int>(Int(v));
        air.air_pressure = altitude_to_pressure(v);
        m.results()->hide_graphic();
        grey_cart_bc();
        show_bccomp(calc_bcpressure(air, s.rifle, s.active));
        air.pressure_comp = true;
        set_text(lbl_pressure, q(altitude_label(air.air_altitude)), light_red);
        show_comp();
        return;
    }
}

// The frame is placed again before each showing, so it follows whichever of the summary box and
// the Active Cartridge frame currently stands.
void comp_cmds::show_comp() {
    place_comp();
    frm_compensation->show();
}

void comp_cmds::place_comp() {
    canvas* sf = m.surface();
    const QWidget* box = m.summary_box();
    const QWidget* cart = sf->findChild<QWidget*>(QStringLiteral("frm_active_cart"));
    int left, width;
    // The Active Cartridge frame's Left and Width are converted from pixels to twips, because
    // place takes twips.
    if (cart) {
        left = static_cast<int>(sf->tw(cart->x()));
        width = static_cast<int>(sf->tw(cart->width()));
    } else {
        // Where the Active Cartridge frame stands once the window is laid out.
        left = static_cast<int>(sf->tw(box->x() + box->width())) - 25;
        width = 2550;
    }
    // The frame's top lines up with the summary box's top; its height is always 810 twips.
    sf->place(frm_compensation, left, static_cast<int>(sf->tw(box->y())), width, 810);
    // As wide as the Active Cartridge frame, wider only for its own texts.
    set_least_width(frm_compensation, frm_compensation->width());
    // Over the summary box and the Active Cartridge frame it touches, under
    // whatever stands above them: an input frame open meanwhile stays on top.
    stack_just_above(frm_compensation, {box, cart});
}

// Shows only the Barometric Pressure menu item and writes the zero conditions in inches of
// mercury.
void comp_cmds::show_pressure() {
    rifle_def& r = m.s.rifle;
    if (QAction* a = m.action("mnu_tarnell_press")) a->setVisible(true);
    if (QAction* a = m.action("mnu_tarnell_alt")) a->setVisible(false);
    if (QLabel* c = m.summary("summary_conditions"))
        c->setText("at T= " + q(r.zero_temp) + degree + "F, B.P. = " + q(r.zero_pressure) + "\"Hg.");
    lbl_pressure->setText("Barometric Pressure =" + q(r.zero_pressure) + "\"Hg.");
}

void comp_cmds::show_altitude() {
    rifle_def& r = m.s.rifle;
    if (QAction* a = m.action("mnu_tarnell_press")) a->setVisible(false);
    if (QAction* a = m.action("mnu_tarnell_alt")) a->setVisible(true);
    // The zero's pressure is compared as text. When it matches, the altitude reads "Sea Level";
    // otherwise calc_altitude fills r.zero_altitude from the rifle.
    if (r.zero_pressure == " 29.53")
        r.zero_altitude = "Sea Level";
    else
        calc_altitude(r);
    if (QLabel* c = m.summary("summary_conditions"))
        c->setText("at T= " + q(r.zero_temp) + degree + "F, Altitude = " + q(r.zero_altitude));
    lbl_pressure->setText("Altitude = " + q(r.zero_altitude));
}

// ::clear_comp resets the air values and returns the standard label texts, which differ depending
// on whether altitude entry is on.
void comp_cmds::clear_comp() {
    session& s = m.s;
    const comp_labels labels = ::clear_comp(s.air, s.settings.altitude_entry);
    auto black_text = [](QLabel* l, const std::string& text) {
        l->setText(QString::fromStdString(text));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(pal);
    };
    black_text(lbl_temp, labels.lbl_temp);
    black_text(lbl_pressure, labels.lbl_pressure);
    m.summary("summary_bc")->setEnabled(true);
    frm_compensation->hide();
}

REGISTER_COMMAND_GROUP(comp_cmds, 60);

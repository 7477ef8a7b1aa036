// The rifle summary box and the demonstration rifle.
#include <QAction>
#include <QDate>
#include <QGroupBox>
#include <QLabel>

#include "ballistic/compensation.h"
#include "common/flight.h"
#include "common/numtext.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/help_viewer.h"
#include "platform/text_util.h"

namespace {

// Blue goes to every line whose top is 1000 or lower on the box, which includes the caliber line
// as well as the cartridge lines. Light red marks a conditions line taken outside standard air.
const QColor blue(0, 0, 255);
const QColor light_red(255, 0, 0);
// The degree sign (U+00B0) that follows each temperature.
const QString degree = QString(QChar(0x00B0));

// name is also the label's objectName, which summary() uses to find the label again. top is its
// vertical place on the box, in the units of place().
struct line_def {
    const char* name;
    int top;
    bool cart_line;   // one of the cartridge lines (blue, greyed under an active cartridge)
};
// The table order is the box's top-to-bottom order. The five entries with cart_line set are the
// lines that disable_cart_summary and enable_cart_summary toggle.
const line_def lines[] = {
    {"summary_chamber", 200, false}, {"summary_scope", 400, false},   {"summary_yards", 600, false},
    {"summary_conditions", 792, false}, {"summary_manu", 1000, true}, {"summary_caliber", 1200, false},
    {"summary_weight", 1400, true},  {"summary_bullet", 1600, true},  {"summary_mv", 1800, true},
    {"summary_bc", 2000, true},
};

// Number text without its leading blank (1.5 -> "1.5", 0.343 -> ".343").
QString bare(double v) { return q(bare_double(v)); }
// Float fields such as scope_height go through bare_single instead of being widened to double
// first.
QString bare(float v) { return q(bare_single(v)); }

// Sets a label's text colour while it is enabled; a disabled label keeps the
// greyed colour of the style.
void set_text_colour(QLabel* lab, const QColor& c) {
    // Both the Active and Inactive groups are set, so the colour stays when the window loses
    // focus. The Disabled group is left alone, so a disabled line still greys.
    QPalette pal = lab->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, c);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, c);
    lab->setPalette(pal);
}

// The sight-in and conditions lines size themselves to their text.
void fit(QLabel* lab) { lab->resize(std::max(lab->width(), lab->sizeHint().width()), lab->height()); }

// Turns a chrono date into a QDate for short_date. Each chrono field needs an explicit conversion
// to an integer.
QDate to_qdate(const std::chrono::year_month_day& d) {
    return QDate(int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

}  // namespace

// Every line label is created once here and found again later by name. The box starts hidden, and
// rifle_usable depends on that.
void mainform::build_summary_box() {
    summary_box_ = new form_frame(surface_);
    summary_box_->setObjectName("summary_box");
    help_viewer::set_help_context(summary_box_, help_ctx::summary_box);
    summary_box_->setAutoFillBackground(true);
    // The top margin leaves room for the title (the rifle's name), which is drawn bold and blue on
    // the frame line.
    summary_box_->setStyleSheet(
        "QGroupBox#summary_box { background: white; border: 1px solid #808080; margin-top: 7px; "
        "font: bold 8.25pt 'Arial'; }"
        "QGroupBox#summary_box::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; color: #0000ff; }");
    surface_->place(summary_box_, 15, 405, 2430, 2210);
    QFont f("Arial");
    f.setPointSizeF(8.25);
    for (const line_def& l : lines) {
        auto* lab = new QLabel(summary_box_);
        lab->setObjectName(l.name);
        lab->setFont(f);
        set_text_colour(lab, l.top >= 1000 ? blue : QColor(Qt::black));
        // The caliber line starts 12 further left than the other lines.
        surface_->place(lab, std::string_view(l.name) == "summary_caliber" ? 48 : 60, l.top, 2360, 195);
    }
    summary_box_->hide();
}

// findChild searches by object name and returns null for a name outside the table, so callers pass
// only names from `lines`.
QLabel* mainform::summary(const char* name) const { return summary_box_->findChild<QLabel*>(name); }

// Every line is shown again because show_damaged_rifle hides them all and leaves only the title.
void mainform::show_summary() {
    damaged_rifle_ = false;
    for (const line_def& l : lines) summary(l.name)->show();
    summary_box_->show();
    set_rifle_group(true);
}

void mainform::hide_summary() {
    damaged_rifle_ = false;
    summary_box_->hide();
    set_rifle_group(false);
    results_->hide_table_grid();
}

// The box stays visible with only the name as its title. damaged_rifle_ is what keeps rifle_usable
// false, and Delete stays enabled so the rifle can still be removed.
void mainform::show_damaged_rifle(std::int32_t gun_ID, const std::string& name) {
    // Nothing of the rifle before stays behind the damaged rifle's name: the
    // commands that need no rifle see the start values, as with no rifle.
    s.rifle = rifle_def{};
    s.rifle.rifle_id = gun_ID;
    s.rifle.rifle_name = name;
    summary_box_->setTitle(shown_name(name));
    for (const line_def& l : lines) summary(l.name)->hide();
    summary_box_->show();
    set_rifle_group(false);
    action(QStringLiteral("mnu_file_delete"))->setEnabled(true);
    results_->hide_table_grid();
    damaged_rifle_ = true;
}

// Both conditions are needed: a damaged rifle's box is visible, yet the rifle cannot be used.
bool mainform::rifle_usable() const { return !summary_box_->isHidden() && !damaged_rifle_; }

void mainform::disable_cart_summary() {
    for (const line_def& l : lines)
        if (l.cart_line) summary(l.name)->setEnabled(false);
}

void mainform::enable_cart_summary() {
    for (const line_def& l : lines)
        if (l.cart_line) summary(l.name)->setEnabled(true);
}

// The conditions line of a newly defined or loaded rifle: light red when the
// zero was not taken in standard air.
void mainform::conditions_line_for_rifle() {
    // substr(min(1, size)) drops the leading blank of the stored text, so " 59" compares as "59".
    // An empty string stays empty and counts as not standard.
    auto& r = s.rifle;
    const bool standard = r.zero_temp.substr(std::min<size_t>(1, r.zero_temp.size())) == "59" &&
                          r.zero_pressure.substr(std::min<size_t>(1, r.zero_pressure.size())) == "29.53";
    QString text;
    // With altitude entry, standard air is written as Sea Level. Otherwise the altitude is derived
    // from the rifle's zero values by calc_altitude.
    if (s.settings.altitude_entry) {
        if (standard) {
            r.zero_altitude = "Sea Level";
        } else {
            calc_altitude(r);
        }
        text = "at T= " + q(r.zero_temp) + degree + "F, Altitude = " + q(r.zero_altitude);
    } else {
        text = "at T= " + q(r.zero_temp) + degree + "F, B.P. = " + q(r.zero_pressure) + "\"Hg.";
    }
    QLabel* lab = summary("summary_conditions");
    lab->setText(text);
    fit(lab);
    set_text_colour(lab, standard ? QColor(Qt::black) : light_red);
}

void mainform::new_summary_box() {
    auto& r = s.rifle;
    // The new rifle takes the id one above the highest stored id.
    r.rifle_id = static_cast<std::int32_t>(s.ui.top_rifle_id + 1);
    summary_box_->setTitle(s.ui.new_rifle_name);
    r.rifle_name = s.ui.new_rifle_name.toStdString();
    s.settings.last_rifle = s.ui.new_rifle_name;
    s.settings.last_rifle_id = r.rifle_id;
    summary("summary_chamber")->setText(shown_name(s.pick.picked_chamber));
    r.chamber_name = s.pick.picked_chamber;
    summary("summary_scope")->setText(bare(r.scope_height) + " in. scope height");
    const QDate today = QDate::currentDate();
    summary("summary_yards")->setText(bare(r.zero_range) + " yd. sight in on " + short_date(today));
    fit(summary("summary_yards"));
    conditions_line_for_rifle();
    // zero_date comes from the same `today` as the sight-in text, so the two always agree.
    r.zero_date = std::chrono::year_month_day{std::chrono::year{today.year()},
                                              std::chrono::month{unsigned(today.month())},
                                              std::chrono::day{unsigned(today.day())}};
    summary("summary_caliber")->setText(q(s.pick.picked_caliber) + " Caliber");
    // new_cartridge fills the cartridge lines and the rifle's mv and bc, so the box is complete
    // before Edit Rifle is enabled.
    new_cartridge();
    action("mnu_edit_rifle")->setEnabled(true);
    results_->hide_table_grid();
}

// Copies the active cartridge into the rifle and its lines. The old drawing is hidden because it
// belongs to the previous cartridge.
void mainform::new_cartridge() {
    auto& a = s.active;
    auto& r = s.rifle;
    const QString maker = shown_name(a.active_maker) + " " + shown_name(a.active_type);
    summary("summary_manu")->setText(maker);
    r.cart_maker_text = maker.toStdString();
    summary("summary_weight")->setText(bare(a.active_weight) + " gr.");
    // The weight is stored without the " gr." that the line shows.
    r.cart_weight_text = bare(a.active_weight).toStdString();
    summary("summary_bullet")->setText(shown_name(a.active_bullet) + " bullet");
    r.cart_bullet_text = a.active_bullet;
    summary("summary_mv")->setText(bare(a.trial_mv) + " ft/sec muzzle velocity");
    r.rifle_mv = a.trial_mv;
    // A measured velocity replaces the plain muzzle-velocity line with the measurement's date.
    if (a.mv_measured)
        summary("summary_mv")->setText(bare(r.rifle_mv) + " f/s measured " + short_date(to_qdate(a.measured_date)));
    summary("summary_bc")->setText(bare(a.trial_bc) + " Ballistic Coefficient");
    r.rifle_bc = a.trial_bc;
    // mv_measured is cleared so the next cartridge is not shown as measured.
    a.mv_measured = false;
    results_->hide_graphic();
}

// Only the muzzle velocity changes here; the rifle's bc and the other lines keep their values.
void mainform::show_measured_velocity(double mv, const std::chrono::year_month_day& day) {
    s.rifle.rifle_mv = mv;
    summary("summary_mv")->setText(q(str_double(mv)) + " f/s measured " + short_date(to_qdate(day)));
}

// The demo rifle's fields are copied one by one from demo_rifle(). Its zero is in standard air, so
// the conditions line is set black directly instead of going through conditions_line_for_rifle.
void mainform::load_demo_rifle() {
    const rifle_def d = demo_rifle();
    auto& r = s.rifle;
    r.rifle_cart_id = d.rifle_cart_id;
    r.chamber_id = d.chamber_id;
    r.chamber_name = d.chamber_name;
    r.rifle_id = d.rifle_id;
    // Built in, not read from the file: no row of it is held.
    r.stored = d.stored;
    summary_box_->setTitle(q(d.rifle_name));
    r.rifle_name = d.rifle_name;
    summary("summary_chamber")->setText(q(d.chamber_name));
    summary("summary_scope")->setText("1.5 in. scope height");
    r.scope_height = d.scope_height;
    r.zero_range = d.zero_range;
    r.zero_date = d.zero_date;
    summary("summary_yards")->setText("100 yd. sight in on " + short_date(to_qdate(d.zero_date)));
    QLabel* cond = summary("summary_conditions");
    cond->setText(s.settings.altitude_entry ? "at T= 59" + degree + "F, Alt. = Sea Level"
                                            : "at T= 59" + degree + "F, B.P. = 29.53\"Hg.");
    fit(cond);
    fit(summary("summary_yards"));
    set_text_colour(cond, Qt::black);
    // These values keep the leading blank that the standard-air test in conditions_line_for_rifle
    // strips.
    r.zero_temp = " 59";
    r.zero_pressure = " 29.53";
    summary("summary_manu")->setText(q(d.cart_maker_text));
    r.cart_maker_text = d.cart_maker_text;
    summary("summary_caliber")->setText(".284 Caliber");
    summary("summary_weight")->setText("150 gr.");
    r.cart_weight_text = d.cart_weight_text;
    summary("summary_bullet")->setText("Power-Point bullet");
    r.cart_bullet_text = d.cart_bullet_text;
    r.rifle_mv = d.rifle_mv;
    summary("summary_mv")->setText("3110 ft/sec muzzle velocity");
    r.rifle_bc = d.rifle_bc;
    summary("summary_bc")->setText(".343 Ballistic Coefficient");
    r.zero_angle = d.zero_angle;
    // The group statistics start at zero for the demo rifle.
    r.group_shots = 0;
    r.group_sigma = 0;
    // The Select Rifle frame is hidden only if it exists, and panel_open is cleared with it.
    if (QWidget* sel = surface_->findChild<QWidget*>("frm_select_rifle")) sel->hide();
    s.ui.panel_open = false;
    // show_summary also clears damaged_rifle_ and shows every line, so rifle_usable becomes true.
    show_summary();
    action("mnu_edit_rifle_active")->setEnabled(false);
}

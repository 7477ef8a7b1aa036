/*
 * Connects the main window's Print commands and adds print hooks to each sight-in window before it
 * shows. Each job gathers data from the session records and from captions and boxes found by
 * object name into a reports input struct, then draws it on the device. fresh_device first aborts
 * any job left open on that device. The device is the shared printer_setup's, unless use_device
 * has put another in its place. Main-window jobs are refused while a run is active or the Results
 * item is disabled, and they run under run_guard, so the window counts as busy. The chart job
 * copies the calculation's chart state in and writes it back when it ends.
 */
#include "mainwin/print_cmds.h"

#include <QAction>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSvgRenderer>

#include "mainwin/results_area.h"
#include "mainwin/sight_in_cmd.h"
#include "platform/printer_device.h"
#include "platform/run_guard.h"
#include "reports/blank_target.h"
#include "reports/print_job.h"
#include "sighting/sightin.h"
#include "platform/text_util.h"

namespace {


// Month and day go through unsigned, which is how std::chrono exposes them, before they are
// narrowed to int for QDate.
QDate to_date(const std::chrono::year_month_day& d) {
    return QDate(int(d.year()), int(unsigned(d.month())), int(unsigned(d.day())));
}

// One of the scene's pictures, drawn at the printer's 600 dots per inch for
// its place on the page (twips).
QImage scene_picture(const QString& resource, double width_twips, double height_twips) {
    // 1440 twips make an inch. Example: 1814 x 1319 twips gives qRound(755.83) x qRound(549.58) =
    // 756 x 550 dots.
    const QSize size(qRound(width_twips * 600 / 1440), qRound(height_twips * 600 / 1440));
    QImage img(size, QImage::Format_ARGB32);
    // The white fill keeps the picture's transparent areas white on the page.
    img.fill(Qt::white);
    QSvgRenderer svg(resource);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    svg.render(&p);
    return img;
}

}  // namespace

// The sight-in hook is installed only when a sight_in_cmd group can be found at construction time.
print_cmds::print_cmds(mainform& mf) : m(mf), setup_(std::make_unique<printer_setup>()) {
    m.on_command("mnu_print_setup", [this] { mnu_print_setup(); });
    m.on_command("mnu_print_results", [this] { mnu_print_results(); });
    // Every sight-in window gets the Print menu's commands before it shows.
    if (auto* sight = m.group<sight_in_cmd>()) {
        // The earlier prepare_window is kept and called first, so other groups' preparations still
        // run.
        auto before = sight->prepare_window;
        sight->prepare_window = [this, before](sightin& w) {
            if (before) before(w);
            attach(w);
        };
    }
}

print_cmds::~print_cmds() = default;

void print_cmds::use_setup(std::unique_ptr<printer_setup> setup) {
    if (setup) setup_ = std::move(setup);
}

// A device set through use_device takes precedence; use_device(nullptr) goes back to the setup's
// device.
printer_device& print_cmds::device() { return device_override_ ? *device_override_ : setup_->device(); }

printer_device& print_cmds::fresh_device() {
    printer_device& dev = device();
    if (dev.job_open()) dev.abort_document();
    return dev;
}

// The label is found by object name anywhere under the main window; a missing one gives an empty
// string, so the page shows a blank.
QString print_cmds::caption(const char* name) const {
    const QLabel* l = m.findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}

QString print_cmds::box_text(const char* name) const {
    const QLineEdit* e = m.findChild<QLineEdit*>(QString::fromLatin1(name));
    return e ? e->text() : QString();
}

// ---- main window -------------------------------------------------------------

void print_cmds::mnu_print_setup() { setup_printer(&m, m.dlg); }

void print_cmds::setup_printer(QWidget* parent, dialogs& boxes) {
    // A print system that does not answer gets the printer box, as a job would.
    if (!setup_->print_setup(parent))
        boxes.msgbox(reports::msg_not_responding, reports::style_critical, reports::print_title);
}

// Names pass through shown_name, and the zero date is formatted with the main window's short date.
reports::results_page_input print_cmds::results_input() const {
    const session& s = m.s;
    reports::results_page_input in;
    in.rifle_name = shown_name(s.rifle.rifle_name);
    in.chamber_name = shown_name(s.rifle.chamber_name);
    in.zero_date_text = mainform::short_date(to_date(s.rifle.zero_date));
    in.zero_range = s.rifle.zero_range;
    in.cart_weight_text = q(s.rifle.cart_weight_text);
    in.cart_maker_text = shown_name(s.rifle.cart_maker_text);
    in.cart_bullet_text = shown_name(s.rifle.cart_bullet_text);
    in.rifle_mv = s.rifle.rifle_mv;
    if (const QLabel* l = m.summary("summary_conditions")) in.summary_conditions = l->text();
    if (const QLabel* l = m.summary("summary_bc")) in.summary_bc = l->text();
    in.active_on = s.active.active_on;
    in.active_weight = s.active.active_weight;
    in.active_maker = shown_name(s.active.active_maker);
    in.active_bullet = shown_name(s.active.active_bullet);
    in.active_type = shown_name(s.active.active_type);
    in.lbl_active_mv = caption("lbl_active_mv");
    in.lbl_active_bc = caption("lbl_active_bc");
    in.temp_comp = s.air.temp_comp;
    in.pressure_comp = s.air.pressure_comp;
    in.lbl_temp = caption("lbl_temp");
    in.lbl_pressure = caption("lbl_pressure");
    in.wind_on = s.options.wind_on;
    in.lbl_cloud = caption("lbl_cloud");
    in.lead_on = s.options.lead_on;
    in.target_speed = s.settings.target_speed;
    in.text_moa = box_text("text_moa");
    in.text_elevation = box_text("text_elevation");
    in.lbl_clicks = caption("lbl_clicks");
    return in;
}

reports::chart_input print_cmds::chart_input() const {
    const session& s = m.s;
    reports::chart_input in;
    in.calc_range = s.calc.calc_range;
    in.adjust_angle = s.calc.adjust_angle;
    in.max_error = s.calc.max_error;
    in.elev_angle = s.calc.elev_angle;
    in.lead_on = s.options.lead_on;
    in.wind_on = s.options.wind_on;
    in.wind_speed = s.options.wind_speed;
    in.target_speed = s.settings.target_speed;
    in.scope_offset = s.clicks.scope_offset;
    in.rifle = s.rifle;
    in.active = s.active;
    in.air = s.air;
    // The note's visibility and text are read from the label as it is on screen.
    if (const QLabel* note = m.results()->lbl_MOA) {
        in.moa_note_visible = !note->isHidden();
        in.moa_caption = note->text();
    }
    // The sizes are the pictures' places on the printed chart, in twips.
    in.shooter = scene_picture(QStringLiteral(":/images/shooter.svg"), 1814, 1319);
    in.target = scene_picture(QStringLiteral(":/images/target.svg"), 360, 1422);
    return in;
}

void print_cmds::mnu_print_results() {
    // Only a result on screen is printed, and one job at a time: the chart
    // yields while it flies, and meanwhile the window counts as busy.
    if (m.run_active()) return;
    // hide_graphic disables this action whenever the results are cleared, so a disabled item means
    // nothing is on screen to print.
    if (QAction* a = m.action("mnu_print_results"); a && !a->isEnabled()) return;
    // The guard lasts to the end of the method and covers both pages.
    run_guard run(m.runs());
    printer_device& dev = fresh_device();
    const reports::results_page_input page = results_input();
    const reports::chart_input chart = chart_input();
    session& s = m.s;
    // The chart's flight state is copied in, changed by print_chart and copied back, so the
    // session sees where the printed flight ended.
    reports::chart_state st;
    st.apex_height = s.calc.apex_height;
    st.prev_y = s.calc.prev_y;
    st.bullet_grounded = s.calc.bullet_grounded;
    // The chart is drawn from within print_results' callback; run.hooks() gives print_chart the
    // guard's yield and stop handling.
    reports::print_results(dev, m.dlg, page, s.chart, [&] {
        reports::print_chart(dev, m.dlg, run.hooks(), chart, s.flight, s.chart, st);
    });
    s.calc.apex_height = st.apex_height;
    s.calc.prev_y = st.prev_y;
    s.calc.bullet_grounded = st.bullet_grounded;
}

// ---- sight-in window ---------------------------------------------------------

void print_cmds::attach(sightin& w) {
    // Starts from the window's current hooks, so hooks set by others are kept and only the three
    // print hooks are replaced.
    sightin::hooks h = w.current_hooks();
    h.print_setup = [this](sightin& win) { sightin_print_setup(win); };
    h.print_results = [this](sightin& win) { sightin_print_results(win); };
    h.print_blank = [this](sightin& win) { sightin_print_blank(win); };
    w.set_hooks(std::move(h));
}

void print_cmds::sightin_print_setup(sightin& w) { setup_printer(&w, w.shared().dlg); }

// The page is dated today, not with the zero date used on the main results page.
reports::sightin_page_input print_cmds::sightin_input(const sightin& w) const {
    const sightin::links& l = w.shared();
    const sightin_state& st = w.state();
    reports::sightin_page_input in;
    in.rifle_name = shown_name(l.rifle.rifle_name);
    in.chamber_name = shown_name(l.rifle.chamber_name);
    in.cart_weight_text = q(l.rifle.cart_weight_text);
    in.cart_maker_text = shown_name(l.rifle.cart_maker_text);
    in.cart_bullet_text = shown_name(l.rifle.cart_bullet_text);
    in.rifle_mv = l.rifle.rifle_mv;
    in.today_text = mainform::short_date(QDate::currentDate());
    in.sightin_yards = w.result().sightin_yards;
    if (const QLabel* c = m.summary("summary_conditions")) in.summary_conditions = c->text();
    if (const QLabel* c = m.summary("summary_bc")) in.summary_bc = c->text();
    in.temp_comp = l.air.temp_comp;
    in.pressure_comp = l.air.pressure_comp;
    in.lbl_temp = caption("lbl_temp");
    in.lbl_pressure = caption("lbl_pressure");
    in.wind_on = m.s.options.wind_on;
    in.lbl_cloud = caption("lbl_cloud");
    in.lbl_clicks = caption("lbl_clicks");
    in.clicks_up = st.clicks_up;
    in.clicks_side = st.clicks_side;
    in.up_word = q(st.up_word);
    in.side_word = q(st.side_word);
    in.group_x = st.group_x;
    in.group_y = st.group_y;
    in.target = w.clean_target();
    in.picture_width = w.picture_width();
    in.picture_height = w.picture_height();
    // The window's shot arrays run from 1 to shot_count; in.shots is 0-based, so shot i becomes
    // in.shots[i - 1].
    for (int i = 1; i <= st.shot_count; ++i) in.shots.push_back({st.shot_x[i], st.shot_y[i], st.eliminated(i)});
    return in;
}

void print_cmds::sightin_print_results(sightin& w) {
    if (m.run_active()) return;
    const reports::sightin_page_input in = sightin_input(w);
    // The page works out where the kept shots land after the correction; the
    // window keeps those places.
    sightin_state& st = w.state();
    // Example: with shot_count 3 and shot 2 eliminated, moved places are worked out for shots 1
    // and 3 only, from in.shots[0] and in.shots[2].
    for (int i = 1; i <= st.shot_count; ++i) {
        if (st.eliminated(i)) continue;
        const QPointF moved = reports::moved_shot(in, in.shots[size_t(i - 1)]);
        st.moved_x[i] = moved.x();
        // The y place is narrowed to a 16-bit integer; x is stored as given.
        st.moved_y[i] = static_cast<std::int16_t>(moved.y());
    }
    // The guard starts after the moved places are stored, so it covers only the printing.
    run_guard run(m.runs());
    reports::print_sightin_results(fresh_device(), w.shared().dlg, in);
}

// Prints the blank target under the same run check and guard as the other jobs.
void print_cmds::sightin_print_blank(sightin& w) {
    if (m.run_active()) return;
    run_guard run(m.runs());
    reports::print_blank_target(fresh_device(), w.shared().dlg);
}

REGISTER_COMMAND_GROUP(print_cmds, 90);

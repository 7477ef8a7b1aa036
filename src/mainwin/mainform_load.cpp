// The load and unload steps of the main window and its stored settings.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QToolBar>
#include <cmath>

#include "common/numtext.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/password.h"
#include "platform/settings_store.h"
#include "rifles/store.h"

namespace {
const QString app_name = QStringLiteral("brevanta");
const QString app_section = QStringLiteral("startup");

// The forms in which the program writes its settings: a flag is "True" or
// "False", a number the text of one number. Any other value is damage.
bool flag_form(const QString& text) { return text == QLatin1String("True") || text == QLatin1String("False"); }

bool number_form(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^ *-?(\d+\.?\d*|\.\d+)(E[-+]\d+)? *$)"));
    return number.match(text).hasMatch();
}

bool read_flag(const QString& text, bool def) {
    if (text == QLatin1String("True")) return true;
    if (text == QLatin1String("False")) return false;
    return def;
}

bool in_range(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// A stored number: the leading numeric part of the text. A value out of its
// range (a damaged store) reads as the default.
double read_number(const QString& text, double def, double lo, double hi) {
    const double v = Val(text.toStdString());
    return in_range(v, lo, hi) ? v : def;
}

// The start-up message for the failure being handled: a data file that is
// write-protected, damaged or held by another program says so; any other
// failure is the missing file's.
QString startup_failure_text() {
    try {
        throw;
    } catch (const db_open_error& e) {
        if (e.why() == db_open_error::reason::write_protected)
            return QStringLiteral("Can not write to database, velko.mdb.  The file is write-protected.");
        if (e.why() == db_open_error::reason::damaged)
            return QStringLiteral("Can not use database, velko.mdb.  The file is damaged and has been left as it was.");
        if (e.why() == db_open_error::reason::in_use)
            return QStringLiteral("Can not open database, velko.mdb.  Another program is using it.");
    } catch (...) {
    }
    return QStringLiteral("Can not find database, velko.mdb.");
}

QString flag_text(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
QString num_text(double v) { return QString::fromStdString(str_double(v)); }
}  // namespace

bool mainform::Form_Load() {
    try {
        db_ = open_db_ ? open_db_() : nullptr;
        if (!db_) throw std::runtime_error("no database");
        s.db = db_.get();

        // Edition set-up.
        s.limits.max_range = 1000;
        s.limits.edition_word = QStringLiteral("TARNELL");
        action("mnu_tarnell")->setVisible(true);
        s.clicks.click_angle = 7.272205324074074E-05;
        s.limits.edition_label = s.limits.edition_word + QStringLiteral(" Edition");
        s.chart.pixel_scale = surface_->twips_per_pixel() / 12.0;

        // 9435 x 6430 twips, centred and 200 twips above the centre.
        const double tpp = surface_->twips_per_pixel();
        const QRect scr = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
        const double sw = scr.width() * tpp, sh = scr.height() * tpp;
        set_size_twips(9435, 6430);
        const int left = static_cast<int>((sw - 9435) / 2);
        const int top = static_cast<int>((sh - 6430) / 2 - 200);
        move(scr.left() + surface_->px(left), scr.top() + surface_->px(top));

        read_settings();

        // Start values.
        s.calc.last_vel_range = 100;
        s.air.temp_comp = false;
        s.air.pressure_comp = false;
        s.calc.adjust_shown = false;
        s.calc.last_adj_range = 100;
        s.rifle.zero_temp = " 59";
        s.rifle.zero_pressure = " 29.53";
        s.air.temp_factor = 1;
        s.air.pressure_factor = 1;
        s.air.comp_bc = 1;
        for (auto& f : load_hooks_) f(load_stage::after_start_values);
        s.air.air_pressure = 29.53;
        s.air.air_temp = 59;
        s.clicks.click_limit = 120;
        s.options.lead_on = true;
        s.options.wind_on = false;
        s.options.wind_speed = 0;
        for (auto& f : load_hooks_) f(load_stage::after_options);

        // No rifle loaded yet.
        action("mnu_edit")->setEnabled(true);
        set_rifle_group(false);
        s.options.graphic_view = true;
        for (auto& f : load_hooks_) f(load_stage::done);
        return true;
    } catch (...) {
        s.ui.startup_failed = true;
        dlg.msgbox(startup_failure_text(), 16, QStringLiteral("Start Up"));
        return false;
    }
}

void mainform::on_load(std::function<void(load_stage)> fn) { load_hooks_.push_back(std::move(fn)); }

void mainform::set_size_twips(int width, int height) {
    // The design sizes are those of the whole window, frame included.
    const QSize extra = frameGeometry().size() - geometry().size();
    resize(std::max(1, surface_->px(width) - extra.width()), std::max(1, surface_->px(height) - extra.height()));
}

int mainform::width_twips() const { return static_cast<int>(std::lround(frameGeometry().width() * surface_->twips_per_pixel())); }
int mainform::height_twips() const { return static_cast<int>(std::lround(frameGeometry().height() * surface_->twips_per_pixel())); }

void mainform::read_settings() {
    // A file that cannot be read, or any value in a form the program never
    // writes, is damage: reported once, below, with the file kept aside.
    bool damaged = settings_.unreadable(app_name);
    auto get = [this](const char* key, const char* def) {
        return settings_.read(app_name, app_section, QString::fromLatin1(key), QString::fromLatin1(def));
    };
    auto flag = [&](const char* key, bool def) {
        const QString text = get(key, def ? "True" : "False");
        if (!flag_form(text)) damaged = true;
        return read_flag(text, def);
    };
    auto number = [&](const char* key, const char* def, double lo, double hi) {
        const QString text = get(key, def);
        if (!number_form(text) || !in_range(Val(text.toStdString()), lo, hi)) damaged = true;
        return read_number(text, Val(def), lo, hi);
    };

    // The edit password is kept only as a digest; a clear value left by an
    // older store is replaced at once, once every setting has been read, so
    // that a write that fails changes nothing that is read.
    const QString stored = get("password", "");
    const bool password_lost = password::damaged_digest(stored);
    const QString pw = password::from_store(stored);
    s.settings.edit_password = pw;
    if (!pw.isEmpty()) action("mnu_options_password_enable")->setEnabled(true);

    s.settings.chrono_distance = number("chrono", "30", 0, 60);
    s.settings.target_speed = number("speed", "30", 0, 100);
    s.settings.start_page_on = flag("start", true);
    s.settings.sound_on = flag("sound", true);
    action("mnu_options_sound_on")->setChecked(s.settings.sound_on);
    action("mnu_options_sound_off")->setChecked(!s.settings.sound_on);
    // A protection flag that cannot be read never opens the lock of a stored
    // password: protection is on whenever a password, whole or not, is stored.
    const QString check_pass = get("check_pass", "False");
    if (flag_form(check_pass)) {
        s.settings.password_on = read_flag(check_pass, false);
    } else {
        damaged = true;
        s.settings.password_on = !stored.isEmpty();
    }
    s.options.edits_unlocked = !s.settings.password_on;
    action("mnu_options_password")->setVisible(s.settings.password_on);
    s.settings.last_rifle = get("last_gun", "");
    s.settings.last_rifle_id = number("last_gun_ID", "0", 0, 2147483647.0);
    s.settings.prev_rifle = get("last_gun2", "");
    s.settings.prev_rifle_id = static_cast<std::int32_t>(CInt(number("last_gun2_ID", "0", 0, 2147483647.0)));
    s.settings.hints_on = flag("show_tgt_help", true);
    s.settings.altitude_entry = flag("use_alt", false);

    if (damaged || password_lost) {
        damaged_settings(password_lost);
        return;
    }
    if (pw != stored && !settings_.write(app_name, app_section, QStringLiteral("password"), pw)) settings_not_saved();
}

void mainform::damaged_settings(bool password_lost) {
    // The damaged file goes aside before anything is written over it; the
    // values read from it are then written at once, so that the file holds
    // what this run uses (the lock above all) even if the run never ends
    // well. A file that cannot be put aside is never written over.
    const QString file = settings_.location(app_name);
    const QString kept = settings_.keep_aside(app_name);
    settings_left_as_found_ = kept.isEmpty();
    QString text = QStringLiteral("The settings file ") + file +
                   QStringLiteral(" is damaged: some settings could not be read.  ");
    text += kept.isEmpty() ? QStringLiteral("It could not be kept aside, so it is left as it is and the settings will "
                                            "not be saved.")
                           : QStringLiteral("The file has been kept as ") + kept + QStringLiteral(".");
    if (password_lost) text += QStringLiteral("  The edit password could not be read and must be set again.");
    dlg.msgbox(text, 48, QStringLiteral("Start Up"));
    if (!kept.isEmpty() && !write_settings()) settings_not_saved();
}

bool mainform::write_settings() {
    if (settings_left_as_found_) return true;
    bool kept = true;
    auto put = [this, &kept](const char* key, const QString& v) {
        if (!settings_.write(app_name, app_section, QString::fromLatin1(key), v)) kept = false;
    };
    put("password", s.settings.edit_password);
    put("chrono", num_text(s.settings.chrono_distance));
    put("speed", num_text(s.settings.target_speed));
    put("start", flag_text(s.settings.start_page_on));
    put("sound", flag_text(s.settings.sound_on));
    put("check_pass", flag_text(s.settings.password_on));
    put("last_gun", s.settings.last_rifle);
    put("last_gun_ID", num_text(s.settings.last_rifle_id));
    put("last_gun2", s.settings.prev_rifle);
    put("last_gun2_ID", num_text(s.settings.prev_rifle_id));
    put("show_tgt_help", flag_text(s.settings.hints_on));
    put("use_alt", flag_text(s.settings.altitude_entry));
    return kept;
}

void mainform::settings_not_saved() {
    dlg.msgbox(QStringLiteral("Can not save the settings in ") + settings_.location(app_name) + QStringLiteral("."), 16);
}

void mainform::unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (!s.ui.startup_failed) {
        s.db = nullptr;
        db_.reset();
        if (!write_settings()) settings_not_saved();
    }
    for (auto& f : unload_hooks_) f();
}

void mainform::end_program() {
    ending_ = true;
    runs_.request_stop();
    // Every event loop ends, the boxes' and windows' own first.
    QCoreApplication::exit(0);
}

void mainform::save_settings(const std::function<bool()>& may_tell) {
    if (s.ui.startup_failed || unloaded_) return;
    if (!write_settings() && may_tell()) settings_not_saved();
}

void mainform::on_unload(std::function<void()> fn) { unload_hooks_.push_back(std::move(fn)); }

void mainform::closeEvent(QCloseEvent* e) {
    if (runs_.defer_close(this)) {
        e->ignore();
        return;
    }
    unload();
    e->accept();
}

void mainform::set_rifle_group(bool on) {
    static const char* const menus[] = {"mnu_file_delete", "mnu_edit_rifle", "mnu_cartridge_select",
                                        "mnu_calc",        "mnu_calc_target", "mnu_options_elev",
                                        "mnu_options_moa"};
    static const char* const keys[] = {"cartridge", "vel", "range", "maxerr", "tgt", "elev", "clicks"};
    for (const char* m : menus) action(QString::fromLatin1(m))->setEnabled(on);
    for (const char* k : keys) tool(QString::fromLatin1(k))->setEnabled(on);
}

/*
 * Builds the hidden "Edit Preferences" frame on the main window's canvas and connects its controls
 * to the session's settings. Edit > Preferences opens the frame, remembers the two check boxes and
 * takes the box values. Enter in a box checks the value, stores it and brings the radio options in
 * line with it. OK checks any box still marked dirty, then applies password protection and the
 * start page switch and closes the frame. Cancel puts back the remembered checks and the stored
 * speed and distance. The dirty flags in m.s.ui mark box text not yet accepted, and the load hook
 * fills the frame from app_settings.
 */
#include "mainwin/prefs.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "common/numtext.h"
#include "mainwin/comp_cmds.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/help_viewer.h"
#include "platform/text_util.h"

namespace {



// One radio option: its caption, the text option_click writes into its frame's box, and its place
// as given to canvas::place; every option gets the height 255 in the constructor's loop.
struct option_def {
    const char* caption;
    const char* value;
    int left, top, width;
};
// Option1..Option5 in Frame1, Option6..Option9 in Frame2.
const option_def options[9] = {
    {"10 mph", "10", 120, 240, 1695}, {"20 mph", "20", 120, 480, 825}, {"30 mph", "30", 120, 720, 885},
    {"40 mph", "40", 120, 960, 915},  {"50 mph", "50", 105, 1200, 1455}, {"zero", "0", 120, 240, 750},
    {"10 feet", "10", 120, 480, 840}, {"20 feet", "20", 120, 720, 825}, {"30 feet", "30", 120, 960, 795},
};

// Range messages shown by txt_speed_enter and txt_chrono_enter; the limits they state are the ones
// those methods test.
const QString speed_message = QStringLiteral("Speed must be 0-100 mph.");
const QString speed_title = QStringLiteral("Speed of target");
const QString chrono_message = QStringLiteral("Distance must be 0-60 feet.");
const QString chrono_title = QStringLiteral("Chrono Distance");

}  // namespace

// Order matters here: every widget exists before the signals are connected, and the frame stays
// hidden until mnu_edit_pref shows it.
prefs_group::prefs_group(mainform& mf) : m(mf) {
    canvas* sf = m.surface();
    frm_prefs = new QGroupBox(QStringLiteral("Edit Preferences"), sf);
    frm_prefs->setObjectName("frm_prefs");
    help_viewer::set_help_context(frm_prefs, help_ctx::preferences);
    frm_prefs->setAutoFillBackground(true);
    frm_prefs->setFont(arial(8.25, false));
    sf->place(frm_prefs, 510, 405, 5145, 3559);

    // Places a check box at its design size, then lets it grow to its size hint but never shrink
    // below the design size.
    auto check = [&](const char* name, int left, int top, int width, int height) {
        auto* c = new QCheckBox(frm_prefs);
        c->setObjectName(name);
        sf->place(c, left, top, width, height);
        // The box itself is never cut off.
        const QSize hint = c->sizeHint();
        c->resize(std::max(c->width(), hint.width()), std::max(c->height(), hint.height()));
        return c;
    };
    // Makes a label under the given parent, either the frame or one of the two option frames.
    auto label = [&](QWidget* parent, const char* name, const char* text, int left, int top, int width, int height) {
        auto* l = new QLabel(QString::fromUtf8(text), parent);
        l->setObjectName(name);
        sf->place(l, left, top, width, height);
        // A text wider than its design width is not cut off.
        if (l->sizeHint().width() > l->width()) l->resize(l->sizeHint().width(), l->height());
        return l;
    };
    check_password = check("check_password", 405, 345, 170, 195);
    // Its caption is a blank, which shows as none: it is left empty, since
    // the focus of a check box is drawn around its caption, and around a
    // blank it could not be seen (empty, it is drawn around the box).
    Label2 = label(frm_prefs, "Label2", "Password protection for rifle/cartridge DELETE.", 765, 330, 3360, 195);
    check_prefs_start = check("check_prefs_start", 405, 624, 170, 192);
    Label3 = label(frm_prefs, "Label3", "Show start-up page.", 750, 645, 3270, 195);
    chk_alt = check("chk_alt", 405, 903, 170, 195);
    lbl_alt = label(frm_prefs, "lbl_alt", "Enter altitude instead of barometric pressure", 750, 903, 3090, 195);

    Frame1 = new QGroupBox(QStringLiteral("Speed of moving target"), frm_prefs);
    Frame1->setObjectName("Frame1");
    sf->place(Frame1, 144, 1255, 1950, 1485);
    Frame2 = new QGroupBox(QStringLiteral("Distance : Muzzle to Chrono"), frm_prefs);
    Frame2->setObjectName("Frame2");
    sf->place(Frame2, 2280, 1255, 2295, 1335);

    // Indexes 0..4 go into Frame1 (speed) and 5..8 into Frame2 (distance), with the names
    // Option1..Option9.
    for (int i = 0; i < 9; ++i) {
        const option_def& o = options[i];
        auto* b = new QRadioButton(QString::fromUtf8(o.caption), i < 5 ? Frame1 : Frame2);
        b->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        // The frame's options are kept exclusive here, so that all of them can
        // be cleared as well.
        b->setAutoExclusive(false);
        sf->place(b, o.left, o.top, o.width, 255);
        if (b->sizeHint().width() > b->width()) b->resize(b->sizeHint().width(), b->height());
        // Exclusivity is done by hand because auto-exclusion is off. A click on an option that is
        // already checked would uncheck it, so the handler checks it again after clearing its
        // frame. Example: n = 7 clears 6..9, checks Option7 and puts "10" into txt_chrono.
        QObject::connect(b, &QRadioButton::clicked, b, [this, n = i + 1] {
            const int first = n <= 5 ? 1 : 6, last = n <= 5 ? 5 : 9;
            clear_options(first, last);
            Option[n - 1]->setChecked(true);
            option_click(n);
        });
        Option[i] = b;
    }

    txt_speed = new QLineEdit(Frame1);
    txt_speed->setObjectName("txt_speed");
    sf->place(txt_speed, 1185, 615, 570, 285);
    lbl_speed_enter = label(Frame1, "lbl_speed_enter", "Enter", 1245, 960, 450, 225);
    lbl_speed_enter->setFont(arial(9, true));
    txt_chrono = new QLineEdit(Frame2);
    txt_chrono->setObjectName("txt_chrono");
    sf->place(txt_chrono, 1410, 555, 615, 285);
    lbl_chrono_enter = label(Frame2, "lbl_chrono_enter", "Enter", 1425, 870, 600, 240);
    lbl_chrono_enter->setFont(arial(9, true));
    lbl_chrono_enter->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    btn_prefs_OK_button = new QPushButton(QStringLiteral("OK"), frm_prefs);
    btn_prefs_OK_button->setObjectName("btn_prefs_OK");
    sf->place(btn_prefs_OK_button, 1245, 2947, 855, 495);
    btn_prefs_cancel_button = new QPushButton(QStringLiteral("CANCEL"), frm_prefs);
    btn_prefs_cancel_button->setObjectName("btn_prefs_cancel");
    sf->place(btn_prefs_cancel_button, 2652, 2947, 855, 495);

    frm_prefs->hide();

    // Every change of a box's text, typed or set by the program, marks it.
    QObject::connect(txt_speed, &QLineEdit::textChanged, txt_speed, [this] { m.s.ui.speed_dirty = true; });
    QObject::connect(txt_chrono, &QLineEdit::textChanged, txt_chrono, [this] { m.s.ui.chrono_dirty = true; });
    // Enter runs the same check that OK runs for a dirty box.
    QObject::connect(txt_speed, &QLineEdit::returnPressed, txt_speed, [this] { txt_speed_enter(); });
    QObject::connect(txt_chrono, &QLineEdit::returnPressed, txt_chrono, [this] { txt_chrono_enter(); });
    QObject::connect(chk_alt, &QCheckBox::clicked, chk_alt, [this] { chk_alt_click(); });
    QObject::connect(btn_prefs_OK_button, &QPushButton::clicked, btn_prefs_OK_button, [this] { btn_prefs_OK(); });
    QObject::connect(btn_prefs_cancel_button, &QPushButton::clicked, btn_prefs_cancel_button,
                     [this] { btn_prefs_cancel(); });
    frame_keys(frm_prefs, btn_prefs_cancel_button);

    m.on_command(QStringLiteral("mnu_edit_pref"), [this] { mnu_edit_pref(); });
    // Fills the frame only once the start values have been loaded into the settings.
    m.on_load([this](mainform::load_stage st) {
        if (st == mainform::load_stage::after_start_values) show_stored_values();
    });
}

// Example: "55.9" gives 55, so OK stores 55 and not 55.9, and a text with no number gives 0, which
// both ranges accept.
double prefs_group::box_number(const QString& text) { return Int(Val(text.toStdString())); }

// Exact comparison: 30 gives Option3, and 35 or 30.5 gives 0, so no speed option is chosen.
int prefs_group::speed_option(double mph) {
    for (int n = 1; n <= 5; ++n)
        if (mph == 10.0 * n) return n;
    return 0;
}

// 0 feet gives Option6, 10 gives Option7, 30 gives Option9; 40 or 60 gives 0, although the box
// accepts up to 60.
int prefs_group::chrono_option(double feet) {
    for (int n = 6; n <= 9; ++n)
        if (feet == 10.0 * (n - 6)) return n;
    return 0;
}

void prefs_group::clear_options(int first, int last) {
    for (int n = first; n <= last; ++n) Option[n - 1]->setChecked(false);
}

// option_click runs only when n was not already checked, so reselecting the current option leaves
// the box text unchanged.
void prefs_group::select_option(int n) {
    const int first = n <= 5 ? 1 : 6, last = n <= 5 ? 5 : 9;
    const bool was = Option[n - 1]->isChecked();
    clear_options(first, last);
    Option[n - 1]->setChecked(true);
    if (!was) option_click(n);
}

// setText fires textChanged, so this also marks the box dirty and OK will check it again.
void prefs_group::option_click(int n) {
    QLineEdit* box = n <= 5 ? txt_speed : txt_chrono;
    box->setText(QString::fromLatin1(options[n - 1].value));
}

// Runs at load time, not when the frame opens, so the frame shows whatever its controls last held.
void prefs_group::show_stored_values() {
    const app_settings& st = m.s.settings;
    check_prefs_start->setChecked(st.start_page_on);
    // Protection cannot be switched off before the password has been given.
    check_password->setEnabled(!(st.password_on && !st.edit_password.isEmpty()));
    chk_alt->setChecked(st.altitude_entry);
    // The options are set first and the box text after it, so each box shows the stored value in
    // str_double form and not the option's own text.
    clear_options(1, 9);
    if (int n = speed_option(st.target_speed)) select_option(n);
    txt_speed->setText(q(str_double(st.target_speed)));
    if (int n = chrono_option(st.chrono_distance)) select_option(n);
    txt_chrono->setText(q(str_double(st.chrono_distance)));
    // Both boxes count as unconfirmed, so the first OK checks them.
    m.s.ui.speed_dirty = true;
    m.s.ui.chrono_dirty = true;
    // The check is set after its enabled state has been decided.
    check_password->setChecked(st.password_on);
}

// Stored as 1/0 for btn_prefs_cancel, which restores these two checks and no others.
void prefs_group::remember_checks() {
    m.s.ui.prefs_pass_was = check_password->isChecked() ? 1 : 0;
    m.s.ui.prefs_start_was = check_prefs_start->isChecked() ? 1 : 0;
}

void prefs_group::take_box_values() {
    // A value still refused in its box is not taken.
    const double speed = box_number(txt_speed->text());
    // The bounds match the enter handlers: 0..100 mph and 0..60 feet, both inclusive.
    if (speed >= 0 && speed <= 100) m.s.settings.target_speed = speed;
    const double distance = box_number(txt_chrono->text());
    if (distance >= 0 && distance <= 60) m.s.settings.chrono_distance = distance;
}

// The graphic is hidden because the frame is placed over the results area.
void prefs_group::mnu_edit_pref() {
    m.results()->hide_graphic();
    frm_prefs->show();
    frm_prefs->raise();
    m.s.ui.panel_open = true;
    remember_checks();
    take_box_values();
}

// The dirty flag is cleared before the check and set again on refusal, so a refused value makes
// the next OK check it again. Example: "150" gives 150 > 100, the message is shown and the method
// returns false, which stops btn_prefs_OK.
bool prefs_group::txt_speed_enter() {
    session& s = m.s;
    s.ui.speed_dirty = false;
    const double v = box_number(txt_speed->text());
    if (!(v >= 0 && v <= 100)) {
        m.dlg.msgbox(speed_message, 32, speed_title);
        s.ui.speed_dirty = true;
        return false;
    }
    // The box gets the value in str_double form, which fires textChanged again, and the options
    // are then matched to it.
    txt_speed->setText(q(str_double(v)));
    s.settings.target_speed = v;
    clear_options(1, 5);
    if (int n = speed_option(v)) select_option(n);
    // Focus goes to OK, so a second Enter does not land in the box.
    btn_prefs_OK_button->setFocus();
    return true;
}

// Same steps as txt_speed_enter with the distance range 0..60 and options 6..9.
bool prefs_group::txt_chrono_enter() {
    session& s = m.s;
    s.ui.chrono_dirty = false;
    const double v = box_number(txt_chrono->text());
    if (!(v >= 0 && v <= 60)) {
        m.dlg.msgbox(chrono_message, 32, chrono_title);
        s.ui.chrono_dirty = true;
        return false;
    }
    txt_chrono->setText(q(str_double(v)));
    s.settings.chrono_distance = v;
    clear_options(6, 9);
    if (int n = chrono_option(v)) select_option(n);
    btn_prefs_OK_button->setFocus();
    return true;
}

// Takes effect at once without waiting for OK; btn_prefs_cancel does not undo it.
void prefs_group::chk_alt_click() {
    m.s.settings.altitude_entry = chk_alt->isChecked();
    // When no comp_cmds group is registered, only the setting changes.
    if (auto* comp = m.group<comp_cmds>()) {
        if (m.s.settings.altitude_entry)
            comp->show_altitude();
        else
            comp->show_pressure();
    }
}

// The speed is checked before the distance; a refusal returns with the frame still open and
// nothing applied.
void prefs_group::btn_prefs_OK() {
    session& s = m.s;
    if (s.ui.speed_dirty && !txt_speed_enter()) return;
    if (s.ui.chrono_dirty && !txt_chrono_enter()) return;

    QAction* submenu = m.action(QStringLiteral("mnu_options_password"));
    // Turning protection on hides nothing: it shows the Password submenu, locks edits again and
    // enables Enable Edit Save. Turning it off hides the submenu and leaves edits unlocked.
    if (check_password->isChecked()) {
        if (submenu) submenu->setVisible(true);
        s.options.edits_unlocked = false;
        s.settings.password_on = true;
        if (QAction* a = m.action(QStringLiteral("mnu_options_password_enable"))) a->setEnabled(true);
    } else {
        if (submenu) submenu->setVisible(false);
        s.options.edits_unlocked = true;
        s.settings.password_on = false;
    }

    m.results()->hide_graphic();
    remember_checks();
    take_box_values();

    frm_prefs->hide();
    s.ui.panel_open = false;
    // The start page switch reaches the settings only here, through OK.
    s.settings.start_page_on = check_prefs_start->isChecked();
    take_box_values();
}

// The remembered checks and the stored settings are put back. The speed and distance frames are
// cleared when the stored value has no option.
void prefs_group::btn_prefs_cancel() {
    session& s = m.s;
    frm_prefs->hide();
    s.ui.panel_open = false;
    check_password->setChecked(s.ui.prefs_pass_was != 0);
    check_prefs_start->setChecked(s.ui.prefs_start_was != 0);

    txt_speed->setText(q(str_double(s.settings.target_speed)));
    if (int n = speed_option(s.settings.target_speed))
        select_option(n);
    else
        clear_options(1, 5);
    txt_chrono->setText(q(str_double(s.settings.chrono_distance)));
    if (int n = chrono_option(s.settings.chrono_distance))
        select_option(n);
    else
        clear_options(6, 9);
}

REGISTER_COMMAND_GROUP(prefs_group, 150);

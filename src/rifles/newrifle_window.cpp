/*
 * Runs the New Rifle dialog as a chain of steps taken in order: scope height, chamber, maker and
 * cartridge (with an optional chronograph reading), sight-in range, then OK. Each step's frame is
 * enabled once the step before it is accepted, and earlier frames are switched off behind it;
 * step() reads the current step back from which frames and buttons are enabled. Chamber and
 * cartridge rows come from the store through store_step, and the lists carry chamb_ID or cart_ID
 * as item data to find the row again. OK copies the chosen row into the active cartridge and the
 * pick; finish() writes scope and range to the rifle and, after OK, keeps the cartridge rows for
 * show_again.
 */
#include "rifles/newrifle_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ballistic/searches.h"
#include "common/numtext.h"
#include "platform/dialogs.h"
#include "platform/help_viewer.h"
#include "platform/list_fill.h"
#include "platform/form_keys.h"
#include "platform/twips.h"
#include "platform/text_box.h"
#include "platform/text_util.h"
#include "rifles/cartridge_lines.h"
#include "rifles/store_failure.h"

// ---- the window -----------------------------------------------------------------

const char* const frm_newr::scope_message = "Scope height must be 0.5-6.0 inches.";
const char* const frm_newr::range_message = "Sight in range must be 50-500 yards.";
const char* const frm_newr::no_cartridges_message =
    "There are no cartridges in the database for this chamber.\r"
    "You must use Add Cartridge in the Cartridge menu to define a cartridge.";
const char* const frm_newr::chrono_value_message = "Value must be 1000 to 4200f/s.";

namespace {

const QString window_title = QStringLiteral("New Rifle");
constexpr double scope_low = 0.5, scope_high = 6;
constexpr int range_low = 50;

// Turns box text into the std::string that Val and the other number helpers take.
std::string u(const QString& s) { return s.toStdString(); }

QFont form_font() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    return f;
}

QFont box_font() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9);
    f.setBold(true);
    return f;
}

// Both the main Return key and the keypad Enter key count as Enter.
bool is_enter(const QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<const QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

}  // namespace

// tpp_ is set in the initializer list, before the body, because build() places every control
// through px().
frm_newr::frm_newr(const links& l, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      l_(l),
      tpp_(twips_per_pixel_x()) {
    setObjectName(QStringLiteral("frm_newr"));
    help_viewer::set_help_context(this, help_ctx::new_rifle_window);
    setWindowTitle(window_title);
    setModal(true);
    no_min_max_buttons(this);
    build();

    // Load: only the scope step takes input.
    l_.pick.newrifle_ok = false;
    // No rows are loaded yet; finish() releases rows only when these flags say they were loaded.
    st_.chamber_rs_open = false;
    st_.pick_rs_open = false;
    {
        // The blocker keeps toggled from reaching check_chrono_click, which would lock the
        // cartridge frame and could ask the chronograph questions.
        const QSignalBlocker quiet(check_chrono);
        check_chrono->setChecked(false);
    }
    frm_scope->setEnabled(true);
    txt_scope->setEnabled(true);
    scroll_range->set_ends(range_low, 500);
    scroll_range->setPageStep(100);
    // A one-pixel divider across the top of the client area, under the menu bar.
    Line1->setGeometry(0, 0, client->width(), 1);
}

frm_newr::~frm_newr() = default;

// Design sizes are in twips; at 15 twips per pixel, for example, 6390 twips gives 426 pixels.
int frm_newr::px(double twips) const { return static_cast<int>(std::lround(twips / tpp_)); }

void frm_newr::place(QWidget* w, int left, int top, int width, int height) const {
    int wpx = px(width);
    // A label is never narrower than its text (the design sizes were made
    // for a narrower font).
    if (auto* lab = qobject_cast<QLabel*>(w)) wpx = std::max(wpx, lab->sizeHint().width());
    w->setGeometry(px(left), px(top), wpx, px(height));
}

void frm_newr::move_twips(double left, double top) { move(px(left), px(top)); }

void frm_newr::build() {
    setFont(form_font());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    // Greyed text must stand out from the grey of the window.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    setPalette(pal);
    setAutoFillBackground(true);

    menubar = new QMenuBar(this);
    menubar->setObjectName(QStringLiteral("menubar"));
    mnu_exit = new QAction(QStringLiteral("Exit"), menubar);
    mnu_exit->setObjectName(QStringLiteral("mnu_exit"));
    menubar->addAction(mnu_exit);
    mnu_help = new QAction(QStringLiteral("Help"), menubar);
    mnu_help->setObjectName(QStringLiteral("mnu_help"));
    menubar->addAction(mnu_help);
    menu_bar_keys(menubar);

    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The design size is the inside of the window, below the menu bar.
    client->setFixedSize(px(6390), px(4155));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menubar);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Line1 = new QFrame(client);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setStyleSheet(QStringLiteral("color: #808080;"));

    auto label = [](QWidget* parent, const char* name, const QString& text) {
        auto* lab = new QLabel(text, parent);
        lab->setObjectName(QLatin1String(name));
        lab->setFont(form_font());
        QPalette p = lab->palette();
        p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
        lab->setPalette(p);
        return lab;
    };
    auto button = [](QWidget* parent, const char* name, const QString& text) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QLatin1String(name));
        b->setFont(form_font());
        b->setAutoDefault(false);
        return b;
    };
    auto frame = [](QWidget* parent, const char* name, const QString& caption) {
        auto* f = new QGroupBox(caption, parent);
        f->setObjectName(QLatin1String(name));
        f->setFont(form_font());
        // Frames have red captions.
        f->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid #808080; margin-top: 6px; font: 8.25pt 'Arial'; }"
            "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; color: #ff0000; }"));
        return f;
    };
    auto text_box = [](QWidget* parent, const char* name, const QString& text) {
        auto* t = new QLineEdit(text, parent);
        t->setObjectName(QLatin1String(name));
        t->setFont(box_font());
        // Black on white; a box that no longer takes input greys its text.
        QPalette p = t->palette();
        p.setColor(QPalette::Active, QPalette::Text, Qt::black);
        p.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
        p.setColor(QPalette::Base, Qt::white);
        t->setPalette(p);
        return t;
    };
    // Lists, buttons and the check box get the form's font themselves: the
    // frames' style sheets keep it from reaching them.
    auto list = [](QWidget* parent, const char* name) {
        auto* c = new QComboBox(parent);
        c->setObjectName(QLatin1String(name));
        c->setFont(form_font());
        c->setEditable(false);
        return c;
    };

    // Scope step.
    frm_scope = frame(client, "frm_scope", QStringLiteral("Select Scope Height"));
    place(frm_scope, 105, 120, 2115, 1275);
    // The scope bar's position is in tenths of an inch: 5 matches the box's "0.5", because
    // position_changed writes p / 10.
    scroll_scope = new ends_scroll_bar(Qt::Vertical, 60, 5, 1, 10, frm_scope);
    scroll_scope->setObjectName(QStringLiteral("scroll_scope"));
    scroll_scope->setFocusPolicy(Qt::StrongFocus);
    scroll_scope->set_position(5);
    place(scroll_scope, 150, 255, 315, 945);
    txt_scope = text_box(frm_scope, "txt_scope", QStringLiteral("0.5"));
    place(txt_scope, 630, 345, 420, 330);
    lbl_inches = label(frm_scope, "lbl_inches", QStringLiteral("inches"));
    place(lbl_inches, 1170, 405, 450, 195);
    btn_scope_OK = button(frm_scope, "btn_scope_OK", QStringLiteral("OK"));
    place(btn_scope_OK, 1410, 690, 525, 480);
    // The height is typed: the box comes first in the frame's tab order, and
    // so takes the focus when the window opens.
    QWidget::setTabOrder(txt_scope, scroll_scope);

    // Chamber step.
    frm_select_chamber = frame(client, "frm_select_chamber", QStringLiteral("Select Chamber"));
    place(frm_select_chamber, 2745, 390, 2730, 990);
    combo_chamber = list(frm_select_chamber, "combo_chamber");
    place(combo_chamber, 105, 375, 2415, 315);
    frm_select_chamber->setEnabled(false);
    combo_chamber->setEnabled(false);

    // Cartridge step.
    frm_cartridge = frame(client, "frm_cartridge", QStringLiteral("Cartridge"));
    place(frm_cartridge, 45, 1545, 3915, 2205);
    lbl_manu = label(frm_cartridge, "lbl_manu", QStringLiteral("Manufacturer"));
    place(lbl_manu, 105, 450, 945, 195);
    lbl_manu->setEnabled(false);
    combo_manu = list(frm_cartridge, "combo_manu");
    place(combo_manu, 1125, 405, 1905, 315);
    lbl_bullet = label(frm_cartridge, "lbl_bullet", QStringLiteral("Type & Bullet "));
    place(lbl_bullet, 1560, 870, 975, 195);
    lbl_bullet->setEnabled(false);
    combo_wt = list(frm_cartridge, "combo_wt");
    place(combo_wt, 45, 1110, 3780, 315);
    check_chrono = new QCheckBox(frm_cartridge);
    check_chrono->setObjectName(QStringLiteral("check_chrono"));
    check_chrono->setFont(form_font());
    place(check_chrono, 675, 1665, 225, 195);
    check_chrono->setEnabled(false);
    lbl_chrono = label(frm_cartridge, "lbl_chrono", QStringLiteral("Have chrono data"));
    place(lbl_chrono, 1065, 1695, 1740, 225);
    lbl_chrono->setEnabled(false);
    frm_cartridge->setEnabled(false);

    // Range step.
    frm_range = frame(client, "frm_range", QStringLiteral("Sight-in Range"));
    place(frm_range, 4140, 1635, 2160, 1710);
    txt_range = text_box(frm_range, "txt_range", QStringLiteral("50"));
    place(txt_range, 810, 345, 495, 330);
    lbl_yards = label(frm_range, "lbl_yards", QStringLiteral("yards"));
    place(lbl_yards, 1395, 405, 375, 195);
    lbl_yards->setEnabled(false);
    // The range bar runs 50..500 yards, and range_check reads its upper limit from the bar's
    // bottom_end.
    scroll_range = new ends_scroll_bar(Qt::Horizontal, 50, 500, 25, 100, frm_range);
    scroll_range->setObjectName(QStringLiteral("scroll_range"));
    scroll_range->setFocusPolicy(Qt::StrongFocus);
    scroll_range->set_position(50);
    place(scroll_range, 90, 750, 1995, 300);
    btn_range_ok = button(frm_range, "btn_range_ok", QStringLiteral("OK"));
    place(btn_range_ok, 870, 1125, 510, 495);
    btn_range_ok->setEnabled(false);
    frm_range->setEnabled(false);

    btn_ok = button(client, "btn_ok", QStringLiteral("OK"));
    place(btn_ok, 4170, 3480, 840, 600);
    btn_ok->setEnabled(false);
    btn_cancel = button(client, "btn_cancel", QStringLiteral("CANCEL"));
    place(btn_cancel, 5445, 3480, 840, 600);

    // Events. A control that is off (or inside a frame that is) takes no
    // input and runs no focus handler.
    for (QObject* o : {static_cast<QObject*>(txt_scope), static_cast<QObject*>(txt_range)}) o->installEventFilter(this);
    // Wraps a focus handler so that it does nothing when its control is disabled at the moment the
    // focus event comes.
    auto when_on = [](QWidget* w, std::function<void()> handler) {
        return [w, handler = std::move(handler)] {
            if (w->isEnabled()) handler();
        };
    };
    // The height is selected when the focus comes to it from another control
    // (once Qt has placed the caret), not when the window is active again.
    on_focus(
        txt_scope, when_on(txt_scope, [this] { QTimer::singleShot(0, txt_scope, &QLineEdit::selectAll); }),
        when_on(txt_scope, [this] {
            // Leaving the box checks only a changed text, so an unchanged text does not raise the
            // message again each time the focus leaves.
            if (st_.scope_dirty) scope_check();
        }));
    // The range box has only a leave handler; its text is not selected on arrival.
    on_focus(txt_range, nullptr, when_on(txt_range, [this] {
                 if (st_.range_dirty) range_check();
             }));
    // The maker list taking the focus is what locks the chamber step (combo_manu_got_focus).
    on_focus(combo_manu, when_on(combo_manu, [this] { combo_manu_got_focus(); }), nullptr);
    on_focus(scroll_range, when_on(scroll_range, [this] { scroll_range_got_focus(); }), nullptr);
    connect(txt_scope, &QLineEdit::textChanged, this, [this] { st_.scope_dirty = true; });
    // Moving the bar rewrites the box, and that also sets scope_dirty through the textChanged
    // connection above.
    connect(scroll_scope, &ends_scroll_bar::position_changed, this,
            [this](int p) { txt_scope->setText(q(plain_double(p / 10.0))); });
    connect(btn_scope_OK, &QPushButton::clicked, this, [this] { btn_scope_OK_click(); });
    connect(combo_chamber, &QComboBox::activated, this, [this] { combo_chamber_click(); });
    connect(combo_manu, &QComboBox::activated, this, [this] { combo_manu_click(); });
    connect(combo_wt, &QComboBox::activated, this, [this] { combo_wt_click(); });
    connect(check_chrono, &QCheckBox::toggled, this, [this] { check_chrono_click(); });
    // Typing a range, or moving the range bar (which rewrites this box), locks the cartridge
    // frame, so the cartridge can no longer be changed.
    connect(txt_range, &QLineEdit::textChanged, this, [this] {
        st_.range_dirty = true;
        frm_cartridge->setEnabled(false);
    });
    connect(scroll_range, &ends_scroll_bar::position_changed, this,
            [this](int p) { txt_range->setText(q(str_int(p))); });
    connect(btn_range_ok, &QPushButton::clicked, this, [this] { btn_range_ok_click(); });
    connect(btn_ok, &QPushButton::clicked, this, [this] { btn_ok_click(); });
    connect(btn_cancel, &QPushButton::clicked, this, [this] { btn_cancel_click(); });
    connect(mnu_exit, &QAction::triggered, this, [this] { btn_cancel_click(); });
    connect(mnu_help, &QAction::triggered, this, [this] { mnu_help_click(); });
    frame_keys(this, btn_cancel);
}

bool frm_newr::eventFilter(QObject* watched, QEvent* e) {
    // A control that is off (or inside a frame that is) takes no input.
    if (auto* w = qobject_cast<QWidget*>(watched); w && !w->isEnabled()) return QDialog::eventFilter(watched, e);
    // Enter runs the box's check and is consumed, so the dialog itself does not act on the key.
    if (watched == txt_scope && is_enter(e)) {
        scope_check();
        return true;
    }
    if (watched == txt_range && is_enter(e)) {
        range_check();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// The tests run from the last step back. After range OK, btn_ok is on and frm_range off, so the
// step is ready; with frm_range on, the step is range only while the cartridge frame is still
// enabled, and cartridge_locked otherwise.
newr_step frm_newr::step() const {
    if (btn_ok->isEnabled() && !frm_range->isEnabled()) return newr_step::ready;
    if (frm_range->isEnabled()) return frm_cartridge->isEnabled() ? newr_step::range : newr_step::cartridge_locked;
    if (frm_cartridge->isEnabled())
        return frm_select_chamber->isEnabled() ? newr_step::cartridge : newr_step::chamber_locked;
    if (frm_select_chamber->isEnabled()) return newr_step::chamber;
    return newr_step::scope;
}

// ---- scope ----------------------------------------------------------------------

void frm_newr::scope_check() {
    // The flag is cleared first, so even a failed check is not repeated when the focus leaves,
    // until the text changes again.
    st_.scope_dirty = false;
    const double v = Val(u(txt_scope->text()));
    // A value outside 0.5..6.0, such as 7, shows the message and selects the text for retyping;
    // the bar keeps its old position.
    if (v < scope_low || v > scope_high) {
        l_.dlg.msgbox(QLatin1String(scope_message), 48, window_title);
        select_for_retyping(txt_scope);
        return;
    }
    // The bar is set in tenths of an inch: 2.5 gives position 25.
    scroll_scope->set_position(static_cast<int>(Int(10 * v)));
}

void frm_newr::btn_scope_OK_click() {
    // The height must have passed its check: a changed text is checked now, and
    // a text that failed its check is refused again.
    const double v = Val(u(txt_scope->text()));
    // A changed text, or one outside the limits, is checked again; if the value read afterwards is
    // still outside, the scope step stays open.
    if (st_.scope_dirty || v < scope_low || v > scope_high) {
        scope_check();
        const double w = Val(u(txt_scope->text()));
        if (w < scope_low || w > scope_high) return;
    }
    // The accepted height is kept as a float in the pick.
    l_.pick.picked_scope = static_cast<float>(Val(u(txt_scope->text())));
    frm_select_chamber->setEnabled(true);
    combo_chamber->setEnabled(true);
    // The chamber step is opened, the scope step is locked, and only then is the chamber list
    // filled.
    hide_scope();
    init_chamber();
}

void frm_newr::hide_scope() {
    frm_scope->setEnabled(false);
    lbl_inches->setEnabled(false);
    txt_scope->setEnabled(false);
    btn_scope_OK->setEnabled(false);
}

// ---- chamber --------------------------------------------------------------------

void frm_newr::init_chamber() {
    // When the read fails, the list is filled from no rows.
    if (!store_step(l_.dlg, [&] { chamber_rs_ = l_.db.chambers(); })) chamber_rs_.clear();
    // The store gives the chambers in the sorted list's order.
    std::vector<list_item> items;
    items.reserve(chamber_rs_.size());
    // Each item carries its chamb_ID, which combo_chamber_click reads back as currentData.
    for (const chamber_row& c : chamber_rs_) items.push_back({shown_name(c.chamber), c.chamb_ID});
    fill_list(combo_chamber, items);
    st_.chamber_rs_open = true;
}

void frm_newr::combo_chamber_click() {
    // An index below 0 means no chamber is chosen, so nothing opens.
    if (combo_chamber->currentIndex() < 0) return;
    frm_cartridge->setEnabled(true);
    l_.pick.clicked_chamber_id = combo_chamber->currentData().toInt();
    const auto row = std::find_if(chamber_rs_.begin(), chamber_rs_.end(),
                                  [this](const chamber_row& c) { return c.chamb_ID == l_.pick.clicked_chamber_id; });
    // When no row has the key, picked_caliber keeps its earlier value.
    if (row != chamber_rs_.end()) l_.pick.picked_caliber = str_double(row->caliber);
    combo_manu_init();
    lbl_manu->setEnabled(true);
}

void frm_newr::combo_manu_init() {
    std::vector<std::string> makers;
    // The list is emptied with its signals blocked, so the refill runs no selection handler; after
    // a failed read it stays empty.
    const bool read = store_step(l_.dlg, [&] { makers = l_.db.manufacturers(l_.pick.clicked_chamber_id); });
    const QSignalBlocker quiet(combo_manu);
    combo_manu->clear();
    if (!read) return;
    if (makers.empty()) {
        // A chamber with no makers shows the message and sends the focus back to the chamber list
        // so that another chamber can be chosen.
        l_.dlg.msgbox(QLatin1String(no_cartridges_message), 48, window_title);
        combo_chamber->setFocus();
        return;
    }
    fill_names(combo_manu, makers);
}

void frm_newr::combo_manu_got_focus() {
    // Locks the chamber step; with the cartridge frame still on, step() now reports
    // chamber_locked. The grey is set in every colour group, so the list looks the same whether it
    // has the focus or not.
    combo_chamber->setEnabled(false);
    frm_select_chamber->setEnabled(false);
    QPalette p = combo_chamber->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Text, QColor(0x80, 0x80, 0x80));
        p.setColor(group, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    }
    combo_chamber->setPalette(p);
}

// ---- cartridge ------------------------------------------------------------------

void frm_newr::combo_manu_click() {
    // An empty text means no maker is chosen.
    if (combo_manu->currentText().isEmpty()) return;
    combo_wt_init();
}

void frm_newr::combo_wt_init() {
    // Choosing a maker again switches off the chronograph box and refreshes the cartridge list; OK
    // is switched off further down.
    lbl_chrono->setEnabled(false);
    check_chrono->setEnabled(false);
    lbl_bullet->setEnabled(true);
    // The rows cover the whole chamber, and maker_lines keeps only the chosen maker's rows, each
    // carrying its cart_ID as item data.
    if (!store_step(l_.dlg, [&] { pick_rs_ = l_.db.cartridges(l_.pick.clicked_chamber_id); })) pick_rs_.clear();
    fill_list(combo_wt, maker_lines(pick_rs_, chosen_name(combo_manu), &cartridge_line));
    st_.pick_rs_open = true;
    // The cartridge choice is empty again: OK waits for a new one.
    btn_ok->setEnabled(false);
}

void frm_newr::combo_wt_click() {
    if (combo_wt->currentText().isEmpty()) return;
    combo_wt_change();
}

void frm_newr::combo_wt_change() {
    // A damaged cartridge is refused as it is chosen, while the cartridge can
    // still be changed; what was typed and chosen before stays.
    const std::int32_t key = combo_wt->currentData().toInt();
    const auto row =
        std::find_if(pick_rs_.begin(), pick_rs_.end(), [key](const cartridge_row& c) { return c.cart_ID == key; });
    // A damaged row shows the message and clears the choice with signals blocked; neither the
    // chronograph box nor the range step opens.
    if (row != pick_rs_.end() && row->damaged) {
        l_.dlg.msgbox(damaged_cartridge_text(cartridge_name(*row)), 16);
        const QSignalBlocker quiet(combo_wt);
        combo_wt->setCurrentIndex(-1);
        return;
    }
    lbl_chrono->setEnabled(true);
    check_chrono->setEnabled(true);
    enable_range();
}

void frm_newr::enable_range() {
    frm_range->setEnabled(true);
    scroll_range->setEnabled(true);
    lbl_yards->setEnabled(true);
    btn_range_ok->setEnabled(true);
}

// ---- chronograph ----------------------------------------------------------------

void frm_newr::check_chrono_click() {
    // The cartridge choice is final from here on, whatever the box now says.
    frm_cartridge->setEnabled(false);
    check_chrono->setEnabled(false);
    lbl_chrono->setEnabled(false);
    if (!check_chrono->isChecked()) return;

    const QString title = QStringLiteral("Chrono Data");
    const QRect f = frameGeometry();
    // The input box's position is in twips: the window's pixel corner times tpp_, plus an offset;
    // at 15 twips per pixel, a left edge of 40 pixels gives 700.
    const QPoint at(static_cast<int>(std::lround(f.left() * tpp_)) + 100,
                    static_cast<int>(std::lround(f.top() * tpp_)) + 500);
    // Any answer but Yes ends the loop with the box unchecked. A value in 1000..4200 is stored and
    // the box stays checked; a value of 0 asks the question again with no message, and any other
    // value shows the limits first.
    for (;;) {
        if (l_.dlg.msgbox(QStringLiteral("Have you measured the muzzle velocity"), 36, title) != btn_yes) break;
        const double v = Val(u(l_.dlg.inputbox(QStringLiteral("Enter measured velocity."), title, QString(), at)));
        if (v >= 1000 && v <= 4200) {
            l_.active.chrono_reading = v;
            return;
        }
        if (v == 0) continue;
        l_.dlg.msgbox(QLatin1String(chrono_value_message), 48, title);
    }
    // Unchecking emits toggled, so check_chrono_click runs once more; with the box unchecked it
    // only repeats the disabling and returns.
    check_chrono->setChecked(false);
}

// ---- range ----------------------------------------------------------------------

void frm_newr::scroll_range_got_focus() { frm_cartridge->setEnabled(false); }

void frm_newr::range_check() {
    st_.range_dirty = false;
    const double v = Val(u(txt_range->text()));
    // The limit and the message both come from the bar's ends; with 50 and 500 the text reads
    // "Sight in range must be 50-500 yards.", with str_int supplying the blank after "be".
    if (v < range_low || v > scroll_range->bottom_end()) {
        l_.dlg.msgbox(QStringLiteral("Sight in range must be") + q(str_int(range_low)) + QStringLiteral("-") +
                          q(plain_int(scroll_range->bottom_end())) + QStringLiteral(" yards."),
                      48, window_title);
        select_for_retyping(txt_range);
        return;
    }
    // The bar takes whole yards, so a typed 100 gives position 100.
    scroll_range->set_position(static_cast<int>(Int(v)));
}

void frm_newr::btn_range_ok_click() {
    // As for the scope: a changed text is checked now, a failed one refused.
    auto in_limits = [this] {
        const double v = Val(u(txt_range->text()));
        return v >= range_low && v <= scroll_range->bottom_end();
    };
    if (st_.range_dirty || !in_limits()) {
        range_check();
        if (!in_limits()) return;
    }
    // Locks the range step, moves the focus to OK and so makes step() report ready.
    btn_ok->setEnabled(true);
    l_.pick.picked_range = Val(u(txt_range->text()));
    frm_range->setEnabled(false);
    scroll_range->setEnabled(false);
    txt_range->setEnabled(false);
    btn_ok->setFocus();
    btn_range_ok->setEnabled(false);
}

// ---- OK, CANCEL, Help -------------------------------------------------------------

void frm_newr::btn_ok_click() {
    // OK acts only while it is enabled and a cartridge is chosen, and only for a key still found
    // in the loaded rows.
    if (!btn_ok->isEnabled() || combo_wt->currentIndex() < 0) return;
    const std::int32_t key = combo_wt->currentData().toInt();
    const auto row =
        std::find_if(pick_rs_.begin(), pick_rs_.end(), [key](const cartridge_row& c) { return c.cart_ID == key; });
    if (row == pick_rs_.end()) return;
    try {
        // A damaged row makes check_cartridge_values throw damaged_cartridge_error, and nothing is
        // handed back.
        check_cartridge_values(*row);
    } catch (const damaged_cartridge_error& e) {
        // A damaged cartridge row hands nothing back; the window stays open
        // with what was typed, for CANCEL.
        l_.dlg.msgbox(damaged_cartridge_text(e.cartridge()), 16);
        return;
    }
    // The chamber is handed back as the text its list shows.
    l_.pick.picked_chamber = u(combo_chamber->currentText());
    active_cart& a = l_.active;
    a.active_maker = chosen_name(combo_manu);
    a.active_bullet = row->bullet;
    a.active_type = row->Type;
    a.active_weight = row->Weight;
    // The stored single-precision coefficient is widened to the active cartridge's double.
    a.trial_bc = widen_single(row->bc);
    a.trial_mv = row->mv;
    a.active_cart_id = row->cart_ID;
    a.cart_stored = row->stored;
    // Whether the muzzle velocity was measured follows the box; the reading itself was stored by
    // check_chrono_click.
    a.mv_measured = check_chrono->isChecked();
    // The rifle stores the chamber key as number text.
    l_.rifle.chamber_id = str_int(l_.pick.clicked_chamber_id);
    l_.pick.newrifle_ok = true;
    finish();
}

void frm_newr::btn_cancel_click() { finish(); }

void frm_newr::mnu_help_click() {
    if (l_.help) l_.help();
}

void frm_newr::finish() {
    // OK, CANCEL, Exit, Esc and the close button all come here; the flag makes every call after
    // the first do nothing until show_again clears it.
    if (closing_) return;
    closing_ = true;
    // Only an accepted run writes the scope height and sight-in range to the rifle.
    if (l_.pick.newrifle_ok) {
        l_.rifle.scope_height = l_.pick.picked_scope;
        l_.rifle.zero_range = l_.pick.picked_range;
    }
    if (st_.chamber_rs_open) {
        chamber_rs_.clear();
        st_.chamber_rs_open = false;
    }
    if (st_.pick_rs_open) {
        // After OK, the cartridge rows are kept in put_by_ so that show_again can hand back the
        // same rows.
        if (l_.pick.newrifle_ok) put_by_ = std::move(pick_rs_);
        pick_rs_.clear();
        st_.pick_rs_open = false;
    }
    // The result is Accepted exactly when OK got through to newrifle_ok.
    QDialog::done(l_.pick.newrifle_ok ? QDialog::Accepted : QDialog::Rejected);
}

// Prepares the dialog for another showing: finish() can run again, and OK has to be pressed anew.
void frm_newr::show_again() {
    closing_ = false;
    l_.pick.newrifle_ok = false;
    // The rows the list was filled from, not read again: OK hands back the
    // cartridge its line showed.
    pick_rs_ = std::move(put_by_);
    put_by_.clear();
    st_.pick_rs_open = true;
}

// The close button goes through finish(), and the close is then allowed to go ahead.
void frm_newr::closeEvent(QCloseEvent* e) {
    finish();
    e->accept();
}

// Esc also goes through finish(), which ends the dialog with done() instead of the base reject.
void frm_newr::reject() { finish(); }

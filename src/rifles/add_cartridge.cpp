#include "rifles/add_cartridge.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "common/numtext.h"
#include "common/rifle.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/help_viewer.h"
#include "platform/list_fill.h"
#include "platform/pointer.h"
#include "platform/text_box.h"
#include "platform/text_util.h"
#include "platform/twips.h"
#include "rifles/store.h"
#include "rifles/store_failure.h"

// ---------------------------------------------------------------------------
// Typed numbers

std::optional<std::int16_t> text_to_int16(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    const double r = CInt(v);
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<float> text_to_single(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > FLT_MAX) return std::nullopt;
    return static_cast<float>(v);
}

// ---------------------------------------------------------------------------
// The window

namespace {

const QString title = QStringLiteral("Add Cartridge");
const QString calc_title = QStringLiteral("Calculate BC");
const QString none_in_file = QStringLiteral("None in file");
// The longest maker, type and bullet style, in UTF-16 units.
constexpr qsizetype longest_text = 25;

QString qs(const std::string& s) { return QString::fromStdString(s); }

QFont arial(double points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    return f;
}

// A push button whose caption wraps onto two lines like the classic tall
// buttons ("SAVE" over "CARTRIDGE"); text() keeps the caption as given.
class wrap_button : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        const QString caption = opt.text.simplified();
        opt.text.clear();
        style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(rect().adjusted(3, 3, -3, -3), Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
};

}  // namespace

add_cartridge::add_cartridge(const links& l, std::function<void()> help, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      l_(l), help_(std::move(help)) {
    setObjectName("add_cartridge");
    setWindowTitle(title);
    setModal(true);
    no_min_max_buttons(this);
    setFont(arial(8.25));
    help_viewer::set_help_context(this, help_ctx::add_cartridge_window);

    const twips_scale ts = twips_scale::screen();
    auto place = [&ts](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(ts.x_px(left), ts.y_px(top), ts.x_px(width), ts.y_px(height));
    };

    menubar_ = new QMenuBar(this);
    menubar_->setObjectName("add_cartridge_menu");
    mnu_exit_ = menubar_->addAction(QStringLiteral("Exit"));
    mnu_exit_->setObjectName("mnu_exit");
    mnu_help_ = menubar_->addAction(QStringLiteral("Help"));
    mnu_help_->setObjectName("mnu_help");
    connect(mnu_exit_, &QAction::triggered, this, [this] { exit_click(); });
    connect(mnu_help_, &QAction::triggered, this, [this] { help_click(); });
    menu_bar_keys(menubar_);

    // The client area holds every control at its design place. It is a
    // little taller than the design's window so the bottom row of buttons
    // shows whole under the menu bar.
    client_ = new QWidget(this);
    client_->setObjectName("client");
    client_->setFixedSize(ts.x_px(5070), ts.y_px(4470));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menubar_);
    layout->addWidget(client_);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    line1_ = new QFrame(client_);
    line1_->setObjectName("Line1");
    line1_->setFrameShape(QFrame::HLine);
    line1_->setFrameShadow(QFrame::Sunken);

    auto label = [&](int n, const QString& caption, QWidget* owner, int left, int top, int width, int height) {
        auto* lbl = new QLabel(caption, owner);
        lbl->setObjectName(QStringLiteral("Label%1").arg(n));
        place(lbl, left, top, width, height);
        label_[n] = lbl;
        return lbl;
    };
    auto text = [&](int n, QWidget* owner, int left, int top, int width, int height) {
        auto* box = new QLineEdit(owner);
        box->setObjectName(QStringLiteral("Text%1").arg(n));
        keep_one_line(box);
        place(box, left, top, width, height);
        box->installEventFilter(this);
        text_[n] = box;
        return box;
    };
    auto button = [&](const char* name, const QString& caption, QWidget* owner, int left, int top, int width,
                      int height, bool wrap) {
        QPushButton* b = wrap ? new wrap_button(caption, owner) : new QPushButton(caption, owner);
        b->setObjectName(name);
        b->setAutoDefault(true);  // Enter on a focused button presses it
        b->installEventFilter(this);  // its focus, for the chain's holder
        place(b, left, top, width, height);
        return b;
    };
    // The labels in front of the boxes end before their boxes begin, at least
    // as far before as the design's labels do (90 twips); one whose caption
    // is wider than its room grows to the left.
    auto right = [&ts](QLabel* l, const QWidget* box) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int r = std::min(l->geometry().right(), box->x() - ts.x_px(90) - 1);
        const int left = std::max(0, std::min(l->x(), r + 1 - l->sizeHint().width()));
        l->setGeometry(left, l->y(), r + 1 - left, l->height());
    };

    QLabel* select_chamber = label(1, QStringLiteral("Select  Chamber"), client_, 1125, 195, 1170, 195);
    combo1_ = new QComboBox(client_);
    combo1_->setObjectName("Combo1");
    place(combo1_, 2385, 135, 2430, 315);
    right(select_chamber, combo1_);
    combo1_->installEventFilter(this);
    connect(combo1_, &QComboBox::activated, this, [this] { combo1_click(); });

    QLabel* select_maker = label(2, QStringLiteral("Select or Enter Manufacturer"), client_, 270, 555, 2040, 195);
    combo2_ = new QComboBox(client_);
    combo2_->setObjectName("Combo2");
    combo2_->setEditable(true);
    combo2_->setInsertPolicy(QComboBox::NoInsert);
    combo2_->setCompleter(nullptr);
    keep_one_line(combo2_->lineEdit());
    place(combo2_, 2400, 480, 2430, 315);
    right(select_maker, combo2_);
    combo2_->installEventFilter(this);
    combo2_->lineEdit()->installEventFilter(this);
    connect(combo2_, &QComboBox::activated, this, [this] { combo2_click(); });

    // Each label is made before its box, as the window's order has it.
    auto label_and_text = [&](int n, const QString& caption, QRect label_place, int box, QRect box_place) {
        QLabel* l = label(n, caption, client_, label_place.x(), label_place.y(), label_place.width(),
                          label_place.height());
        right(l, text(box, client_, box_place.x(), box_place.y(), box_place.width(), box_place.height()));
    };
    label_and_text(3, QStringLiteral("Enter Weight"), QRect(1365, 930, 930, 195), 1, QRect(2400, 840, 510, 285));
    label_and_text(4, QStringLiteral("Enter Type (Power Tip,etc.)"), QRect(345, 1260, 1950, 195), 2,
                   QRect(2400, 1200, 2370, 285));
    label_and_text(5, QStringLiteral("Bullet Style (SP, Nosler,etc)"), QRect(330, 1605, 2055, 255), 3,
                   QRect(2400, 1560, 2385, 285));
    label_and_text(6, QStringLiteral("Muzzle Velocity"), QRect(1185, 1980, 1095, 195), 4,
                   QRect(2400, 1920, 855, 285));

    frm_bc_ = new QGroupBox(QStringLiteral("Ballistic Coefficient"), client_);
    frm_bc_->setObjectName("frm_bc");
    place(frm_bc_, 2415, 2385, 1935, 975);
    label(7, QStringLiteral("Enter"), frm_bc_, 450, 315, 420, 195);
    text(5, frm_bc_, 960, 240, 495, 285);
    btn_bc_ = button("btn_bc", QStringLiteral("Calculate"), frm_bc_, 360, 600, 1215, 255, false);
    connect(btn_bc_, &QPushButton::clicked, this, [this] { calculate_click(); });

    frm_calc_bc_ = new QGroupBox(QStringLiteral("Calculate BC"), client_);
    frm_calc_bc_->setObjectName("frm_calc_bc");
    place(frm_calc_bc_, 2385, 2280, 2595, 1275);
    frm_calc_bc_->setAutoFillBackground(true);
    help_viewer::set_help_context(frm_calc_bc_, help_ctx::bc_calculator);
    label(8, QStringLiteral("Range 1"), frm_calc_bc_, 60, 345, 630, 195);
    text(6, frm_calc_bc_, 735, 315, 540, 285);
    label(10, QStringLiteral("Vel. 1"), frm_calc_bc_, 1395, 315, 405, 195)->setEnabled(false);
    text(8, frm_calc_bc_, 1920, 270, 525, 285);
    btn_calc_ok_ = button("btn_calc_ok", QStringLiteral("OK"), frm_calc_bc_, 405, 725, 855, 495, false);
    btn_calc_cancel_ = button("btn_calc_cancel", QStringLiteral("CANCEL"), frm_calc_bc_, 1410, 725, 855, 495, false);
    connect(btn_calc_ok_, &QPushButton::clicked, this, [this] { calc_ok_click(); });
    connect(btn_calc_cancel_, &QPushButton::clicked, this, [this] { calc_cancel_click(); });
    frm_calc_bc_->hide();

    btn_save_ = button("btn_save", QStringLiteral("     SAVE CARTRIDGE"), client_, 345, 3735, 1100, 615, true);
    btn_another_ = button("btn_another", QStringLiteral("    ADD ANOTHER"), client_, 1725, 3720, 1100, 615, true);
    btn_exit_ = button("btn_exit", QStringLiteral("CANCEL"), client_, 3150, 3735, 1100, 615, true);
    connect(btn_save_, &QPushButton::clicked, this, [this] { save_click(); });
    connect(btn_another_, &QPushButton::clicked, this, [this] { another_click(); });
    connect(btn_exit_, &QPushButton::clicked, this, [this] { exit_click(); });
    // Escape is the calculator's CANCEL while it is open, else the window's.
    frame_keys(frm_calc_bc_, btn_calc_cancel_);
    frame_keys(this, btn_exit_);

    focus_moves_ = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { focus_moved(now); });

    setTabOrder(combo1_, combo2_);
    setTabOrder(combo2_, text_[1]);
    setTabOrder(text_[1], text_[2]);
    setTabOrder(text_[2], text_[3]);
    setTabOrder(text_[3], text_[4]);
    setTabOrder(text_[4], text_[5]);
    setTabOrder(text_[5], btn_bc_);
    setTabOrder(btn_bc_, text_[6]);
    setTabOrder(text_[6], text_[8]);
    setTabOrder(text_[8], btn_calc_ok_);
    setTabOrder(btn_calc_ok_, btn_calc_cancel_);
    setTabOrder(btn_calc_cancel_, btn_save_);
    setTabOrder(btn_save_, btn_another_);
    setTabOrder(btn_another_, btn_exit_);

    // Load.
    line1_->setGeometry(0, 0, client_->width(), 2);
    newinit();
    label_[2]->setEnabled(false);
    combo1_->setEnabled(true);
    combo2_->setEnabled(false);
    combo1_->clear();
    combo2_->clear();
    std::vector<chamber_row> chambers;
    if (!store_step(l_.dlg, [&] { chambers = l_.db.chambers(); })) chambers.clear();
    for (const chamber_row& c : chambers) combo1_->addItem(shown_name(c.chamber), c.chamb_ID);
    combo1_->setCurrentIndex(-1);
    combo1_->setFocus();
}

// The window's base hides it and moves the focus away as it goes: this part
// is gone by then and must hear no more of it.
add_cartridge::~add_cartridge() { disconnect(focus_moves_); }

int add_cartridge::msg(const QString& text, int style, const QString& box_title) {
    return l_.dlg.msgbox(text, style, box_title);
}

void add_cartridge::quietly(const std::function<void()>& change) {
    ++quiet_;
    change();
    --quiet_;
    // An inactive window reports no focus move: the control now holding the
    // focus is taken as it stands.
    if (!isActiveWindow()) holder_ = focusWidget();
}

void add_cartridge::set_enabled(QWidget* w, bool on) {
    if (on) {
        w->setEnabled(true);
        return;
    }
    // Qt hands the focus of a disabled control on to the next one; that is
    // not the user moving on, so no box runs its check for it.
    quietly([w] { w->setEnabled(false); });
}

void add_cartridge::hide_calc_frame() {
    quietly([this] { frm_calc_bc_->hide(); });
}

void add_cartridge::focus(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    // In an active window Qt has just run the focus events. In an inactive
    // one (a message box has just closed and the window is not active again
    // yet) it only notes the control and reports it later as the window's
    // activation; the move is the program's own, so its events run now.
    if (isActiveWindow()) return;
    if (quiet_ > 0 || search_running())
        holder_ = w;
    else if (w != holder_)
        arrive(w);
}

// ---- focus and keys ----

bool add_cartridge::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) break;
        if (qobject_cast<QPushButton*>(watched)) break;  // Enter presses the button
        if (search_running()) return true;
        if (watched == text_[1]) weight_check();
        else if (watched == text_[2]) type_check();
        else if (watched == text_[3]) bullet_check();
        else if (watched == text_[4]) velocity_check();
        else if (watched == text_[5]) bc_check();
        else if (watched == text_[6]) range1_check();
        else if (watched == text_[8]) vel1_check();
        else if (watched == combo1_) {
            if (combo1_->currentIndex() >= 0) combo1_click();
        } else if (watched == combo2_ || watched == combo2_->lineEdit()) {
            combo2_enter();
        } else {
            break;
        }
        return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // The editable maker list takes its focus for its edit field.
        QObject* w = watched == combo2_->lineEdit() ? combo2_ : watched;
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Focus that Qt passes on from a control being disabled or hidden, or
        // that moves while the search runs, is no move by the user: only the
        // holder is noted.
        const bool silent = quiet_ > 0 || search_running();
        if (e->type() == QEvent::FocusOut) {
            // The window losing the focus to a message box, a list's popup or
            // another program, or the menu bar taking the keys: the control
            // keeps it.
            if (focus_kept(reason)) break;
            if (holder_ == w) holder_ = nullptr;
            if (!silent) lost_focus(w);
            break;
        }
        // A focus arrival is judged by the control, not by the reason Qt
        // gives: a control reached while the window was inactive (clicked
        // before the window was active again, with or without a window
        // manager) is reported with the activation's reason. Focus that comes
        // back to the control that held it is no arrival. The arrival runs
        // once Qt has ended the move (focus_moved): a check it runs may send
        // the focus back, and the control must have taken the focus whole
        // before it loses it again, or it keeps a caret it does not own.
        if (silent)
            holder_ = w;
        else if (w != holder_)
            arriving_ = w;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, e);
}

void add_cartridge::focus_moved(QWidget* now) {
    auto* w = qobject_cast<QWidget*>(arriving_.data());
    arriving_ = nullptr;
    if (w && now && (w == now || w->isAncestorOf(now))) arrive(w);
}

void add_cartridge::arrive(QObject* w) {
    QObject* left = holder_;
    holder_ = w;
    if (left) lost_focus(left);
    got_focus(w);
}

void add_cartridge::got_focus(QObject* w) {
    addcart_state& st = l_.st;
    if (w == text_[1]) {
        set_enabled(text_[2], true);
        st.weight_left = false;
    } else if (w == text_[2]) {
        weight_check();
        if (st.weight_ok) {
            label_[4]->setEnabled(true);
            text_[3]->setEnabled(true);
            st.type_left = false;
        }
    } else if (w == text_[3]) {
        type_check();
        if (!text_[2]->text().isEmpty()) {
            label_[5]->setEnabled(true);
            text_[4]->setEnabled(true);
            st.bullet_left = false;
        }
    } else if (w == text_[4]) {
        bullet_check();
        // After "This cartridge already exists" the later steps stay shut.
        if (!bullet_dup_ && !text_[3]->text().isEmpty()) {
            label_[6]->setEnabled(true);
            frm_bc_->setEnabled(true);
            text_[5]->setEnabled(true);
            st.mv_left = false;
        }
    } else if (w == text_[5]) {
        velocity_check();
    } else if (w == text_[6]) {
        st.range1_left = false;
    } else if (w == text_[8]) {
        range1_check();
        if (st.range1_ok) {
            label_[10]->setEnabled(true);
            btn_calc_ok_->setEnabled(true);
            st.range1_left = false;
        }
    } else if (w == btn_calc_ok_) {
        vel1_check();
        if (st.vel1_ok) st.vel1_left = false;
    }
}

void add_cartridge::lost_focus(QObject* w) {
    addcart_state& st = l_.st;
    if (w == text_[1]) st.weight_left = true;
    else if (w == text_[2]) st.type_left = true;
    else if (w == text_[3]) st.bullet_left = true;
    else if (w == text_[4]) st.mv_left = true;
    else if (w == text_[6]) st.range1_left = true;
    else if (w == text_[8]) st.vel1_left = true;
}

// ---- steps ----

void add_cartridge::newinit() {
    label_[1]->setEnabled(true);
    for (int i = 3; i <= 7; ++i) set_enabled(label_[i], false);
    set_enabled(btn_bc_, false);
    set_enabled(frm_bc_, false);
    btn_exit_->setEnabled(true);
    set_enabled(btn_save_, false);
    set_enabled(btn_another_, false);
    l_.st.weight_ok = false;
    bullet_dup_ = false;
    for (int i = 1; i <= 5; ++i) {
        text_[i]->clear();
        set_enabled(text_[i], false);
    }
}

void add_cartridge::enable_weight() {
    label_[3]->setEnabled(true);
    text_[1]->setEnabled(true);
    text_[2]->setEnabled(true);
    focus(text_[1]);
}

void add_cartridge::check_integer(const QString& t) {
    if (const auto v = text_to_int16(t)) {
        l_.st.parsed_int = *v;
        return;
    }
    msg(QStringLiteral("Must be an integer"), 32, title);
    l_.st.parsed_int = 0;
}

void add_cartridge::combo1_click() {
    if (search_running()) return;
    const int i = combo1_->currentIndex();
    if (i < 0) return;
    l_.st.new_chamber_id = combo1_->itemData(i).toInt();
    if (!fill_makers()) return;
    show_maker();
    label_[2]->setEnabled(true);
    combo2_->setEnabled(true);
    focus(combo2_);
}

bool add_cartridge::fill_makers() {
    combo2_->clear();
    std::vector<std::string> makers;
    if (!store_step(l_.dlg, [&] { makers = l_.db.manufacturers(l_.st.new_chamber_id); })) return false;
    // Each maker carries its stored text, which a cartridge added under it
    // takes.
    if (makers.empty())
        combo2_->addItem(none_in_file);
    else
        fill_names(combo2_, makers);
    combo2_->setCurrentIndex(-1);
    combo2_->clearEditText();
    return true;
}

void add_cartridge::combo2_click() {
    if (search_running()) return;
    const QString t = combo2_->currentText();
    if (t == none_in_file || t.isEmpty() || t.startsWith(QLatin1Char(' '))) return;
    const int i = combo2_->currentIndex();
    const QVariant stored = i >= 0 && combo2_->itemText(i) == t ? combo2_->itemData(i) : QVariant();
    l_.st.new_maker = stored.isValid() ? stored.toString().toStdString() : left_whole(t, longest_text).toStdString();
    enable_weight();
}

void add_cartridge::combo2_enter() {
    const QString t = combo2_->currentText();
    const QString n = left_whole(t, longest_text);
    if (n.isEmpty() || n == none_in_file) return;
    if (t.startsWith(QLatin1Char(' '))) return;
    const std::string name = n.toStdString();
    for (int i = 0; i < combo2_->count(); ++i) {
        if (text_equal_ignoring_case(name, combo2_->itemText(i).toStdString())) {
            refuse_maker();
            show_maker();
            return;
        }
    }
    l_.st.new_maker = name;
    enable_weight();
}

void add_cartridge::weight_check() {
    addcart_state& st = l_.st;
    check_integer(text_[1]->text());
    if (st.parsed_int == 0) {
        text_[1]->clear();
        focus(text_[1]);
        st.weight_left = false;
        return;
    }
    if (st.parsed_int < 25 || st.parsed_int > 550) {
        if (msg(QStringLiteral("Weight must be between 25-550 grains."), 53, title) == btn_retry) {
            focus(text_[1]);
            st.weight_left = false;
        } else {
            set_enabled(text_[2], false);
            set_enabled(label_[4], false);
            focus(btn_exit_);
        }
        text_[1]->clear();
        set_enabled(btn_save_, false);
        return;
    }
    st.new_weight = st.parsed_int;
    st.weight_ok = true;
    text_[3]->setEnabled(true);
    if (!st.weight_left)
        focus(text_[2]);
    else
        st.weight_left = false;
}

void add_cartridge::type_check() {
    addcart_state& st = l_.st;
    const QString t = text_[2]->text();
    if (t.size() > longest_text) {
        msg(QStringLiteral("Limited to 25 characters"), 32, title);
        return;
    }
    if (t.isEmpty()) {
        if (msg(QStringLiteral("Field can not be blank."), 53, QStringLiteral("Bullet Type")) == btn_retry) {
            focus(text_[2]);
            st.type_left = false;
        } else {
            set_enabled(text_[3], false);
            set_enabled(label_[5], false);
            focus(btn_exit_);
        }
        return;
    }
    st.new_type = t.toStdString();
    if (!st.type_left)
        focus(text_[3]);
    else
        st.type_left = false;
}

std::optional<bool> add_cartridge::duplicate() const {
    const addcart_state& st = l_.st;
    bool exists = false;
    if (!store_step(l_.dlg, [&] {
            exists = l_.db.cartridge_exists(st.new_chamber_id, st.new_weight, st.new_maker, st.new_type, st.new_bullet);
        }))
        return std::nullopt;
    return exists;
}

void add_cartridge::bullet_check() {
    addcart_state& st = l_.st;
    const QString t = text_[3]->text();
    if (t.size() > longest_text) {
        msg(QStringLiteral("Limited to 25 characters"), 32, title);
        return;
    }
    if (t.isEmpty()) {
        if (msg(QStringLiteral("Field can not be blank."), 53, QStringLiteral("Bullet Type")) == btn_retry) {
            focus(text_[3]);
            st.bullet_left = false;
        } else {
            set_enabled(text_[4], false);
            set_enabled(label_[6], false);
            focus(btn_exit_);
        }
        return;
    }
    st.new_bullet = t.toStdString();
    // The duplicate test comes before the focus moves on, so the velocity box
    // is never entered for a cartridge that exists.
    const std::optional<bool> dup = duplicate();
    if (!dup) return;
    if (*dup) {
        refuse_duplicate();
        return;
    }
    bullet_dup_ = false;
    label_[6]->setEnabled(true);
    text_[4]->setEnabled(true);
    if (!st.bullet_left)
        focus(text_[4]);
    else
        st.bullet_left = false;
}

void add_cartridge::refuse_maker() {
    msg(QStringLiteral("This manufacturer exists.\rSelect it versus Enter to use it."), 0, QString());
    combo2_->clearEditText();
}

void add_cartridge::show_maker() {
    // The weight step is open only once a maker has been taken for the
    // cartridge; SAVE writes that maker, so the box shows it.
    if (text_[1]->isEnabled()) combo2_->setEditText(shown_name(l_.st.new_maker));
}

void add_cartridge::refuse_duplicate() {
    msg(QStringLiteral("This cartridge already exists"), 48, title);
    bullet_dup_ = true;
    // Back to the bullet style, the box to change; the velocity box stays shut.
    if (!text_[3]->hasFocus() && text_[3]->isEnabled()) {
        quietly([this] { focus(text_[3]); });
        l_.st.bullet_left = false;
    }
    set_enabled(label_[6], false);
    set_enabled(text_[4], false);
}

void add_cartridge::velocity_check() {
    addcart_state& st = l_.st;
    check_integer(text_[4]->text());
    if (st.parsed_int == 0) {
        text_[4]->clear();
        focus(text_[4]);
        st.mv_left = false;
        return;
    }
    if (st.parsed_int < 1000 || st.parsed_int > 4200) {
        const QString text = QStringLiteral("Muzzle velocity must be") + qs(str_int(1000)) + QStringLiteral("-") +
                             qs(str_int(4200)) + QStringLiteral(" f/s.");
        if (msg(text, 53, title) == btn_retry) {
            focus(text_[4]);
            select_for_retyping(text_[4]);
            st.mv_left = false;
        } else {
            set_enabled(text_[5], false);
            set_enabled(label_[7], false);
            text_[4]->clear();
            focus(btn_exit_);
        }
        set_enabled(btn_save_, false);
        return;
    }
    st.new_mv = st.parsed_int;
    frm_bc_->setEnabled(true);
    label_[7]->setEnabled(true);
    text_[5]->setEnabled(true);
    btn_bc_->setEnabled(true);
    if (!st.mv_left)
        focus(text_[5]);
    else
        st.mv_left = false;
}

void add_cartridge::bc_check() {
    const auto b = text_to_single(text_[5]->text());
    if (!b) {
        msg(QStringLiteral("Must be fractional number"), 32, title);
        focus(text_[5]);
        return;
    }
    const float B = *b;
    if (B * 4200.0f > 3780.0f) {
        const QString text = QStringLiteral("The Ballistic Coefficient of") + qs(str_single(cut_thousandths_single(B))) +
                             QStringLiteral(" is too high for the muzzle velocity entered.");
        if (msg(text, 53, title) == btn_retry) {
            focus(text_[5]);
            set_enabled(btn_save_, false);
        } else {
            set_enabled(btn_save_, false);
            focus(btn_exit_);
        }
        return;
    }
    if (B < 0.1f || B > 1.4f) {
        msg(QStringLiteral("Ballistic Coefficient must be 0.1-1.4,"), 0, title);
        focus(text_[5]);
        set_enabled(btn_save_, false);
        return;
    }
    l_.st.new_bc = B;
    btn_save_->setEnabled(true);
    focus(btn_save_);
}

void add_cartridge::save_click() {
    if (search_running()) return;
    addcart_state& st = l_.st;
    const bool type_empty = text_[2]->text().isEmpty();
    if (type_empty || text_[3]->text().isEmpty()) {
        msg(QStringLiteral("Bullet Type and Style can not be blank."), 48, title);
        focus(type_empty ? text_[2] : text_[3]);
        return;
    }
    if (st.new_weight < 25 || st.new_weight > 550) {
        focus(text_[1]);
        weight_check();
        return;
    }
    if (st.new_bc < 0.1f || st.new_bc * 4200.0f > 3780.0f) {
        focus(text_[5]);
        bc_check();
        return;
    }
    if (st.new_mv < 1000 || st.new_mv > 4200) {
        focus(text_[4]);
        velocity_check();
        return;
    }
    // The checks may have passed before another box changed: the row to be
    // written is tested once more against the catalogue.
    const std::optional<bool> dup = duplicate();
    if (!dup) return;
    if (*dup) {
        set_enabled(btn_save_, false);
        refuse_duplicate();
        return;
    }

    cartridge_row row;
    row.chamb_ID = st.new_chamber_id;
    row.manufacturer = st.new_maker;
    row.Type = st.new_type;
    row.bullet = st.new_bullet;
    row.Weight = st.new_weight;
    row.bc = st.new_bc;
    row.mv = st.new_mv;
    row.added = true;
    // A row that could not be written leaves the window as it was, SAVE
    // included, after the database box.
    // Another copy of the program may have stored this cartridge, or a maker
    // of this name in other letter case, since the checks: refused as then.
    const bool saved = store_step_or<name_taken_error>(
        l_.dlg, [&] { st.new_cart_id = l_.db.add_cartridge(row); },
        [this](const name_taken_error& e) {
            set_enabled(btn_save_, false);
            if (e.which() == name_taken_error::kind::manufacturer) {
                refuse_maker();
                // The list now holds the maker to choose.
                if (fill_makers()) focus(combo2_);
            } else {
                refuse_duplicate();
            }
        });
    if (!saved) return;

    set_enabled(btn_save_, false);
    newinit();
    btn_another_->setEnabled(true);
    set_enabled(combo1_, false);
    set_enabled(combo2_, false);
    focus(btn_another_);
}

void add_cartridge::another_click() {
    if (search_running()) return;
    combo1_->setEnabled(true);
    combo2_->setEnabled(true);
    enable_weight();
    text_[1]->selectAll();
    focus(text_[1]);
    set_enabled(btn_another_, false);
}

void add_cartridge::exit_click() { close(); }

void add_cartridge::help_click() {
    if (help_) help_();
}

void add_cartridge::unload_steps() {
    // Nothing is held open between steps; the rows saved stay saved.
    pointer::set_busy(false);
}

void add_cartridge::reject() {
    // During the search the close waits until the search has stopped at its
    // next flight.
    if (runs_.defer_close(this)) return;
    unload_steps();
    QDialog::reject();
}

void add_cartridge::closeEvent(QCloseEvent* e) {
    if (runs_.defer_close(this)) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// ---- the calculator ----

void add_cartridge::calculate_click() {
    if (search_running()) return;
    frm_calc_bc_->show();
    frm_calc_bc_->raise();
    text_[8]->clear();
    text_[8]->setEnabled(true);
    text_[6]->setText(QStringLiteral("200"));
    focus(text_[6]);
    text_[6]->selectAll();
    set_enabled(btn_calc_ok_, false);
}

void add_cartridge::range1_check() {
    addcart_state& st = l_.st;
    set_enabled(btn_calc_ok_, false);
    const auto v = text_to_int16(text_[6]->text());
    if (!v) {
        msg(QStringLiteral("Value must be an integer."), 32, calc_title);
        return;
    }
    st.range1 = *v;
    if (st.range1 >= 50 && st.range1 <= 400) {
        st.range1_ok = true;
        text_[8]->setEnabled(true);
        if (!st.range1_left)
            focus(text_[8]);
        else
            st.range1_left = false;
        return;
    }
    if (msg(QStringLiteral("Range must be 50-400 yards."), 53, calc_title) == btn_retry) {
        text_[6]->setText(QStringLiteral("200"));
        focus(text_[6]);
        select_for_retyping(text_[6]);
    } else {
        hide_calc_frame();
        frm_bc_->show();
        focus(btn_exit_);
    }
    set_enabled(btn_save_, false);
}

void add_cartridge::vel1_check() {
    addcart_state& st = l_.st;
    const auto v = text_to_int16(text_[8]->text());
    if (!v) {
        msg(QStringLiteral("Value must be an integer."), 32, calc_title);
        return;
    }
    st.vel1 = *v;
    if (1000 < st.vel1 && st.vel1 < st.new_mv) {
        st.vel1_ok = true;
        if (!st.vel1_left)
            focus(btn_calc_ok_);
        else
            st.vel1_left = false;
        return;
    }
    const QString text =
        QStringLiteral("Velocity must be above") + qs(str_int(1000)) + QStringLiteral(" f/s, and less than mv.");
    if (msg(text, 53, calc_title) == btn_retry) {
        // Back in the box with the refused value selected, also when the check
        // ran as the focus went on to OK.
        focus(text_[8]);
        select_for_retyping(text_[8]);
    } else {
        text_[8]->clear();
        hide_calc_frame();
        frm_bc_->show();
        text_[5]->clear();
        focus(btn_exit_);
    }
    set_enabled(btn_save_, false);
}

void add_cartridge::calc_cancel_click() {
    if (search_running()) return;
    hide_calc_frame();
    focus(text_[5]);
}

void add_cartridge::calc_ok_click() {
    if (search_running()) return;
    addcart_state& st = l_.st;
    // R1 and V1 are taken from their boxes once more: a refused value may
    // still stand there after a Retry, and the estimate divides by mv - V1.
    const auto r1 = text_to_int16(text_[6]->text());
    if (!r1 || *r1 < 50 || *r1 > 400) {
        focus(text_[6]);
        range1_check();
        return;
    }
    const auto v1 = text_to_int16(text_[8]->text());
    if (!v1 || !(1000 < *v1 && *v1 < st.new_mv)) {
        focus(text_[8]);
        vel1_check();
        return;
    }
    st.range1 = *r1;
    st.vel1 = *v1;

    hide_calc_frame();
    frm_bc_->show();
    set_enabled(btn_bc_, false);

    const bc_calc::calculation r = solve_bc();
    st.bc_guess = r.guess;
    if (r.searched) {
        st.new_bc = r.bc;
        // The window is closing: it closes once this handler has returned.
        if (r.end == bc_calc::calc_end::stopped) return;
        pointer::set_busy(false);
        btn_bc_->setEnabled(true);
    }
    switch (r.end) {
    case bc_calc::calc_end::done:
        text_[5]->setText(qs(str_single(st.new_bc)));
        btn_save_->setEnabled(true);
        focus(btn_save_);
        return;
    case bc_calc::calc_end::stopped:
        return;
    case bc_calc::calc_end::not_slower:
        focus(text_[8]);
        vel1_check();
        return;
    case bc_calc::calc_end::out_of_limits:
        break;
    }
    const QString text = QStringLiteral("The Ballistic Coefficient of") + qs(str_double(cut_decimal(st.bc_guess, 3))) +
                         QStringLiteral(" is out of limit for the muzzle velocity entered.");
    if (msg(text, 53, title) == btn_retry) {
        focus(text_[5]);
    } else {
        st.range1_ok = false;
        st.vel1_ok = false;
        st.range1_left = false;
        st.vel1_left = false;
        hide_calc_frame();
        frm_bc_->show();
        text_[5]->clear();
        focus(btn_exit_);
    }
    set_enabled(btn_save_, false);
}

bc_calc::calculation add_cartridge::solve_bc() {
    const addcart_state& st = l_.st;
    run_guard run(runs_);
    return bc_calc::calculate(st.new_mv, st.vel1, st.range1, l_.air.temp_factor, l_.air.pressure_factor, fs_,
                              run.hooks());
}

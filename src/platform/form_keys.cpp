#include "platform/form_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>
#include <vector>

namespace {

bool is_enter(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Keys held down. A held key comes as one press and then, from the
// keyboard's repeat, pairs of a release and a press with one time stamp. Qt
// marks such a pair a repeat when both go to one window; when the focus has
// just moved to another window (a box that the first press opened) the pair
// can fall on two windows and come unmarked. Either way the press is no
// fresh press: the key has been down since before it. Such a press of
// Enter, Return or Space never reaches a button or a dialog (whose Enter
// presses its default button), so a held key never presses a button, nor
// leaves one pressed to be clicked by the key's release.
class held_keys : public QObject {
public:
    static void start() {
        if (!instance_ && qApp) instance_ = new held_keys;
    }

    // Whether the press `k` being delivered is a fresh press.
    static bool fresh(const QKeyEvent* k) {
        if (k->isAutoRepeat()) return false;
        if (!instance_ || k->timestamp() == 0) return true;
        const key_state* st = instance_->state_of(k->key());
        if (!st) return true;
        if (st->down && st->pressed_at == k->timestamp()) return st->fresh;
        return k->timestamp() != st->released_at;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const auto type = e->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        key_state* st = state_of(k->key());
        if (!st) return false;
        if (type == QEvent::KeyRelease) {
            st->down = false;
            st->released_at = k->timestamp();
            return false;
        }
        // One press is delivered again to each parent that it goes on to.
        if (!(st->down && k->timestamp() != 0 && st->pressed_at == k->timestamp())) {
            st->fresh = fresh(k);
            st->down = true;
            st->pressed_at = k->timestamp();
        }
        if (fresh(k)) return false;
        return qobject_cast<QAbstractButton*>(watched) || qobject_cast<QDialog*>(watched);
    }

private:
    struct key_state {
        bool down = false;
        bool fresh = true;  // of the press that put the key down
        quint64 pressed_at = 0;
        quint64 released_at = 0;
    };

    held_keys() : QObject(qApp) { qApp->installEventFilter(this); }
    key_state* state_of(int key) {
        switch (key) {
        case Qt::Key_Return: return &keys_[0];
        case Qt::Key_Enter: return &keys_[1];
        case Qt::Key_Space: return &keys_[2];
        default: return nullptr;
        }
    }

    static inline QPointer<held_keys> instance_;
    key_state keys_[3];
};

// Where the focus rests in a window when the control holding it goes away:
// the main window's surface, which does nothing with a key, or else the
// window itself.
QWidget* resting_place(QWidget* window) {
    if (auto* main = qobject_cast<QMainWindow*>(window))
        if (QWidget* central = main->centralWidget()) return central;
    return window;
}

// Whether the window's focus (the control that has it, or that gets it when
// the window is active again) lies in `w`.
bool holds_focus(const QWidget* w) {
    const QWidget* f = w->window()->focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// Gives the focus of w's window to its resting place when it lies in w.
void rest_focus(QWidget* w) {
    QWidget* window = w->window();
    QWidget* rest = resting_place(window);
    if (rest != w && !w->isAncestorOf(rest) && holds_focus(w) && rest->isVisible() && rest->isEnabled())
        rest->setFocus(Qt::OtherFocusReason);
}

// Keys go only to what is on screen. Qt hands the focus of a control that
// hides on to the next one only while its window is active: a frame closed
// under a message box (the No of a question) leaves the focus on its hidden
// button, and the main window gives it back to that button when the box has
// gone, where a fresh key would press it. Here a control that hides with the
// focus in it hands the focus to its window's resting place at once, and a
// key for a control that is hidden or disabled is dropped (its shortcut
// still runs).
class shown_keys : public QObject {
public:
    static void start() {
        if (!instance_ && qApp) instance_ = new shown_keys;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const auto type = e->type();
        if (type != QEvent::Hide && type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        if (type == QEvent::Hide) {
            // A window that hides takes its controls with it.
            if (!w->isWindow() && w->window()->isVisible()) rest_focus(w);
            return false;
        }
        // A window that is not on screen gets no key from a person; one sent
        // to it by the program itself is its own business.
        if (!w->window()->isVisible() || (w->isVisible() && w->isEnabled())) return false;
        rest_focus(w);
        // Not taken as the control's own key: a shortcut of the window runs.
        if (type == QEvent::ShortcutOverride) e->ignore();
        return true;
    }

private:
    shown_keys() : QObject(qApp) { qApp->installEventFilter(this); }
    static inline QPointer<shown_keys> instance_;
};


void escape_in(QWidget* window);

// Whether a popup (a list's open list, a menu) was up when the Escape being
// pressed came. A list closes its popup as Qt asks whether the key is a
// shortcut, before the shortcut is looked up: the key is the popup's, not
// the frame's. One press may be asked about more than once (the same time
// stamp); its release ends it.
class popup_watch : public QObject {
public:
    // Watches the application's keys from now on.
    static void start() {
        if (!instance_ && qApp) instance_ = new popup_watch;
    }
    static bool escape_was_for_a_popup() { return instance_ && instance_->popup_; }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const auto type = e->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (!k->matches(QKeySequence::Cancel)) return false;
        if (type == QEvent::KeyRelease) {
            if (!k->isAutoRepeat()) pressed_ = false;
            return false;
        }
        const bool popup = QApplication::activePopupWidget() != nullptr;
        if (pressed_ && k->timestamp() == stamp_)
            popup_ = popup_ || popup;
        else
            popup_ = popup;
        pressed_ = true;
        stamp_ = k->timestamp();
        return false;
    }

private:
    popup_watch() : QObject(qApp) { qApp->installEventFilter(this); }
    static inline QPointer<popup_watch> instance_;
    bool pressed_ = false;
    quint64 stamp_ = 0;
    bool popup_ = false;
};

// The Cancel of one area; a child of the area, so it goes with it. The
// area's Escape shortcut lives only while the area is shown; all of them
// hand the key to escape_in, which picks the area that takes it.
class escape_entry : public QObject {
public:
    escape_entry(QWidget* area, std::function<bool()> can, std::function<void()> run)
        : QObject(area), area_(area), can_(std::move(can)), run_(std::move(run)) {
        popup_watch::start();
        auto* key = new QShortcut(QKeySequence::Cancel, area);
        key->setContext(Qt::WindowShortcut);
        // Two areas of one window shown at once make the key ambiguous to Qt;
        // the choice is made here either way.
        auto pick = [area] { escape_in(area->window()); };
        connect(key, &QShortcut::activated, this, pick);
        connect(key, &QShortcut::activatedAmbiguously, this, pick);
    }

    void set(std::function<bool()> can, std::function<void()> run) {
        can_ = std::move(can);
        run_ = std::move(run);
    }
    QWidget* area() const { return area_; }
    bool can() const { return can_ && can_(); }
    void run() const { run_(); }

private:
    QWidget* area_;
    std::function<bool()> can_;
    std::function<void()> run_;
};

// Whether area a stands above area b: inside it, or a later sibling.
bool above(const QWidget* a, const QWidget* b) {
    if (b->isAncestorOf(a)) return true;
    const QWidget* parent = a->parentWidget();
    if (!parent || parent != b->parentWidget()) return false;
    const QObjectList& order = parent->children();
    return order.indexOf(const_cast<QWidget*>(a)) > order.indexOf(const_cast<QWidget*>(b));
}

// The objects of a type among the children of `root` (these types carry no
// meta-object of their own, so findChildren cannot tell them apart).
template <class T>
std::vector<T*> children_of(const QObject* root, Qt::FindChildOptions options) {
    std::vector<T*> found;
    for (QObject* o : root->findChildren<QObject*>(QString(), options))
        if (auto* t = dynamic_cast<T*>(o)) found.push_back(t);
    return found;
}

void escape_in(QWidget* window) {
    if (popup_watch::escape_was_for_a_popup()) return;
    std::vector<escape_entry*> frames;
    escape_entry* whole = nullptr;
    for (escape_entry* e : children_of<escape_entry>(window, Qt::FindChildrenRecursively)) {
        QWidget* area = e->area();
        if (area->window() != window || !area->isVisible()) continue;
        if (area == window)
            whole = e;
        else
            frames.push_back(e);
    }
    const QWidget* focus = QApplication::focusWidget();
    escape_entry* holder = nullptr;
    for (escape_entry* e : frames)
        if (focus && (e->area() == focus || e->area()->isAncestorOf(focus)) &&
            (!holder || holder->area()->isAncestorOf(e->area())))
            holder = e;
    if (holder) {
        if (holder->can()) holder->run();
        return;
    }
    escape_entry* top = nullptr;
    for (escape_entry* e : frames)
        if (e->can() && (!top || above(e->area(), top->area()))) top = e;
    if (top)
        top->run();
    else if (whole && whole->can())
        whole->run();
}

// The control a frame or window opens with the focus on: the first shown and
// enabled entry of the area in tab order (a text box, a list, a check box,
// a scroll bar: anything but a push button, so that a stray key presses no
// OK or Cancel); null when it has none.
QWidget* first_entry(QWidget* area) {
    for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (!area->isAncestorOf(w) || qobject_cast<QPushButton*>(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) return w;
    }
    return nullptr;
}

// An area that opens takes the focus: once the command that opened it has
// returned (it may set the focus itself, or enable the controls it offers
// first), the focus goes to the area's first entry unless it already lies on
// an entry of the area that is shown and enabled. A push button does not
// keep it: it is where Qt puts the focus of a window that opens without one,
// or hands it on to from a control the command disabled.
class focus_on_open : public QObject {
public:
    explicit focus_on_open(QWidget* area) : QObject(area), area_(area) { area->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == area_ && e->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, [this] { take_focus(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void take_focus() {
        if (!area_->isVisible()) return;
        const QWidget* f = area_->window()->focusWidget();
        if (f && f != area_ && area_->isAncestorOf(f) && f->isVisible() && f->isEnabled() &&
            !qobject_cast<const QPushButton*>(f))
            return;
        // As a key moves it: the entry shows that it has the focus.
        if (QWidget* entry = first_entry(area_)) entry->setFocus(Qt::ShortcutFocusReason);
    }

    QWidget* area_;
};

// Enter on a focused push button clicks it. Qt does that by itself only for
// buttons of a dialog, and there only through the dialog's default button.
class enter_clicks : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !is_enter(static_cast<QKeyEvent*>(e))) return false;
        auto* b = qobject_cast<QAbstractButton*>(watched);
        if (!b) return false;
        // A held key presses the button once.
        if (held_keys::fresh(static_cast<QKeyEvent*>(e)) && b->isEnabled()) b->click();
        return true;
    }
};

// Enter or Space on a control drawn as a button clicks it.
class key_clicks : public QObject {
public:
    key_clicks(QWidget* control, std::function<void()> click) : QObject(control), click_(std::move(click)) {
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* control = static_cast<QWidget*>(watched);
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            control->update();
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool space = k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier;
            if (!space && !is_enter(k)) break;
            if (held_keys::fresh(k) && control->isEnabled() && click_) click_();
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> click_;
};

}  // namespace

void frame_keys(QWidget* area, QAbstractButton* cancel) {
    if (!area) return;
    if (cancel) {
        QPointer<QAbstractButton> button(cancel);
        frame_keys(
            area, [button] { return button && button->isVisible() && button->isEnabled(); },
            [button] {
                if (button) button->click();
            });
    } else {
        frame_keys(area, nullptr, nullptr);
    }
}

void frame_keys(QWidget* area, std::function<bool()> can, std::function<void()> run) {
    if (!area) return;
    watch_keys();
    const auto entries = children_of<escape_entry>(area, Qt::FindDirectChildrenOnly);
    if (!entries.empty())
        entries.front()->set(std::move(can), std::move(run));
    else
        new escape_entry(area, std::move(can), std::move(run));
    if (!children_of<enter_clicks>(area, Qt::FindDirectChildrenOnly).empty()) return;
    new focus_on_open(area);
    auto* enter = new enter_clicks(area);
    for (QPushButton* b : area->findChildren<QPushButton*>()) b->installEventFilter(enter);
}

void click_by_keys(QWidget* control, std::function<void()> click) {
    watch_keys();
    if (control) new key_clicks(control, std::move(click));
}

void watch_keys() {
    // The filter installed last sees an event first: the held keys are told
    // of every press and release before a key for a hidden control is
    // dropped.
    shown_keys::start();
    held_keys::start();
}

void paint_focus_mark(QWidget* control, QPainter& p) {
    if (!control->hasFocus()) return;
    // A line of the selection colour along the edge, plain on any picture
    // and clear of a text that fills the control.
    p.save();
    p.setPen(QPen(control->palette().color(QPalette::Active, QPalette::Highlight), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(control->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.restore();
}

void no_min_max_buttons(QWidget* window) {
    Qt::WindowFlags f = window->windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint);
    if (!(f & Qt::FramelessWindowHint))
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (f != window->windowFlags()) window->setWindowFlags(f);
}

namespace {
// The style of a menu bar that Alt selects.
class alt_selects_bar : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};
}  // namespace

void menu_bar_keys(QMenuBar* bar) {
    if (!bar) return;
    // Based on the application's style, whatever it is; the bar owns it.
    auto* style = new alt_selects_bar;
    style->setParent(bar);
    bar->setStyle(style);
    QWidget* window = bar->window();
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        // Qt offers no call that puts a menu bar in the mode in which the
        // keys walk it; the bar takes that mode when Alt is pressed and
        // released alone in its window, so F10 hands it that pair.
        QWidget* window = bar->window();
        // A key event carries the modifiers as they were before it: Alt
        // itself is not yet down when it is pressed.
        QKeyEvent alt_down(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &alt_down);
        QKeyEvent alt_up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &alt_up);
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                if (a->menu()) bar->setActiveAction(a);
                return;
            }
    });
}

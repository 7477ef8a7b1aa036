#include "platform/form_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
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
    held_keys::start();
    const auto entries = children_of<escape_entry>(area, Qt::FindDirectChildrenOnly);
    if (!entries.empty())
        entries.front()->set(std::move(can), std::move(run));
    else
        new escape_entry(area, std::move(can), std::move(run));
    if (!children_of<enter_clicks>(area, Qt::FindDirectChildrenOnly).empty()) return;
    auto* enter = new enter_clicks(area);
    for (QPushButton* b : area->findChildren<QPushButton*>()) b->installEventFilter(enter);
}

void click_by_keys(QWidget* control, std::function<void()> click) {
    held_keys::start();
    if (control) new key_clicks(control, std::move(click));
}

void watch_held_keys() { held_keys::start(); }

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

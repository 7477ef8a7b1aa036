#include "platform/keys/hiding_focus.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QPointer>
#include <QWidget>

#include "platform/keys/focus_places.h"

namespace {

bool on_screen(const QWidget* w) { return w->isVisible() && w->isEnabled(); }

// Where the focus of a control that was disabled goes: the first entry of
// the nearest frame or window around it that is on screen and has one, else
// the first control of its window that takes the focus, else the window's
// resting place.
void pass_on_from(QWidget* gone) {
    QWidget* window = gone->window();
    for (QWidget* a = gone->parentWidget(); a; a = a->parentWidget()) {
        if (!(a == window || qobject_cast<QGroupBox*>(a)) || !on_screen(a)) continue;
        if (QWidget* entry = first_entry(a)) {
            focus_by_key(entry);
            return;
        }
        if (a == window) break;
    }
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && window->isAncestorOf(w) && on_screen(w)) {
            focus_by_key(w);
            return;
        }
    QWidget* rest = resting_place(window);
    if (on_screen(rest)) rest->setFocus(Qt::OtherFocusReason);
}

class hiding_filter : public QObject {
public:
    hiding_filter() : QObject(qApp) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const auto type = e->type();
        if ((type != QEvent::Hide && type != QEvent::EnabledChange) || e->spontaneous()) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // A window that hides takes its controls with it.
        if (!w || w->isWindow() || !w->window()->isVisible()) return false;
        QWidget* window = w->window();
        if (type == QEvent::Hide) {
            if (!holds_focus(w)) return false;
            if (window->isActiveWindow())
                later(w, [](QWidget* hidden) {
                    // What Qt could not pass on stays on the hidden control.
                    if (!hidden->isVisible()) rest_focus(hidden);
                });
            else
                rest_focus(w);
            return false;
        }
        // Qt has just taken the focus off a control disabled with it or
        // inside a frame disabled with it, unless it could pass it on.
        if (!w->isEnabled() && !window->focusWidget())
            later(w, [](QWidget* gone) {
                QWidget* window = gone->window();
                if (!window->focusWidget() && window->isVisible() && window->isEnabled()) pass_on_from(gone);
            });
        return false;
    }

private:
    // Runs `check` on `w` once the command that hid or disabled it has
    // ended: it may place the focus itself, or open the controls it offers.
    void later(QWidget* w, void (*check)(QWidget*)) {
        QMetaObject::invokeMethod(
            this,
            [w = QPointer<QWidget>(w), check] {
                if (w) check(w);
            },
            Qt::QueuedConnection);
    }
};

}  // namespace

QObject* hiding_focus::make_filter() {
    static QPointer<hiding_filter> f;
    if (!f) f = new hiding_filter;
    return f;
}

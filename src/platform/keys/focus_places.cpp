#include "platform/keys/focus_places.h"

#include <QMainWindow>
#include <QPushButton>
#include <QWidget>

QWidget* resting_place(QWidget* window) {
    if (auto* main = qobject_cast<QMainWindow*>(window))
        if (QWidget* central = main->centralWidget()) return central;
    return window;
}

bool holds_focus(const QWidget* w) {
    const QWidget* f = w->window()->focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

void rest_focus(QWidget* w) {
    QWidget* window = w->window();
    QWidget* rest = resting_place(window);
    if (rest != w && !w->isAncestorOf(rest) && holds_focus(w) && rest->isVisible() && rest->isEnabled())
        rest->setFocus(Qt::OtherFocusReason);
}

QWidget* first_entry(QWidget* area) {
    for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (!area->isAncestorOf(w) || qobject_cast<QPushButton*>(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) return w;
    }
    return nullptr;
}

void focus_by_key(QWidget* control) {
    control->setFocus(Qt::ShortcutFocusReason);
    // Qt marks a window's keyboard focus only while the window is active; one
    // that is not gets the mark now, for when it is.
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

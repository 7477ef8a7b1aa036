#pragma once

// Drives a modal box from inside its own event loop: `on_next_modal` waits
// (through the event loop, not by time) until a modal widget is up and hands
// it to the callback, which inspects it and closes it.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

inline void on_next_modal(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, qApp, [act] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible())
            act(w);
        else
            on_next_modal(act);
    });
}

#pragma once
// A key held down, as the X window system delivers it: one press, then the
// keyboard's repeats, each a release and a press with one time stamp, marked
// as repeats when both go to one window. When the focus has moved to another
// window while the key is down, a pair can fall on two windows (the release
// on the one, the press on the other); Qt then leaves it unmarked.

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <functional>

class held_key {
public:
    explicit held_key(Qt::Key key) : key_(key) {}

    // The press that puts the key down, on `to`.
    void press(QWidget* to) {
        first_ = to;
        send(to, QEvent::KeyPress, stamp() += 1000, false);
    }
    // The keyboard's repeats on `to`; when `to` is not where the key was
    // pressed, one pair of them falls on both.
    void repeat(QWidget* to) {
        for (int i = 0; i < 3; ++i) pair(to);
        if (first_ && first_ != to) {
            stamp() += 40;
            send(first_, QEvent::KeyRelease, stamp(), false);
            send(to, QEvent::KeyPress, stamp(), false);
            for (int i = 0; i < 3; ++i) pair(to);
        }
    }
    void release(QWidget* to) { send(to, QEvent::KeyRelease, stamp() += 40, false); }

private:
    void pair(QWidget* to) {
        stamp() += 40;
        send(to, QEvent::KeyRelease, stamp(), true);
        send(to, QEvent::KeyPress, stamp(), true);
    }
    void send(QWidget* to, QEvent::Type type, quint64 at, bool repeat) {
        if (!to) return;
        const QString text = key_ == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        QKeyEvent e(type, key_, key_ == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier, text, repeat);
        e.setTimestamp(at);
        QApplication::sendEvent(to, &e);
    }
    // The window system's clock, in milliseconds, for every key of the program.
    static quint64& stamp() {
        static quint64 now = 1000000;
        return now;
    }

    Qt::Key key_;
    QPointer<QWidget> first_;
};

// `key` pressed on `first`; then `come_up` runs (a box or frame comes up and
// takes the focus) and the key is held on `held_on` (the focus then, when
// null) and released there.
inline void hold_key(QWidget* first, Qt::Key key, const std::function<void()>& come_up = nullptr,
                     QWidget* held_on = nullptr) {
    held_key k(key);
    k.press(first);
    if (come_up) come_up();
    QWidget* on = held_on ? held_on : QApplication::focusWidget();
    k.repeat(on);
    k.release(on);
}

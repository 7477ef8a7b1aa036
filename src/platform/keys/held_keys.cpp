#include "platform/keys/held_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

namespace {

// A held key comes as one press and then, from the keyboard's repeat, pairs
// of a release and a press with one time stamp. Qt marks such a pair a
// repeat when both go to one window; when the focus has just moved to
// another window (a box that the first press opened) the pair can fall on
// two windows and come unmarked. Either way the press is no fresh press: the
// key has been down since before it. Such a press of Enter, Return or Space
// never reaches a button or a dialog (whose Enter presses its default
// button), nor leaves one pressed to be clicked by the key's release.
class held_filter : public QObject {
public:
    held_filter() : QObject(qApp) {}

    bool fresh(const QKeyEvent* k) {
        if (k->isAutoRepeat()) return false;
        if (k->timestamp() == 0) return true;
        const key_state* st = state_of(k->key());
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

    key_state* state_of(int key) {
        switch (key) {
        case Qt::Key_Return: return &keys_[0];
        case Qt::Key_Enter: return &keys_[1];
        case Qt::Key_Space: return &keys_[2];
        default: return nullptr;
        }
    }

    key_state keys_[3];
};

QPointer<held_filter>& instance() {
    static QPointer<held_filter> f;
    return f;
}

}  // namespace

QObject* held_keys::make_filter() {
    if (!instance()) instance() = new held_filter;
    return instance();
}

bool held_keys::fresh(const QKeyEvent* k) {
    if (k->isAutoRepeat()) return false;
    return !instance() || instance()->fresh(k);
}

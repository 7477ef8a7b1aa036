/*
 * Keeps a control's focus and text selection through the menu bar taking the keys, with one
 * application-wide filter on focus events. A control losing the focus to the bar is noted, with
 * its text box's text, caret and selection, at most one note per window. When the bar loses the
 * focus because its window went inactive, give_back moves the window's focus to the noted control.
 * The next focus arriving in that window ends the note.
 */
#include "platform/keys/bar_focus.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <vector>

#include "platform/keys/control_focus.h"
#include "platform/keys/focus_places.h"

namespace {

// The text box of a control, if it has one.
QLineEdit* text_of(QWidget* w) {
    if (auto* box = qobject_cast<QLineEdit*>(w)) return box;
    if (auto* list = qobject_cast<QComboBox*>(w)) return list->lineEdit();
    return nullptr;
}

class bar_filter : public QObject {
public:
    bar_filter() : QObject(qApp) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const auto type = e->type();
        if (type != QEvent::FocusIn && type != QEvent::FocusOut) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->window()) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        QWidget* window = w->window();
        auto* bar = qobject_cast<QMenuBar*>(w);
        if (type == QEvent::FocusOut) {
            // Only the menu-bar reason marks a hand-over to the bar; the bar itself losing the
            // focus to window deactivation starts give_back.
            if (!bar && reason == Qt::MenuBarFocusReason) note(w);
            else if (bar && reason == Qt::ActiveWindowFocusReason) give_back(window);
            return false;
        }
        if (bar) return false;
        // The focus comes to a control of the window: the one the bar took
        // the keys from, coming back, gets its selection again.
        for (auto it = held_.begin(); it != held_.end();) {
            // Any focus arriving in the window ends its note, and notes whose control was
            // destroyed go too. Only the noted control itself, returning for a kept reason, gets
            // its selection back.
            if (!it->control || it->control->window() == window) {
                if (it->control == w && control_focus::kept(reason)) restore(*it);
                it = held_.erase(it);
            } else {
                ++it;
            }
        }
        return false;
    }

private:
    struct held {
        QPointer<QWidget> control;
        QPointer<QLineEdit> box;  // its text box, whose selection Qt clears
        QString text;
        int anchor = 0, cursor = 0;
    };

    void note(QWidget* control) {
        QWidget* window = control->window();
        std::erase_if(held_, [window](const held& h) { return !h.control || h.control->window() == window; });
        held h{control, text_of(control), {}, 0, 0};
        if (h.box) {
            h.text = h.box->text();
            h.cursor = h.box->cursorPosition();
            h.anchor = h.cursor;
            if (h.box->hasSelectedText()) {
                const int start = h.box->selectionStart();
                // Qt gives the selection's start but not its anchor: with the caret at the start,
                // the anchor is the other end. For example, "abcdef" selected from 5 back to 2
                // gives cursor 2 and anchor 5.
                h.anchor = h.cursor == start ? start + h.box->selectedText().size() : start;
            }
        }
        held_.push_back(std::move(h));
    }

    static void restore(const held& h) {
        if (!h.box || h.box->text() != h.text || h.anchor == h.cursor) return;
        // A negative length selects backwards and leaves the caret where it was: anchor 5 and
        // cursor 2 give setSelection(5, -3).
        h.box->setSelection(h.anchor, h.cursor - h.anchor);
    }

    // The window has lost the focus while its bar held the keys.
    void give_back(QWidget* window) {
        // The window is active again, so its focus has already come back.
        if (window->isActiveWindow()) return;
        QWidget* to = nullptr;
        for (const held& h : held_)
            if (h.control && h.control->window() == window) to = h.control;
        if (!to || !to->isVisible() || !to->isEnabled()) to = resting_place(window);
        if (to->isVisible() && to->isEnabled()) to->setFocus(Qt::MenuBarFocusReason);
    }

    std::vector<held> held_;
};

}  // namespace

QObject* bar_focus::make_filter() {
    static QPointer<bar_filter> f;
    // One filter for the program, made again only if it was destroyed.
    if (!f) f = new bar_filter;
    return f;
}

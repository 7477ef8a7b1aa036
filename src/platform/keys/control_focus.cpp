#include "platform/keys/control_focus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenuBar>
#include <QWidget>

namespace {

class focus_watch : public QObject {
public:
    focus_watch(QWidget* control, std::function<void()> got, std::function<void()> lost)
        : QObject(control), control_(control), got_(std::move(got)), lost_(std::move(lost)) {
        control->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { moved_to(now); });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            // Back from the menu bar, a popup or another window: no arrival.
            if (holds_) return false;
            holds_ = true;
            if (got_) got_();
        } else if (e->type() == QEvent::FocusOut) {
            if (!holds_ || control_focus::kept(static_cast<QFocusEvent*>(e)->reason())) return false;
            left();
        }
        return false;
    }

private:
    // The focus has moved to `now`: when that is another control of the
    // window, the control that kept the focus through the menu bar (or
    // through another window, while the program placed the focus elsewhere)
    // has lost it.
    void moved_to(QWidget* now) {
        if (!holds_ || !now || now == control_ || control_->isAncestorOf(now)) return;
        if (now->window() != control_->window() || qobject_cast<QMenuBar*>(now)) return;
        left();
    }
    void left() {
        holds_ = false;
        if (lost_) lost_();
    }

    QWidget* control_;
    std::function<void()> got_;
    std::function<void()> lost_;
    bool holds_ = false;  // the control has the window's focus, or keeps it
};

}  // namespace

bool control_focus::kept(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

void control_focus::watch(QWidget* control, std::function<void()> got, std::function<void()> lost) {
    if (control) new focus_watch(control, std::move(got), std::move(lost));
}

/*
 * Makes Enter click a focused push button, and Enter or Space click a control the program draws as
 * a button, through event filters on the controls. Both filters consume the key press whether or
 * not it clicks. So a press that held_keys does not count as fresh, or one on a disabled control,
 * does nothing at all.
 */
#include "platform/keys/enter_clicks.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include "platform/keys/held_keys.h"

namespace {

bool is_enter(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Qt clicks a button by Enter only in a dialog, and there only through the
// dialog's default button.
class button_enter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !is_enter(static_cast<QKeyEvent*>(e))) return false;
        auto* b = qobject_cast<QAbstractButton*>(watched);
        if (!b) return false;
        if (held_keys::fresh(static_cast<QKeyEvent*>(e)) && b->isEnabled()) b->click();
        return true;
    }
};

class drawn_button_keys : public QObject {
public:
    drawn_button_keys(QWidget* control, std::function<void()> click) : QObject(control), click_(std::move(click)) {
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* control = static_cast<QWidget*>(watched);
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Repainted so that the control's own focus drawing follows the focus.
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

void enter_clicks::watch(QWidget* area) {
    if (!area) return;
    // A filter already among the area's children means the area is watched; buttons added after
    // the first call are not picked up.
    for (QObject* o : area->children())
        if (dynamic_cast<button_enter*>(o)) return;
    auto* enter = new button_enter(area);
    // findChildren searches recursively, so the buttons of nested frames share this one filter.
    for (QPushButton* b : area->findChildren<QPushButton*>()) b->installEventFilter(enter);
}

void enter_clicks::watch_drawn(QWidget* control, std::function<void()> click) {
    if (control) new drawn_button_keys(control, std::move(click));
}

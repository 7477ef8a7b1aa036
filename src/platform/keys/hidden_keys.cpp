#include "platform/keys/hidden_keys.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "platform/keys/focus_places.h"

namespace {

class hidden_filter : public QObject {
public:
    hidden_filter() : QObject(qApp) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const auto type = e->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        // A window that is not on screen gets no key from a person; one sent
        // to it by the program itself is its own business.
        if (!w->window()->isVisible() || (w->isVisible() && w->isEnabled())) return false;
        rest_focus(w);
        // Not taken as the control's own key: a shortcut of the window runs.
        if (type == QEvent::ShortcutOverride) e->ignore();
        return true;
    }
};

}  // namespace

QObject* hidden_keys::make_filter() {
    static QPointer<hidden_filter> f;
    if (!f) f = new hidden_filter;
    return f;
}

#include "platform/keys/focus_marks.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

// Qt's styles draw the focus mark only in a window where the focus was moved
// by a key; the window is told so at every focus.
class mark_filter : public QObject {
public:
    mark_filter() : QObject(qApp) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::FocusIn) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        QWidget* window = w->window();
        if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            w->update();
        }
        return false;
    }
};

}  // namespace

QObject* focus_marks::make_filter() {
    static QPointer<mark_filter> f;
    if (!f) f = new mark_filter;
    return f;
}

void focus_marks::paint(QWidget* control, QPainter& p) {
    if (!control->hasFocus()) return;
    // A line of the selection colour along the edge, plain on any picture
    // and clear of a text that fills the control.
    p.save();
    p.setPen(QPen(control->palette().color(QPalette::Active, QPalette::Highlight), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(control->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.restore();
}

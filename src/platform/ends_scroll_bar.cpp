#include "platform/ends_scroll_bar.h"

#include <QKeyEvent>
#include <QPainter>

#include "platform/form_keys.h"

ends_scroll_bar::ends_scroll_bar(Qt::Orientation o, int top_end, int bottom_end, int small_step, int large_step,
                                 QWidget* parent)
    : QScrollBar(o, parent), top_end_(top_end), bottom_end_(bottom_end) {
    setSingleStep(small_step);
    setPageStep(large_step);
    set_ends(top_end, bottom_end);
    // A reversed bar keeps the negated value, so the top arrow (which lowers
    // the bar's own value) raises the position.
    connect(this, &QScrollBar::valueChanged, this, [this](int v) { emit position_changed(reversed() ? -v : v); });
}

int ends_scroll_bar::position() const { return reversed() ? -value() : value(); }

void ends_scroll_bar::set_position(int p) { setValue(reversed() ? -p : p); }

void ends_scroll_bar::set_ends(int top_end, int bottom_end) {
    const int p = position();
    top_end_ = top_end;
    bottom_end_ = bottom_end;
    const QSignalBlocker quiet(this);
    if (reversed())
        setRange(-top_end, -bottom_end);
    else
        setRange(top_end, bottom_end);
    set_position(p);
}

void ends_scroll_bar::keyPressEvent(QKeyEvent* e) {
    // The bar's own value runs from the top (left) end, where its first
    // arrow points, to the bottom (right) end; Qt's scroll bars take some of
    // these keys the other way round.
    SliderAction action = SliderNoAction;
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: action = SliderSingleStepSub; break;
        case Qt::Key_Right:
        case Qt::Key_Down: action = SliderSingleStepAdd; break;
        case Qt::Key_PageUp: action = SliderPageStepSub; break;
        case Qt::Key_PageDown: action = SliderPageStepAdd; break;
        case Qt::Key_Home: action = SliderToMinimum; break;
        case Qt::Key_End: action = SliderToMaximum; break;
        default: break;
        }
    }
    if (action == SliderNoAction) {
        QScrollBar::keyPressEvent(e);
        return;
    }
    triggerAction(action);
    e->accept();
}

void ends_scroll_bar::paintEvent(QPaintEvent* e) {
    QScrollBar::paintEvent(e);
    QPainter p(this);
    paint_focus_mark(this, p);
}

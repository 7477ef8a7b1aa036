/*
 * Measures the window manager's frame as the gap between a widget's frame geometry and its inner
 * geometry. It then shrinks and moves a window so that frame and contents lie within its screen's
 * available area, which leaves out taskbars.
 */
#include "platform/window_frame.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
QMargins frame_of(const QWidget* w) {
    const QRect in = w->geometry(), out = w->frameGeometry();
    return {in.left() - out.left(), in.top() - out.top(), out.right() - in.right(), out.bottom() - in.bottom()};
}
}  // namespace

QMargins window_frame(const QWidget* w, const QWidget* like) {
    const QMargins own = frame_of(w);
    // A window the manager has not framed yet shows zero margins, so the frame of the window that
    // `like` belongs to is used in its place.
    if (!own.isNull() || !like) return own;
    return frame_of(like->window());
}

void keep_on_screen(QWidget* w, const QWidget* near, bool first) {
    const QScreen* s = near ? near->screen() : w->screen();
    if (!s) return;
    const QRect room = s->availableGeometry();
    const QMargins frame = window_frame(w, near);
    w->resize(w->size().boundedTo(room.marginsRemoved(frame).size()));
    // Positions of a window are those of its frame.
    const QSize outer = w->size().grownBy(frame);
    QPoint at = w->pos();
    if (first && near) {
        const QRect over = near->window()->frameGeometry();
        at = over.center() - QPoint(outer.width() / 2, outer.height() / 2);
    }
    // room.right() + 1 is the first pixel past the area; the max keeps the clamp's upper bound
    // from falling below room.left(), which std::clamp requires.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
    w->move(at);
}

#include "platform/pointer.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace {
bool busy_on = false;
}

namespace pointer {

void set_busy(bool on) {
    if (on == busy_on) return;
    busy_on = on;
    if (!qGuiApp) return;
    if (on)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    // An X server that draws the pointer itself does not tell a compositing
    // window manager what a window drew just before the window's pointer
    // changed, so the screen keeps the old picture there (the last columns of
    // a table, the end of a trajectory). The windows are drawn once more after
    // the switch; what is drawn after a switch reaches the screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->update();
}

bool is_busy() { return busy_on; }

}  // namespace pointer

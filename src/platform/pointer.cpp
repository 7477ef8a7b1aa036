#include "platform/pointer.h"

#include <QCursor>
#include <QGuiApplication>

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
}

bool is_busy() { return busy_on; }

}  // namespace pointer

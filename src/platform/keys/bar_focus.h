#pragma once
// The menu bar holds the keys for the control it took them from: when Alt,
// F10 or a menu closed by Escape give the keys to the bar, the control that
// had the focus keeps it (control_focus.h) and gets it back as it was, its
// selection and caret included, when the bar lets go of the keys (Escape, a
// command chosen). When the window loses the focus while the bar holds the
// keys (F1 opens the help, a command of the bar opens a window, a
// minimize), the window's focus goes back to that control at once, so that
// it has the focus again when the window is active again, and the keys reach
// it.

class QObject;

namespace bar_focus {
// The application-wide filter that follows the bars taking the keys.
QObject* make_filter();
}  // namespace bar_focus

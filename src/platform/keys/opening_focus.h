#pragma once
// The focus at opening: a frame or window that the program opens takes the
// focus once the command that opened it has returned (it may set the focus
// itself, or enable the controls it offers first). The focus goes to the
// area's chosen control when it has one (a frame that reads as a message:
// its OK), else to its first entry, unless it already lies on an entry of
// the area that is shown and enabled. A push button does not keep it: it is
// where Qt puts the focus of a window that opens without one, or hands it on
// to from a control the command disabled. The control that takes it shows
// that it has the focus.
// A show by the window manager (the restore of a minimized window) is no
// opening: the focus stays where the user left it.

class QWidget;

namespace opening_focus {
// Follows the openings of `area` (once per area).
void watch(QWidget* area);
// The area opens with the focus on `control` (a control inside it).
void choose(QWidget* area, QWidget* control);
}  // namespace opening_focus

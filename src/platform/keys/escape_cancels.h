#pragma once
// Escape is the Cancel of what is open in a window:
//  - Escape in the area's window runs the area's Cancel while the area is
//    shown and its Cancel can run (a button that is shown and enabled). It
//    is a click like any other: one the program ignores (during a run, say)
//    is ignored the same way.
//  - With several areas of one window shown, the innermost area holding the
//    focus takes Escape (one without a Cancel then does nothing); with the
//    focus in none of them, the frame on top that can cancel; else the
//    window itself.
//  - A list's open popup and a menu take their own Escape first.

#include <functional>

class QObject;
class QWidget;

namespace escape_cancels {
// Sets the Cancel of `area` (again, for an area that has one).
void set(QWidget* area, std::function<bool()> can, std::function<void()> run);
// The application-wide filter that notes whether a popup took an Escape.
QObject* make_popup_filter();
}  // namespace escape_cancels

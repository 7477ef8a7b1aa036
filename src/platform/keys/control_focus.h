#pragma once
// The focus of a control as the forms have it. A control gets the focus (its
// GotFocus) when the focus comes to it from another control of its window
// (Tab, Backtab, a click, the program placing it), or when it is the first
// of its window to have it; it loses the focus (its LostFocus) when the
// focus goes on from it to another control of its window, at once or by way
// of the window's menu bar (Alt, then a click on another control).
// The focus only going away for a while and coming back to the same control
// is neither: the menu bar taking the keys (Alt, F10, a menu closed by
// Escape), a popup (a list's open list, a menu opened by a click), another
// window over it (the help, a message box, another program), a minimize and
// restore. The control keeps its text, selection and caret through them.

#include <Qt>
#include <functional>

class QWidget;

namespace control_focus {
// Whether a control losing the focus for `reason` keeps it: the focus has
// gone to the menu bar, a popup or another window, and comes back to it.
bool kept(Qt::FocusReason reason);
// Runs `got` at the control's GotFocus and `lost` at its LostFocus (either
// may be empty). `lost` runs as Qt tells the control that it lost the focus,
// or, when the focus went on by way of the menu bar, once Qt has moved it.
void watch(QWidget* control, std::function<void()> got, std::function<void()> lost);
}  // namespace control_focus

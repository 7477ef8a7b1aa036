#pragma once
// Enter moving on: Enter (Return or the keypad's Enter) on a focused push
// button of a frame or window clicks it, once per press, as a dialog's
// default button is clicked; Enter or Space on a control drawn as a button
// (a label, a picture) clicks it. A held key clicks nothing it was not
// pressed on (held_keys).

#include <functional>

class QWidget;

namespace enter_clicks {
// For the push buttons of `area` (once per area).
void watch(QWidget* area);
// For a control drawn by the program that answers as a button: Tab reaches
// it, Enter or Space clicks it.
void watch_drawn(QWidget* control, std::function<void()> click);
}  // namespace enter_clicks

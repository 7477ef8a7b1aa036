#pragma once
// Where the focus of a window may go when the control holding it goes away,
// shared by the focus rules of the forms.

class QWidget;

// Where the focus rests in a window: the main window's surface, which does
// nothing with a key, or else the window itself.
QWidget* resting_place(QWidget* window);

// Whether the window's focus (the control that has it, or that gets it when
// the window is active again) lies in `w`.
bool holds_focus(const QWidget* w);

// Gives the focus of w's window to its resting place when it lies in w.
void rest_focus(QWidget* w);

// The first entry of `area` in tab order: a control that is shown, enabled
// and taken by Tab, and no push button, so that a stray key presses no OK or
// Cancel. Null when the area has none.
QWidget* first_entry(QWidget* area);

// Gives `control` the focus as a key would move it: a text box then selects
// its text, and the window marks the control that has the focus.
void focus_by_key(QWidget* control);

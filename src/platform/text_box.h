#pragma once
// Text boxes of the windows: what a failed check leaves in its box.

class QLineEdit;

// Selects the whole text of the box and gives it the focus, so that what is
// typed next replaces the refused value. A check that runs while the focus is
// leaving the box (Tab, a click elsewhere) is followed by the box's own
// handling of that leave, which clears the selection; the selection is made
// again once that focus change has ended.
void select_for_retyping(QLineEdit* box);

// Keeps the box's text on one line however it arrives (typed, pasted or set
// by the program): line breaks and other control characters become blanks,
// bidirectional format characters are left out (one_line), so every check and
// store sees the text the box shows, in the order it shows it.
void keep_one_line(QLineEdit* box);

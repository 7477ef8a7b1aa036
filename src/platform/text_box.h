#pragma once
// Text boxes of the windows: what a failed check leaves in its box.

class QLineEdit;

// Selects the whole text of the box and gives it the focus, so that what is
// typed next replaces the refused value. A check that runs while the focus is
// leaving the box (Tab, a click elsewhere) is followed by the box's own
// handling of that leave, which clears the selection; the selection is made
// again once that focus change has ended.
void select_for_retyping(QLineEdit* box);

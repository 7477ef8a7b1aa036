#pragma once
// The focus of a control that hides or is disabled by the program goes to a
// control on screen, never nowhere and never to a hidden control:
//  - a control that hides with the focus in it, in a window that is not the
//    active one (a frame closed under a message box, by the No of a
//    question), hands the focus to its window's resting place at once. In
//    the active window Qt passes the focus on itself; what it leaves on a
//    hidden control goes to the resting place once the command has ended.
//  - a command that disables the control holding the focus, or a frame
//    around it, leaves the focus on a shown and enabled entry of the nearest
//    frame or window around that control that has one (Qt would leave it
//    nowhere), unless the command has placed it itself.
// Hiding and showing by the window manager (a minimize, a restore, another
// desktop) comes as spontaneous events: it leaves the focus, the selection
// and the caret as they were.

class QObject;

namespace hiding_focus {
// The application-wide filter that follows controls that hide or are
// disabled.
QObject* make_filter();
}  // namespace hiding_focus

#pragma once
// Keys and focus of the frames and windows of the forms, as every dialog
// takes them. Each rule is a small unit of platform/keys; this is where the
// forms layer asks for them.
//
// frame_keys(area, cancel), for a frame of a window or for a whole window,
// called once where the frame is built, after its buttons:
//  - Escape in the area's window clicks `cancel` while the area is shown and
//    the button is shown and enabled (keys/escape_cancels.h).
//  - Enter (Return or the keypad's Enter) on a focused push button of the
//    area clicks it, once per press; text boxes keep their own Enter
//    (keys/enter_clicks.h).
//  - The area opens with the focus on its first entry, or on the control
//    open_with_focus_on chose (keys/opening_focus.h).
//  - The rules for every window hold too (watch_keys).

#include <QPainter>
#include <functional>

class QAbstractButton;
class QMenuBar;
class QWidget;

void frame_keys(QWidget* area, QAbstractButton* cancel = nullptr);
// The same for a Cancel that is no push button: `can` tells whether it can
// run now, `run` runs it.
void frame_keys(QWidget* area, std::function<bool()> can, std::function<void()> run);

// The area (given frame_keys) opens with the focus on `control` instead of
// its first entry: a frame that reads as a message, on its OK.
void open_with_focus_on(QWidget* area, QWidget* control);

// A control drawn by the program that answers as a button (a label, a
// picture): Tab reaches it and Enter or Space clicks it. Its paint event
// ends with paint_focus_mark, which marks it while it has the focus.
void click_by_keys(QWidget* control, std::function<void()> click);
void paint_focus_mark(QWidget* control, QPainter& p);

// From now on, in every window: held keys press no button
// (keys/held_keys.h), a key reaches only a control that is shown and enabled
// (keys/hidden_keys.h), the focus of a control that hides or is disabled
// goes to one on screen (keys/hiding_focus.h), every control that has the
// focus shows it (keys/focus_marks.h), and the menu bar taking the keys
// leaves the focus with the control it took them from, which gets it back
// as it was, also after a window opened meanwhile has closed
// (keys/bar_focus.h). The forms layer calls it where it makes its boxes,
// frames and menu bars.
void watch_keys();

// A window that asks for a title and a close button only, through its window
// flags (which reach the window manager as its Motif hints); its type stays
// what it is. A window manager may still add buttons of its own. Call it
// before the window is shown.
void no_min_max_buttons(QWidget* window);

// The window's menu bar works from the keyboard as a desktop menu bar does,
// with no access key (keys/menu_bar_keys.h). Call it once, after the menus
// are built.
void menu_bar_keys(QMenuBar* bar);

// A control's GotFocus and LostFocus (keys/control_focus.h): `got` runs when
// the focus comes to it from another control of its window (Tab, Backtab, a
// click, the program placing it) or first comes to it; `lost` when the focus
// goes on from it to another control of its window, at once or by way of
// the menu bar. The menu bar taking the keys, a popup, another window over
// it and a minimize and restore are neither. Either may be empty.
void on_focus(QWidget* control, std::function<void()> got, std::function<void()> lost);
// Whether a control that loses the focus for `reason` keeps it (the menu
// bar, a popup or another window has it for a while).
bool focus_kept(Qt::FocusReason reason);

#pragma once
// Keys of the frames and windows of the forms, as every dialog takes them:
// Escape is the Cancel of what is open, Enter on a focused button presses it.
//
// frame_keys(area, cancel), for a frame of a window or for a whole window,
// called once where the frame is built, after its buttons:
//  - Escape in the area's window clicks `cancel` while the area is shown and
//    the button is shown and enabled. It is a click like any other: one the
//    program ignores (during a run, say) is ignored the same way.
//  - With several areas of one window shown, the innermost area holding the
//    focus takes Escape (one without a Cancel then does nothing); with the
//    focus in none of them, the frame on top that can cancel; else the
//    window itself.
//  - Enter (Return or the keypad's Enter) on a focused push button of the
//    area clicks it, once per press. Text boxes keep their own Enter.
//  - A held key never presses a button, and a key reaches only what is
//    shown (watch_keys).
// A list's open popup and a menu take their own Escape first.

#include <QPainter>
#include <functional>

class QAbstractButton;
class QWidget;

void frame_keys(QWidget* area, QAbstractButton* cancel = nullptr);
// The same for a Cancel that is no push button: `can` tells whether it can
// run now, `run` runs it.
void frame_keys(QWidget* area, std::function<bool()> can, std::function<void()> run);

// A control drawn by the program that answers as a button (a label, a
// picture): Tab reaches it and Enter or Space clicks it. Its paint event
// ends with paint_focus_mark, which marks it while it has the focus.
void click_by_keys(QWidget* control, std::function<void()> click);

// From now on, in every window:
//  - a press of Enter, Return or Space that is no fresh press (a repeat of a
//    held key, or a press of a key that has been down since before it, as
//    one that a window or box came up under) never presses a button, of a
//    dialog, a message or input box or a frame, nor the default button of a
//    dialog; a fresh press does as always;
//  - a key reaches only a control that is shown and enabled: a control that
//    hides with the focus in it (a frame closed by its OK, its Cancel, or a
//    question answered No) gives the focus to its window's resting place
//    (the main window's surface, else the window), also while its window is
//    not the active one, and a key for a hidden or disabled control is
//    dropped.
// The forms layer calls it where it makes its boxes and frames.
void watch_keys();
void paint_focus_mark(QWidget* control, QPainter& p);

// A window that asks for a title and a close button only, through its window
// flags (which reach the window manager as its Motif hints); its type stays
// what it is. A window manager may still add buttons of its own. Call it
// before the window is shown.
void no_min_max_buttons(QWidget* window);

// The window's menu bar works from the keyboard as a desktop menu bar does,
// with no access key: F10 opens its first menu, and Alt pressed and
// released alone selects the bar, whose menus the arrows, Enter and Escape
// then walk. Call it once, after the menus are built.
class QMenuBar;
void menu_bar_keys(QMenuBar* bar);

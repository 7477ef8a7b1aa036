#pragma once
// The frame the window manager puts round a window (title bar and borders),
// and windows kept wholly on their screen with it.

#include <QMargins>

class QWidget;

// The frame round the window `w`: its own once the window manager has framed
// it, else the one `like` (a window already shown, or null) has.
QMargins window_frame(const QWidget* w, const QWidget* like);

// Makes the window `w` fit the screen that `near` (or `w`) is on, frame
// included, and puts it wholly on that screen: centred over `near` the first
// time (`first`), else as near as it can stay to where it is.
void keep_on_screen(QWidget* w, const QWidget* near, bool first);

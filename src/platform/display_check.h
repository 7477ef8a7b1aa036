#pragma once

// Whether the windows have a display to open, decided before the application
// object is made: Qt's own start ends the program by an abort, with a word
// about reinstalling it, when it finds none.

#include <string>

// One line for standard error that says there is no display to open, and how
// to run the program without one; "" when the windows have a display. The
// platform is the one Qt takes: the last "-platform" argument, else
// QT_QPA_PLATFORM, else the desktop's own (X11, or Wayland). Of a list of
// platforms ("wayland;xcb") the first that opens serves. X11 needs a display
// that answers (DISPLAY, or a "-display" argument), Wayland the socket of its
// display; any other platform (offscreen, minimal, vnc, ...) needs none.
std::string missing_display(int argc, char** argv);

#pragma once
// The Sight In command: opens the sight-in window beside the summary box, keeps
// the main window inert meanwhile and offers the sight-in range as the rifle's
// new zero afterwards.

#include <functional>

#include "mainwin/mainform.h"

class sightin;

class sight_in_cmd : public command_group {
public:
    explicit sight_in_cmd(mainform& m);

    void mnu_calc_target();
    void hide_cloud();
    void show_cloud();

    // Shows the window modally; tests replace it to script the window.
    std::function<void(sightin&)> run_window;
    // Lets the printing attach its commands to each new window.
    std::function<void(sightin&)> prepare_window;

private:
    mainform& m;
};

#pragma once
// The sound window, the Help menu, the Options > Sound switch and the about box.

#include <memory>

#include "mainwin/mainform.h"

class sound_player;
class help_viewer;
class sound_control;

class help_sound : public command_group {
public:
    explicit help_sound(mainform& m);
    ~help_sound() override;

    sound_player& mmform() { return *mmform_; }
    help_viewer& help();
    // Replaces the sound control (tests record the commands).
    void use_sound_control(std::unique_ptr<sound_control> control);

    void mnu_options_sound_on();
    void mnu_options_sound_off();
    void hlp_contents();
    void hlp_search();
    void hlp_about();
    // Opens the help searching by keyword: the Help menus of the other windows.
    void help_search_from_window();

private:
    mainform& m;
    std::unique_ptr<sound_player> mmform_;
    std::unique_ptr<help_viewer> help_;
};

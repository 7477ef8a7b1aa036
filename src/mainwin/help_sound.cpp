/*
 * Connects the Help menu, the Options > Sound pair and the about box to their handlers, and plays
 * the results area's sounds through the owned sound player unless the window has muted them. The
 * help viewer is made only on first use, so unload quits it only if something opened it. Sounds
 * load at the after_start_values load stage; F1 and What's This are set up at the done stage.
 */
#include "mainwin/help_sound.h"

#include <QAction>

#include "mainwin/about_box.h"
#include "mainwin/results_area.h"
#include "platform/help_viewer.h"
#include "platform/sound_player.h"

help_sound::help_sound(mainform& mf) : m(mf), mmform_(std::make_unique<sound_player>()) {
    // The results area's sounds, unless a redraw of the window has muted them.
    m.results()->on_sound([this](const QString& file) {
        if (!m.sounds_muted) mmform_->play_effect(file);
    });
    m.on_command("mnu_options_sound_on", [this] { mnu_options_sound_on(); });
    m.on_command("mnu_options_sound_off", [this] { mnu_options_sound_off(); });
    m.on_command("hlp_contents", [this] { hlp_contents(); });
    m.on_command("hlp_search", [this] { hlp_search(); });
    m.on_command("hlp_about", [this] { hlp_about(); });
    m.on_load([this](mainform::load_stage st) {
        // The sound window is loaded with the rest: its sounds are read now,
        // ready for the start page's shot.
        if (st == mainform::load_stage::after_start_values) mmform_->load_sounds();
        if (st != mainform::load_stage::done) return;
        // F1 and What's This through our help file.
        help().apply_whats_this(&m);
        help().enable_f1();
    });
    m.on_unload([this] {
        // Checks help_ directly rather than calling help(), so closing never creates a viewer.
        if (help_) help_->quit();
    });
}

help_sound::~help_sound() = default;

help_viewer& help_sound::help() {
    if (!help_) help_ = std::make_unique<help_viewer>(QStringLiteral("brevanta.hlp"));
    return *help_;
}

void help_sound::use_sound_control(std::unique_ptr<sound_control> control) {
    // The old player is destroyed; load_sounds is called only at the after_start_values stage, so
    // a player swapped in later has not had it called.
    mmform_ = std::make_unique<sound_player>(std::move(control));
}

void help_sound::mnu_options_sound_on() {
    // Returns only when the menu check and the setting already agree; otherwise it sets both items
    // and the setting, keeping the pair exclusive.
    if (m.action("mnu_options_sound_on")->isChecked() && m.s.settings.sound_on) return;
    m.action("mnu_options_sound_on")->setChecked(true);
    m.action("mnu_options_sound_off")->setChecked(false);
    m.s.settings.sound_on = true;
}

void help_sound::mnu_options_sound_off() {
    if (m.action("mnu_options_sound_off")->isChecked() && !m.s.settings.sound_on) return;
    m.action("mnu_options_sound_off")->setChecked(true);
    m.action("mnu_options_sound_on")->setChecked(false);
    m.s.settings.sound_on = false;
}

void help_sound::hlp_contents() { help().show_help(help_viewer::help_contents); }
void help_sound::hlp_search() { help().show_help(help_viewer::help_partial_key); }
void help_sound::help_search_from_window() { help().show_help(help_viewer::help_partial_key); }

void help_sound::hlp_about() {
    about_box box(m.s.limits.edition_label, &m);
    // Modal: returns when the box closes.
    box.exec();
}

REGISTER_COMMAND_GROUP(help_sound, 10);

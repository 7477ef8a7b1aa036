#pragma once
// The main window's layout: the Resize handler, with the combined layout in
// which a maximized window shows the graphic with the table below it; the
// small-screen check of the first activation; and the places the first
// activation gives the input frames, the wind cloud and the progress bar.

#include <QObject>
#include <memory>
#include <vector>

#include "mainwin/mainform.h"

class QGroupBox;

class window_layout : public command_group {
public:
    explicit window_layout(mainform& m);

    // The Resize handler: runs whenever the window's size or state changes.
    void Form_Resize();

    // Sets small_screen and shows the small-fonts warning when the screen is
    // less than 1500 twips taller than the window.
    void check_small_screen();

    // The places of the frames, the cloud and the progress bar (twips),
    // set once at the first activation.
    void place_frames();

    // The window's height in twips above which the screen has no room for the
    // combined layout.
    static constexpr int room_needed = 1500;

private:
    // lbl_clicks at the top right, the progress bar and its caption centred
    // over it near the right edge.
    void place_clicks_and_progress();
    // Redraws the graphic without its sounds, with lbl_MOA kept and centred.
    void redraw_graphic_silently();
    void redraw_table();
    // frm_active_cart keeps to the summary box's right edge, and the
    // Compensation frame and the settings sentences to the frame they stand
    // beside, whatever the widths.
    void follow_summary_box();
    void follow_active_cart();
    // The widths the summary box and the frames beside it may grow to:
    // inside the window and clear of the wind picture.
    void limit_frames();
    // The Active Cartridge and Compensation frames.
    std::vector<QGroupBox*> frames_beside_box() const;

    mainform& m;
    bool limiting_ = false;
    bool limit_again_ = false;
    // Sets the widths again when a frame beside the box is shown or hidden.
    std::unique_ptr<QObject> frames_shown_;
};

#pragma once
// The start page `start` and the main window's first activation. When the
// start page is on, the first activation plays the shot, shows the page
// modally over a dark grey main window and then carries out the choice made on
// it: the demonstration rifle, the last rifle used, Select Rifle or New Rifle.
// It also warns when the screen is too low for the maximized layout and puts
// the input frames in their places.

#include <QDialog>
#include <QPointer>
#include <array>

#include "mainwin/mainform.h"

class QCheckBox;
class QLabel;
class picture_box;

// The hand-over from the start page to the first activation.
struct start_page_state {
    // 0 none, 1 the demonstration rifle, 2 the last rifle used, 3 another
    // stored rifle (Select Rifle), 4 a new rifle.
    int start_choice = 0;
    // The bullet-hole sound has been played in this run.
    bool played_hole_sound = false;
};

class start_window : public QDialog {
    Q_OBJECT
public:
    start_window(session& s, start_page_state& state, QWidget* main_window);
    ~start_window() override;

    // Lays the page out: its size (the client area is the picture), its place
    // centred over the main window, the hole in the middle, the texts and the
    // four rows around the hole, the check box below them.
    void Form_Load();
    // A click on Image1..Image4 (n = 1..4): sets the choice and closes the page.
    void choose(int n);
    // Shows the bullet hole (after the hole sound).
    void show_hole();
    // The page has been unloaded (by a choice or from its frame).
    bool closed() const { return unloaded_; }

    // The picture's side in pixels.
    static constexpr int picture_pixels = 352;

    picture_box* Picture1 = nullptr;
    // The four icons: the only parts of the page that take a click.
    std::array<QWidget*, 4> Image{};
    std::array<QLabel*, 4> lbl_select{};
    picture_box* hole = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label2 = nullptr;

protected:
    // Unload: keeps the check box in start_page_on, hides the page and lets
    // the main window repaint before the choice is carried out.
    void done(int r) override;

private:
    session& s;
    start_page_state& state;
    QWidget* main_;
    bool unloaded_ = false;
};

class start_page : public command_group {
public:
    explicit start_page(mainform& m);

    // The first activation, run once by the main window.
    void first_activation();

    // The page while it is up; null otherwise.
    start_window* page() const { return page_; }

    start_page_state state;

private:
    // The shot, then the page shown modally until it is closed.
    void show_start_page();

    mainform& m;
    QPointer<start_window> page_;
};

#pragma once
// Options > Elevation and Options > Scope Clicks with their two small input
// panels (text box, spin button, OK) and the sentences beside the summary box
// that state a set elevation and set clicks; Tarnell > Scope Resolution with
// the click-size label.

#include <QWidget>

#include "mainwin/mainform.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// A spin button: an up arrow over a down arrow. A held arrow repeats its step
// with the delay last set between repeats.
class spin_button : public QWidget {
    Q_OBJECT
public:
    explicit spin_button(QWidget* parent);
    // Milliseconds between repeats of a held arrow.
    void set_delay(int ms);
    int delay() const { return delay_; }
    // Up and Down in `box` press the up and the down arrow for as long as
    // the key is down: one step at the press, then the arrow's own repeats.
    void take_keys_from(QWidget* box);

signals:
    void spin_up();
    void spin_down();

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Lets go of an arrow held by a key.
    void release_arrows();

    QToolButton* up_;
    QToolButton* down_;
    int delay_ = 100;
};

class elev_clicks : public command_group {
public:
    explicit elev_clicks(mainform& m);

    // Options > Elevation > Set and Zero.
    void mnu_options_elev_set();
    void mnu_options_elev_zero();
    // OK of the elevation panel (also Enter in its text box).
    void btn_elev_ok_Click();
    // Options > Scope Clicks > Set number of clicks and Clear.
    void mnu_options_set_moa();
    void mnu_options_clear_moa();
    // OK of the clicks panel (also Enter in its text box).
    void btn_moa_ok_Click();
    // No elevation and no clicks, as the load of a rifle leaves them, also
    // under an input frame that is up (a rifle loaded again beneath it).
    void reset();
    // The arrows of the two spin buttons.
    void elev_up();
    void elev_down();
    void moa_up();
    void moa_down();
    // Tarnell > Scope Resolution: 1/2, 1/4 and 1/8 MOA.
    enum class resolution { half, qtr, eighth };
    void set_resolution(resolution r);

    QGroupBox* frm_elevation = nullptr;
    QLineEdit* text_elevation = nullptr;
    spin_button* SpinButton1 = nullptr;
    QPushButton* btn_elev_ok = nullptr;
    QGroupBox* frm_moa = nullptr;
    QLineEdit* text_moa = nullptr;
    spin_button* spin_moa = nullptr;
    QPushButton* btn_moa_ok = nullptr;
    QLabel* lbl_elevation = nullptr;
    QLabel* lbl_set_moa = nullptr;
    // "1 Click = 1/4 MOA": the scope resolution in force.
    QLabel* lbl_clicks = nullptr;

    // Puts lbl_clicks at its place near the window's top right corner.
    void place_lbl_clicks();
    // Moves the shown sentences to the anchor frame's corner again, after
    // that frame has moved or changed its width.
    void follow_anchor();
    // The width (pixels) of the widest sentence the two panels can set.
    int widest_sentence() const;

private:
    // The frame a settings sentence is anchored to: the Active Cartridge
    // frame while a cartridge is active, else the summary box.
    QWidget* anchor() const;
    void place_elevation_sentence();
    void place_clicks_sentence();
    void enable_sight_in(bool menu_too);
    // What Elevation > Zero and Clicks > Clear do.
    void zero_elevation();
    void clear_clicks();

    mainform& m;
};

#pragma once
// The Add Cartridge window: the user's own cartridges go into the catalogue
// table `cartridge`, one step at a time (chamber, maker, weight, type, bullet
// style, muzzle velocity, ballistic coefficient). The coefficient is typed or
// derived by the calculator frame from a velocity measured downrange.
//
// The main window opens it modally:
//
//   add_cartridge w({st, *s.db, s.air, dlg}, [&]{ ...keyword search of the help... }, &mainwin);
//   w.exec();
//
// `st` (addcart_state) belongs to the caller and lives for the whole run, so
// the window's values carry over from one opening to the next.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ballistic/bc_search.h"
#include "common/flight.h"
#include "platform/run_guard.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QAction;
class dialogs;
class store;

// The window's values for the run.
struct addcart_state {
    std::int32_t new_chamber_id = 0;  // chamb_ID of the chosen chamber
    std::string new_maker;            // at most 25 characters
    std::int16_t new_weight = 0;      // grains, 25..550
    std::string new_type;             // at most 25 characters
    std::string new_bullet;           // at most 25 characters
    std::int16_t new_mv = 0;          // ft/s, 1000..4200
    float new_bc = 0;                 // the coefficient to be saved
    std::int32_t new_cart_id = 0;     // key of the row last saved
    std::int16_t parsed_int = 0;      // result of check_integer; 0 = not a whole number
    bool weight_ok = false;           // a weight has been accepted since newinit
    // The focus has left the box since it last got it: a check that accepts
    // then leaves the focus where it went instead of moving it on.
    bool weight_left = false, type_left = false, bullet_left = false, mv_left = false;
    // The calculator.
    std::int16_t range1 = 0;          // yards, 50..400
    std::int16_t vel1 = 0;            // ft/s measured at range1
    double bc_guess = 0;              // first estimate; then the cut search result
    bool range1_ok = false, vel1_ok = false;
    bool range1_left = false, vel1_left = false;
};

// A typed whole number as a 16-bit integer, halves to even ("150.5" gives
// 150, "151.5" gives 152). Empty when the text is not a number as a whole
// (blanks around it allowed) or lies outside the 16-bit range.
std::optional<std::int16_t> text_to_int16(const QString& text);
// A typed number as a single-precision value; empty when it is not one.
std::optional<float> text_to_single(const QString& text);

class add_cartridge : public QDialog {
    Q_OBJECT
public:
    struct links {
        addcart_state& st;
        store& db;
        const air_comp& air;   // the compensation factors in force
        dialogs& dlg;
    };

    // Runs the load step: the chamber list is filled, the steps are reset.
    add_cartridge(const links& l, std::function<void()> help, QWidget* parent = nullptr);
    ~add_cartridge() override;

    // --- the window's events and procedures (the controls call these) ---
    void newinit();
    void enable_weight();
    void check_integer(const QString& text);
    void combo1_click();
    void combo2_click();
    void combo2_enter();
    void weight_check();
    void type_check();
    void bullet_check();
    void velocity_check();
    void bc_check();
    void save_click();
    void another_click();
    void exit_click();
    void help_click();
    // Calculator.
    void calculate_click();
    void range1_check();
    void vel1_check();
    void calc_ok_click();
    void calc_cancel_click();
    // Runs the calculator on the accepted R1, V1 and muzzle velocity as one
    // run of the window (hourglass and a yield per flight while it searches).
    bc_calc::calculation solve_bc();

    // True while the coefficient search runs.
    bool search_running() const { return runs_.running(); }
    const addcart_state& state() const { return l_.st; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

public slots:
    void reject() override;

private:
    void got_focus(QObject* w);
    void lost_focus(QObject* w);
    // Qt has ended a move of the focus to `now`: the arrival noted by the
    // focus event runs.
    void focus_moved(QWidget* now);
    // The focus has come to control w: the control that held it loses it
    // (when its leave was not seen), then w's arrival runs.
    void arrive(QObject* w);
    // Disables or hides a control without running the focus events of the
    // boxes the focus passes on its way elsewhere.
    void quietly(const std::function<void()>& change);
    void set_enabled(QWidget* w, bool on);
    void hide_calc_frame();
    void focus(QWidget* w);
    void unload_steps();
    // Whether the catalogue holds the cartridge typed; nothing when the
    // database could not be read (its box shown).
    std::optional<bool> duplicate() const;
    void refuse_duplicate();
    // "This manufacturer exists." and the maker's text emptied.
    void refuse_maker();
    // Once a maker has been taken (the weight step is open), the maker's box
    // shows it again after its text was emptied or its list filled anew: the
    // window shows the maker SAVE writes.
    void show_maker();
    // Fills the maker list with the chosen chamber's makers; false when the
    // database could not be read (its box shown).
    bool fill_makers();
    int msg(const QString& text, int style, const QString& title);

    links l_;
    std::function<void()> help_;
    run_state runs_;
    flight_state fs_;        // the calculator's flights
    int quiet_ = 0;          // focus events are not handled while > 0
    QPointer<QObject> holder_;   // the control that holds the window's focus, as the chain saw it
    QPointer<QObject> arriving_; // the control the focus has just come to; its arrival runs once the move has ended
    QMetaObject::Connection focus_moves_;
    bool bullet_dup_ = false;    // the bullet check found the cartridge in the catalogue

    QMenuBar* menubar_ = nullptr;
    QAction* mnu_exit_ = nullptr;
    QAction* mnu_help_ = nullptr;
    QWidget* client_ = nullptr;
    QFrame* line1_ = nullptr;
    std::array<QLabel*, 11> label_{};  // Label1..Label10 (index = number)
    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    std::array<QLineEdit*, 9> text_{};  // Text1..Text8 (index = number; Text7 unused)
    QGroupBox* frm_bc_ = nullptr;
    QPushButton* btn_bc_ = nullptr;
    QGroupBox* frm_calc_bc_ = nullptr;
    QPushButton* btn_calc_ok_ = nullptr;
    QPushButton* btn_calc_cancel_ = nullptr;
    QPushButton* btn_save_ = nullptr;
    QPushButton* btn_another_ = nullptr;
    QPushButton* btn_exit_ = nullptr;
};

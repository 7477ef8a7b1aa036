#pragma once
// The sight-in window: a paper target of 8 x 10 target inches on which the
// user clicks up to 10 shot holes after giving the range of the shots. Done
// analyses the group (centre, spread, outlying shots, which may be
// eliminated) and gives the windage and elevation corrections in whole
// clicks. The main window opens it modally and reads `sightin_result` after.
//
// The window works in a fixed 15 twips per pixel, so its statistics do not
// depend on the display. On a screen of a higher device pixel ratio the
// target and the results box are drawn with that many device pixels to the
// pixel; the positions stay in the same twips.

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "common/flight.h"
#include "common/rifle.h"
#include "platform/run_guard.h"
#include "sighting/sight_calc.h"
#include "sighting/sightin_state.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;
class dialogs;

namespace sightin_detail {
class target_surface;
class results_box;
class click_label;
}  // namespace sightin_detail

class sightin : public QDialog {
    Q_OBJECT
public:
    static constexpr double twips_per_pixel = 15.0;
    static constexpr double box_width = 2580;   // results box and question frame, twips
    static constexpr double box_height = 990;
    static constexpr double hole_radius = 75;   // twips

    // What the window reads and writes of the program's shared records.
    struct links {
        const rifle_def& rifle;
        const scope_clicks& clicks;
        const air_comp& air;
        flight_state& flight;               // the elevation search flies in it
        sightin_result& result;             // handed back to the main window
        bool& hints_on;                     // app_settings: show the hints frame
        std::int16_t& max_sightin_yards;    // edition_limits: set to 500 at load
        dialogs& dlg;
    };

    // What others supply: the printouts and the help viewer. Unset hooks do
    // nothing.
    struct hooks {
        std::function<void(sightin&)> print_setup;    // Print > Setup
        std::function<void(sightin&)> print_results;  // Print > Results
        std::function<void(sightin&)> print_blank;    // Print > Blank Target
        std::function<void()> help;                   // Help menu: keyword search
    };

    // Runs the load step: draws the target, writes "sightin.bmp" into the
    // current folder and reads it back, sizes the window, clears the state.
    explicit sightin(const links& l, hooks h = {}, QWidget* parent = nullptr);
    ~sightin() override;

    void set_hooks(hooks h) { hooks_ = std::move(h); }
    // The hooks in use, so that one party can add its own and keep the others'.
    const hooks& current_hooks() const { return hooks_; }

    // Puts the window's top-left corner at a screen position in twips.
    void move_twips(double left, double top);

    // --- the window's own events and procedures (menus and controls call these) ---
    void Form_Activate();        // hints once, else the range prompt
    void show_hints();
    void mouse_down(Qt::MouseButton button, double x_twips, double y_twips);
    void command1_click();       // OK of the hints frame
    void tgt_done_click();
    void tgt_clear_click();
    void tgt_exit_click();
    void lbl_ok_click();
    void lbl_no_click();
    void calc_correction();

    // --- read by the printouts, the main window and tests ---
    const sightin_state& state() const { return st_; }
    sightin_state& state() { return st_; }       // the printout recomputes moved_x/moved_y
    const sightin_result& result() const { return l_.result; }
    const links& shared() const { return l_; }
    // The clean target: "sightin.bmp" when it reads back, else the drawing in memory.
    QImage clean_target() const;
    // The target as it stands, holes included.
    QImage target_image() const;
    // The target picture's size in twips.
    double picture_width() const;
    double picture_height() const;
    // Results box lines as shown ("The best zero results from", ...).
    QStringList result_lines() const { return result_lines_; }
    // True while the elevation search runs.
    bool search_running() const { return runs_.running(); }

    QAction* action(const QString& name) const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

public slots:
    void reject() override;

private:
    void load_step();
    void closing_steps();
    void restore_target();
    // The clean target as the window shows it, at the screen's ratio.
    QImage shown_target() const;
    void draw_hole(int i, int line_width);
    void shot_out_first();
    void shot_out_second();
    sight_calc::corner_geometry geometry() const;
    int yards() const { return l_.result.sightin_yards; }
    bool busy() const { return runs_.running(); }

    links l_;
    hooks hooks_;
    sightin_state st_;
    run_state runs_;
    QImage memory_target_;   // the clean target kept in memory
    mutable QImage ratio_target_;  // the clean target drawn at the screen's ratio
    bool activated_ = false;
    QStringList result_lines_;

    QMenuBar* menubar_ = nullptr;
    QWidget* client_ = nullptr;
    sightin_detail::target_surface* picture3_ = nullptr;
    QLabel* lbl_range_ = nullptr;
    QGroupBox* frm_tgt_help_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QGroupBox* frm_eliminate_ = nullptr;
    QLabel* lbl_eliminate_ = nullptr;
    sightin_detail::click_label* lbl_ok_ = nullptr;
    sightin_detail::click_label* lbl_no_ = nullptr;
    sightin_detail::results_box* picture1_ = nullptr;

    QAction* tgt_exit_ = nullptr;
    QAction* print_setup_ = nullptr;
    QAction* print_results_ = nullptr;
    QAction* print_blank_ = nullptr;
    QAction* tgt_done_ = nullptr;
    QAction* tgt_clear_ = nullptr;
    QAction* mnu_help_ = nullptr;
};

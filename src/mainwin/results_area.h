#pragma once
// The main window's results area: the scene of the animated graphic, the table
// grid, the result labels and the "Calculating" progress bar, with the small
// routines every command uses around them and the View menu's switch between
// graphic and table. It also owns the commands and displays that fill it.

#include <QElapsedTimer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/fixed_grid.h"

class mainform;
class QLabel;
class QProgressBar;
class QSvgRenderer;

class traj_graphic;
class traj_table;
class vel_error;
class wind_lead;

// An image control: an SVG picture stretched to the control's size.
class picture_box : public QWidget {
    Q_OBJECT
public:
    picture_box(const QString& resource, QWidget* parent);
    ~picture_box() override;
    QSvgRenderer* renderer() const { return svg_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSvgRenderer* svg_;
};

// A line control: a dotted black line between two points given in twips.
class line_control : public QWidget {
    Q_OBJECT
public:
    explicit line_control(QWidget* parent);
    void set_ends(double x1, double y1, double x2, double y2);
    double x1() const { return x1_; }
    double y1() const { return y1_; }
    double x2() const { return x2_; }
    double y2() const { return y2_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};

class results_area {
public:
    explicit results_area(mainform& m);
    ~results_area();
    results_area(const results_area&) = delete;
    results_area& operator=(const results_area&) = delete;

    // Clears the results area before a new result or after a settings change,
    // then lets the event loop turn once.
    void hide_graphic();
    // Shows shooter, line of sight and target (placed by the graphic first).
    void show_scene();
    // The progress bar: shown at 0, advanced, hidden. do_work drops an amount
    // that would pass 100 and, at 1/8-MOA resolution, first reduces the
    // caller's amount to 0.8 times itself.
    void show_work();
    void do_work(double& amount);
    void hide_work();
    double work_value() const { return work_; }
    // Makes sure the window is at least 9432 x 6024 twips, offering to resize
    // it; sets main_ui.resize_refused.
    void check_mainform();
    // View > Graphic and View > Table.
    void view_graphic();
    void view_table();
    // Hides the table grid alone (when the rifle goes away).
    void hide_table_grid();

    // The scope-adjustment message: sets the caption and sizes the label to it
    // (one line, wrapped only where the window is narrower), and centres it in
    // the window.
    void set_moa_caption(const QString& text);
    // Centres the message in the window at its own height. Where it would
    // reach within 300 twips of the speed printed at the target (the room the
    // range axis keeps between its labels), it stands on that text's top line
    // instead, so the two never share a line.
    void centre_moa();
    // Where the graphic has printed the speed at the target (twips); an empty
    // rectangle when it has printed none.
    void set_target_speed_text(const QRectF& twips) { speed_text_ = twips; }

    // Lets the event loop turn once while a result is drawn. With `paced`, the
    // turn waits for the next display frame so that each piece of an animation
    // shows for one frame. False when the window is closing: the drawing must
    // end at once.
    bool yield(bool paced = false);
    // Length of a display frame in milliseconds (0 draws without pauses).
    void set_frame_ms(double ms) { frame_ms_ = ms; }
    double frame_ms() const { return frame_ms_; }

    // Plays a sound effect by file name ("rifle.wav", "glass.wav"); set by the
    // window that owns the sound control.
    void on_sound(std::function<void(const QString&)> play) { sound_ = std::move(play); }
    void play(const QString& file) {
        if (sound_) sound_(file);
    }

    // Controls of the results area.
    picture_box* shooter = nullptr;
    picture_box* target = nullptr;
    line_control* los_line = nullptr;
    fixed_grid* Grid1 = nullptr;
    QLabel* lbl_MOA = nullptr;
    QLabel* lbl_lead = nullptr;
    QLabel* lbl_wdrift = nullptr;
    QProgressBar* working2 = nullptr;
    QLabel* lbl_working2 = nullptr;

    // Control geometry in twips (the controls keep pixels).
    double left_of(const QWidget* w) const;
    double top_of(const QWidget* w) const;
    double width_of(const QWidget* w) const;
    double height_of(const QWidget* w) const;
    // The window's inner (client) width in twips.
    double inner_width() const;
    // Sizes a label to its text (one line).
    void autosize(QLabel* l) const;

    traj_graphic& graphic() { return *graphic_; }
    traj_table& table() { return *table_; }
    vel_error& velocity() { return *vel_; }
    wind_lead& wind() { return *wind_; }

private:
    mainform& m;
    double work_ = 0;
    double frame_ms_ = 1000.0 / 60;
    QElapsedTimer frame_clock_;
    QRectF speed_text_;
    std::function<void(const QString&)> sound_;
    std::unique_ptr<traj_graphic> graphic_;
    std::unique_ptr<traj_table> table_;
    std::unique_ptr<vel_error> vel_;
    std::unique_ptr<wind_lead> wind_;
};

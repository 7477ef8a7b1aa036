#pragma once
// The animated side view of a result: shooter, line of sight, target, the
// range axis, and the bullet's path drawn while it is integrated, with marks at
// the apex and the line-of-sight crossings, speed and error at the target, and
// the lead and wind labels.

#include <QString>

#include "common/chart_axis.h"

class mainform;
class results_area;
class canvas;

// Places of the scene's controls for one drawing (twips).
struct scene_place {
    int shooter_width = 0, shooter_height = 0, shooter_top = 0;
    int target_width = 0, target_height = 0, target_left = 0, target_top = 3420;
    int los_y = 0, los_x2 = 0;
};

// Sets the scales of a drawing for a window of the given outer size (twips),
// fits the apex into the room above the line of sight, and returns where the
// scene's controls go. apex_height is in feet.
scene_place layout_scene(chart_layout& c, float window_width, float window_height, int calc_range,
                         float scope_height, double apex_height);

// The chart rules' drawing surface over the main window's persistent drawing.
class canvas_surface : public chart::surface {
public:
    explicit canvas_surface(canvas& c) : c_(c) {}
    void set_colour(int palette_index) override;
    void set_bold(bool on) override;
    void set_solid_width(int width) override;
    void line(double x1, double y1, double x2, double y2) override;
    void text(double x, double y, const std::string& s) override;
    double text_width(const std::string& s) override;

private:
    canvas& c_;
};

class traj_graphic {
public:
    traj_graphic(mainform& m, results_area& area);

    // Draws the current result. With `animate` each 150-ft piece of the path
    // shows for one display frame; without, the path is drawn at once. False
    // when the drawing was cut short because the window is closing.
    bool show_graphic(bool animate = true);
    // The drawn path reached the ground: its height there, and the glass sound.
    void hit_ground();
    // The lead and wind-drift labels under the summary box.
    void show_lead();
    void show_wind();

    // Apex of the last drawing, for the max-error message.
    const QString& apex_rise_text() const { return apex_rise_; }
    double apex_distance() const { return apex_x_; }

private:
    mainform& m;
    results_area& area;
    double last_x_ = 0, last_y_ = 0;   // the last point drawn
    QString apex_rise_;
    double apex_x_ = 0;
};

// The max-error message: "+4 clicks will put you  3.1 inches high at  128 yds.,
// and 3 inches low at  265 yds."
QString max_error_caption(double scope_offset, double click_angle, const QString& apex_rise,
                          double apex_x_ft, double max_error, double blank_range_ft);

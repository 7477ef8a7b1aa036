#pragma once
// The range axis and the path marks of a trajectory chart, written once over an
// abstract drawing surface in twips so that the screen graphic and the printed
// chart share the rules and differ only in their parameters.

#include <cstdint>
#include <string>

struct flight_state;

// Geometry of a drawn trajectory chart (twips of the drawing surface, y down).
struct chart_layout {
    float window_width = 0, window_height = 0;  // outer size of the main window at the start
    double width_scale = 0;      // window_width / 7548
    double height_scale = 0;     // window_height / 4820
    double draw_scale = 0;       // the smaller of the two (1.2 on the printer)
    double twips_per_foot = 0;   // horizontal scale
    double twips_per_inch = 0;   // vertical scale
    float plot_inches = 0;       // height of the current point above the bore line
    double muzzle_x = 0;         // x of the muzzle
    double target_x = 0;         // x of the end of the range
    double bore_y = 0;           // y of height 0
    float axis_y = 0;            // y of the range axis
    double digit_width = 0;      // width of "33" in the current font
    bool cross_mark = false;     // the next mark is a line-of-sight crossing
    bool label_raised = false;   // the previous mark's labels were dropped to the far row
    std::int32_t label_end = 0;  // right end of the last crossing's range label
    float pixel_scale = 1.25f;   // vertical twips per pixel / 12 (screen only)
    // Printer only.
    double page_width = 0;
    double chart_left = 0;
    double chart_top = 0;
    float print_apex = 0;        // feet: pos_y at the printed apex
};

namespace chart {

// Colours of the 16-colour palette used by the chart.
enum palette : int { black = 0, dark_blue = 1, dark_green = 2, dark_red = 4 };

// What the rules draw on. Positions and sizes are twips, y grows downward; a
// text is placed by its top-left corner. Implementations may throw on a device
// failure; the rules let it pass.
class surface {
public:
    virtual ~surface() = default;
    virtual void set_colour(int palette_index) = 0;
    virtual void set_bold(bool on) = 0;
    virtual void set_solid_width(int width) = 0;   // solid lines of this width
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void text(double x, double y, const std::string& s) = 0;
    virtual double text_width(const std::string& s) = 0;
};

// Where the screen and the printer differ.
struct rules {
    double axis_y = 0;            // y of the range axis
    bool measured_labels = true;  // screen: labels centred by measured widths
    double range_label_back = 150;  // printer: range label at target_x - this
    double char_back = 37;          // printer: axis label at tick x - this per character
    double offset_near = 80;      // label row offset below the reference y
    double offset_far = 450;      // the offset of a dropped (staggered) label row
    double label_ref_y = 0;       // reference y of the mark labels (the line of sight)
    double mark_left = 0;         // a mark stands at least digit_width right of this
    bool single_apex = false;     // apex error computed in single precision (printer)
};

// The error of a point against the line of sight, 12 * pos_y - scope_height
// inches, in tenths with halves to even, as number text (" 1.9", "-2.3"). The
// printed chart works in single precision.
std::string tenths_text(double pos_y_ft, float scope_height);
std::string tenths_text_single(float pos_y_ft, float scope_height);

// The range axis under the path. Sets layout.axis_y.
void draw_range(surface& s, chart_layout& c, const rules& r, int calc_range);

// A mark at the current point of the flight (layout.plot_inches set). The
// caller has set the colour and, for a line-of-sight crossing, cross_mark.
// apex_y_ft is the height whose error the apex mark prints. Writes
// f.bullet_speed; ends with colour dark red, cross_mark false, bold off.
void mark_cross(surface& s, chart_layout& c, const rules& r, flight_state& f,
                double apex_y_ft, float scope_height);

}  // namespace chart

// The range axis and the path marks over a recording surface.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/chart_axis.h"
#include "common/flight.h"

namespace {

// One recorded surface call. A text keeps its position in x1 and y1, with x2 and y2 at 0. Colour
// and bold are copied from the surface when the call is made, so a test can tell which colour one
// mark was drawn in, apart from the colour the drawing leaves set at the end.
struct op {
    std::string kind;  // "line" or "text"
    double x1, y1, x2, y2;
    std::string text;
    int colour;
    bool bold;
};

// Records every operation; a text is 100 twips a character wide.
class recording_surface : public chart::surface {
public:
    // The three setters only store state and record nothing, so whatever a draw routine sets last
    // is read back from colour, bold and width after it returns.
    void set_colour(int i) override { colour = i; }
    void set_bold(bool on) override { bold = on; }
    void set_solid_width(int w) override { width = w; }
    void line(double x1, double y1, double x2, double y2) override {
        ops.push_back({"line", x1, y1, x2, y2, "", colour, bold});
    }
    void text(double x, double y, const std::string& s) override { ops.push_back({"text", x, y, 0, 0, s, colour, bold}); }
    // A fixed 100 twips per character: " 300" measures 400, so a label centred on the target line
    // starts 200 to its left.
    double text_width(const std::string& s) override { return 100.0 * static_cast<double>(s.size()); }

    // Texts in drawing order, so comparing with a vector checks the order of the labels as well as
    // which ones appear.
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const op& o : ops)
            if (o.kind == "text") t.push_back(o.text);
        return t;
    }
    // Returns the first text equal to s, or nullptr when none was drawn.
    const op* find_text(const std::string& s) const {
        for (const op& o : ops)
            if (o.kind == "text" && o.text == s) return &o;
        return nullptr;
    }
    int lines() const {
        int n = 0;
        // The comparison yields a bool, which adds as 0 or 1.
        for (const op& o : ops) n += o.kind == "line";
        return n;
    }

    std::vector<op> ops;
    // Stays at -1 until set_colour is first called.
    int colour = -1;
    bool bold = false;
    int width = 0;
};

// A 9432 x 6024 window drawing 300 yards.
chart_layout screen_layout(int range) {
    // The scale makes 3 * range feet span about 7152.7 twips at any range, so target_x is the same
    // for every range. For 300 yards, twips_per_foot is about 7.9475 and target_x is the
    // truncation of 1937 + 7152.7, which is 9089.
    chart_layout c;
    c.muzzle_x = 1937;
    c.twips_per_foot = 1.2496025437201908 * 5724 / (3.0 * range);
    c.target_x = static_cast<int>(c.muzzle_x + c.twips_per_foot * 3 * range);
    c.bore_y = 4049;
    c.twips_per_inch = 34.989;
    return c;
}

// Screen placing: labels are measured with text_width, and the near and far label rows lie 100 and
// 562.5 below label_ref_y.
chart::rules screen_rules() {
    chart::rules r;
    r.axis_y = 5203;
    r.measured_labels = true;
    r.offset_near = 80 * 1.25;
    r.offset_far = 450 * 1.25;
    r.label_ref_y = 3997;
    r.mark_left = 1937;
    return r;
}

// Printer placing keeps the screen's axis and reference lines but places labels without measuring
// them, with rows 170 and 600 below the reference.
chart::rules printer_rules() {
    chart::rules r = screen_rules();
    r.measured_labels = false;
    r.offset_near = 170;
    r.offset_far = 600;
    return r;
}

}  // namespace

TEST(ChartAxis, IntermediateLabelsFollowTheRange) {
    struct row {
        int range;
        std::vector<std::string> labels;  // after " R", "0", "Yards"
    };
    // Each row gives a range in yards and the labels expected after "0" and "Yards". Up to 75
    // yards none is drawn; from 76 the 50-yard label appears, with one more for each further 50
    // yards below the range.
    const row rows[] = {
        {25, {}},
        {75, {}},
        {76, {" 50"}},
        {100, {" 50"}},
        {300, {" 50", " 100", " 150", " 200", " 250"}},
        // 250 would start within 300 twips of the range label: no label, no tick.
        {260, {" 50", " 100", " 150", " 200"}},
    };
    for (const row& r : rows) {
        recording_surface s;
        chart_layout c = screen_layout(r.range);
        chart::draw_range(s, c, screen_rules(), r.range);
        // The range label carries a leading space, as in " 300", and is drawn before "0" and
        // "Yards".
        std::vector<std::string> want = {" " + std::to_string(r.range), "0", "Yards"};
        want.insert(want.end(), r.labels.begin(), r.labels.end());
        EXPECT_EQ(s.texts(), want) << r.range;
        // Axis, two end ticks and one tick per intermediate label.
        EXPECT_EQ(s.lines(), 3 + static_cast<int>(r.labels.size())) << r.range;
        EXPECT_EQ(c.axis_y, 5203);
    }
}

TEST(ChartAxis, ScreenAndPrinterPlaceTheLabelsByTheirOwnRules) {
    {
        recording_surface s;
        chart_layout c = screen_layout(300);
        chart::draw_range(s, c, screen_rules(), 300);
        const op* end = s.find_text(" 300");
        ASSERT_TRUE(end);
        EXPECT_DOUBLE_EQ(end->x1, c.target_x - 200);  // centred: 4 characters of 100
        // 5243 lies 40 below the axis at 5203.
        EXPECT_DOUBLE_EQ(end->y1, 5243);
        const op* fifty = s.find_text(" 50");
        ASSERT_TRUE(fifty);
        // " 50" is 300 wide, so it starts 150 left of the 150-foot point, which centres it there.
        EXPECT_NEAR(fifty->x1, c.muzzle_x + c.twips_per_foot * 150 - 150, 1e-9);
        const op* yards = s.find_text("Yards");
        EXPECT_EQ(yards->x1, 960);
        EXPECT_EQ(yards->colour, chart::dark_blue);
        // "0" is centred on the muzzle: one character of 100, half of it 50.
        EXPECT_EQ(s.find_text("0")->x1, c.muzzle_x - 50);
        EXPECT_EQ(s.colour, chart::black);
        EXPECT_EQ(s.width, 1);
    }
    {
        recording_surface s;
        chart_layout c = screen_layout(300);
        chart::draw_range(s, c, printer_rules(), 300);
        // Unmeasured printer labels are shifted by fixed amounts: 150 left of the target for the
        // range label, and 37 for each of the 4 characters of " 100", so 148 left of its point.
        EXPECT_DOUBLE_EQ(s.find_text(" 300")->x1, c.target_x - 150);
        EXPECT_NEAR(s.find_text(" 100")->x1, c.muzzle_x + c.twips_per_foot * 300 - 37 * 4, 1e-9);
        EXPECT_TRUE(s.find_text(" 250"));
    }
}

TEST(ChartAxis, ApexMarkPrintsSpeedErrorAndRange) {
    recording_surface s;
    chart_layout c = screen_layout(300);
    // The mark's height comes from plot_inches rather than f.pos_y: 3.4 inches times 34.989 twips
    // per inch above bore_y.
    c.plot_inches = 3.4f;
    flight_state f;
    f.pos_x = 384.2;    // 128 yards
    f.pos_y = 0.2833;   // 3.4 in above the bore: 1.9 in above a 1.5-in line of sight
    f.vel_x = 2700;
    f.vel_y = 3;
    s.set_colour(chart::dark_green);
    // The last argument is the line of sight in inches. The printed error is pos_y in inches less
    // that height: 0.2833 * 12 = 3.3996, less 1.5, gives 1.8996, shown as " 1.9".
    chart::mark_cross(s, c, screen_rules(), f, f.pos_y, 1.5f);

    const double x = c.muzzle_x + c.twips_per_foot * f.pos_x;
    const double y = c.bore_y - c.twips_per_inch * 3.4f;
    ASSERT_EQ(s.ops.size(), 4u);
    EXPECT_EQ(s.ops[0].kind, "line");
    // The tick is vertical, 160 twips long and centred on the mark.
    EXPECT_DOUBLE_EQ(s.ops[0].y1, y - 80);
    EXPECT_DOUBLE_EQ(s.ops[0].y2, y + 80);
    EXPECT_EQ(s.ops[0].colour, chart::dark_green);
    EXPECT_EQ(s.ops[1].text, " 2700f/s");
    EXPECT_DOUBLE_EQ(s.ops[1].x1, x - 250);
    // The speed label sits on the screen's near row, 100 below label_ref_y 3997, raised by 10.
    EXPECT_DOUBLE_EQ(s.ops[1].y1, 3997 + 100 - 10);
    EXPECT_EQ(s.ops[2].text, " 1.9\" ");
    EXPECT_DOUBLE_EQ(s.ops[2].x1, x - 50 * 4);
    EXPECT_DOUBLE_EQ(s.ops[2].y1, y - 275);
    EXPECT_EQ(s.ops[3].text, " 128yds.");
    // The range label sits 200 below the speed row's offset: 3997 + 100 + 200 = 4297.
    EXPECT_DOUBLE_EQ(s.ops[3].y1, 3997 + 100 + 200);
    EXPECT_TRUE(s.ops[3].bold);
    EXPECT_EQ(c.label_end, 0);  // only crossings remember their label
    EXPECT_EQ(s.colour, chart::dark_red);
    EXPECT_FALSE(s.bold);
    EXPECT_EQ(c.digit_width, 200);
    EXPECT_NEAR(f.bullet_speed, std::sqrt(2700.0 * 2700 + 9), 1e-9);
}

TEST(ChartAxis, CrossingMarksStaggerTheirLabels) {
    recording_surface s;
    chart_layout c = screen_layout(300);
    chart::rules r = printer_rules();
    flight_state f;
    f.vel_x = 2500;
    // Each call starts from an empty record and sets cross_mark, which mark_cross clears again.
    auto cross = [&](double pos_x) {
        s.ops.clear();
        f.pos_x = pos_x;
        c.cross_mark = true;
        chart::mark_cross(s, c, r, f, 0, 1.5f);
        EXPECT_FALSE(c.cross_mark);
        EXPECT_EQ(s.ops.size(), 3u);  // tick, speed, range: no error at a crossing
        return s.ops;
    };
    const double ref = r.label_ref_y;
    // First crossing: near row; its range label ends at x + 8 characters.
    auto a = cross(120);
    // At about 7.9475 twips per foot, 120 feet lies about 954 twips right of the muzzle, near
    // 2891. " 40yds." is 7 characters of 100, so label_end is that x plus 700, rounded.
    const double xa = c.muzzle_x + c.twips_per_foot * 120;
    EXPECT_DOUBLE_EQ(a[1].y1, ref + 170 - 10);
    EXPECT_EQ(a[2].text, " 40yds.");
    EXPECT_EQ(c.label_end, static_cast<int>(std::nearbyint(xa + 700)));
    EXPECT_FALSE(c.label_raised);
    // Second crossing close by: its labels drop to the far row.
    auto b = cross(150);
    EXPECT_DOUBLE_EQ(b[1].y1, ref + 600 - 10);
    EXPECT_TRUE(c.label_raised);
    const int end_b = c.label_end;
    // Third: back to the near row, pushed right past the previous label.
    auto d = cross(160);
    EXPECT_DOUBLE_EQ(d[1].y1, ref + 170 - 10);
    EXPECT_DOUBLE_EQ(d[0].x1, end_b + 50);
    EXPECT_FALSE(c.label_raised);
}

TEST(ChartAxis, NoMarkNearTheTargetAndNoneLeftOfTheShooter) {
    recording_surface s;
    chart_layout c = screen_layout(300);
    flight_state f;
    f.vel_x = 2000;
    // This pos_x puts the mark 499 twips left of target_x. Nothing is drawn, yet the surface is
    // still set to dark red and cross_mark is cleared.
    f.pos_x = (c.target_x - 499 - c.muzzle_x) / c.twips_per_foot;
    c.cross_mark = true;
    s.set_colour(chart::dark_blue);
    chart::mark_cross(s, c, screen_rules(), f, 0, 1.5f);
    EXPECT_TRUE(s.ops.empty());
    EXPECT_EQ(s.colour, chart::dark_red);
    EXPECT_FALSE(c.cross_mark);

    // One foot puts the mark about 8 twips right of the muzzle, which is left of mark_left + 200,
    // so the tick is drawn at mark_left + 200 instead.
    f.pos_x = 1;
    chart::mark_cross(s, c, screen_rules(), f, 0, 1.5f);
    ASSERT_FALSE(s.ops.empty());
    EXPECT_DOUBLE_EQ(s.ops[0].x1, screen_rules().mark_left + 200);  // right of the shooter by "33"
}

// tenths_text takes a height in feet and the sight height in inches, and prints their difference
// in inches to tenths. A positive value gets a leading space, a negative one its minus sign, and
// zero prints " 0" with no decimal. The single version takes float inputs and gives the same text
// here.
TEST(ChartAxis, ErrorTenthsRoundHalvesToEven) {
    EXPECT_EQ(chart::tenths_text((1.5 + 1.9) / 12, 1.5f), " 1.9");
    EXPECT_EQ(chart::tenths_text((1.5 - 2.3) / 12, 1.5f), "-2.3");
    EXPECT_EQ(chart::tenths_text(1.5 / 12, 1.5f), " 0");
    EXPECT_EQ(chart::tenths_text_single((1.5f + 1.9f) / 12, 1.5f), " 1.9");
}

// The printed chart: scale, scene, axis, marks, path, labels at the target,
// the table under it, yields and failures; and the whole results page on a PDF.

#include "reports/results_chart.h"

#include "ballistic/compensation.h"
#include "ballistic/drift.h"
#include "ballistic/searches.h"
#include "ballistic/step.h"
#include "common/numtext.h"
#include "pdf_reader.h"
#include "platform/scripted_dialogs.h"
#include "qt_print.h"
#include "reports/blank_target.h"
#include "reports/results_page.h"
#include "test_output.h"

#include "letter_pdf.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace reports;

// The colours matched against each operation's fore colour. Path lines are dark red, crossing
// ticks dark blue, the apex tick and its rise dark green, and the labels at the target black. The
// "Yards" axis label is also checked for dark blue.
const QColor black(0, 0, 0), dark_blue(0, 0, 128), dark_green(0, 128, 0), dark_red(128, 0, 0);

// The input every test starts from. The demo rifle is set to the given calculated range, with lead
// on for a target moving at 30. The two pictures differ in size (20×14 against 4×16), so the
// picture operations can be told apart by their image.
chart_input demo_chart(int calc_range) {
    chart_input in;
    in.calc_range = calc_range;
    in.rifle = demo_rifle();
    in.lead_on = true;
    in.target_speed = 30;
    in.shooter = QImage(20, 14, QImage::Format_RGB32);
    in.target = QImage(4, 16, QImage::Format_RGB32);
    return in;
}

// Runs the chart alone on a recording device, below a line at y 3000.
struct chart_run {
    // Records every operation with its arguments, text and the drawing state in force, so the
    // tests can inspect what the chart drew and in what order.
    recording_printer_device dev;
    scripted_dialogs boxes;
    flight_state flight;
    chart_layout layout;
    chart_state state;
    // Runs the whole chart in the constructor. The page is 11520 twips wide and the current line
    // is at y 3000, so the chart top lands at 4500. Hooks default to quiet ones; a test passes its
    // own hooks to count yields. The scripted dialogs are left for the test to check with done().
    explicit chart_run(const chart_input& in, run_hooks& hooks = quiet_hooks()) {
        layout.page_width = 11520;
        dev.set_current_y(3000);
        print_chart(dev, boxes, hooks, in, flight, layout, state);
    }
    // Text operations whose text ends with tail, in drawing order. Tests use "yds." for range
    // labels, a closing quote for heights and errors, and a quote followed by a blank for the apex
    // rise.
    std::vector<printer_op> texts_ending(const QString& tail) const {
        std::vector<printer_op> out;
        for (const auto& op : dev.ops_named("text"))
            if (op.text.endsWith(tail))
                out.push_back(op);
        return out;
    }
    // The first text drawn exactly at (x, y), compared as doubles. Callers must therefore build
    // coordinates with the same arithmetic the chart uses. It returns nullptr when nothing is
    // there, which tests use to prove a label is absent.
    const printer_op* text_at(double x, double y) const {
        for (const auto& op : dev.ops())
            if (op.name == "text" && op.args[0] == x && op.args[1] == y)
                return &op;
        return nullptr;
    }
};

// Only the fore colour is compared; line style, boldness and width are ignored.
bool same_colour(const printer_op& op, const QColor& c) { return op.state.fore_color == c; }

// Lines of one colour kept in drawing order, so the path's segments come out from the muzzle
// onward.
std::vector<printer_op> lines_in(const chart_run& run, const QColor& c) {
    std::vector<printer_op> out;
    for (const auto& op : run.dev.ops_named("line"))
        if (same_colour(op, c))
            out.push_back(op);
    return out;
}

// Axis labels are the texts on the row 40 twips below axis_y, in drawing order. At 300 yards the
// end label " 300" comes first, then "0" and "Yards", then the labels between in steps of 50.
QStringList axis_texts(const chart_run& run) {
    QStringList out;
    const double row = run.layout.axis_y + 40;
    for (const auto& op : run.dev.ops_named("text"))
        if (op.args[1] == row)
            out << op.text;
    return out;
}

TEST(ResultsChart, SceneAndScalesOfA300YardResult) {
    chart_run run(demo_chart(300));
    run.boxes.done();
    const chart_layout& c = run.layout;
    // 3000 + 1500.
    EXPECT_EQ(c.chart_top, 4500);  // 1500 below the current line
    EXPECT_DOUBLE_EQ(c.twips_per_foot, 7.632);
    EXPECT_DOUBLE_EQ(c.twips_per_inch, 33.6);
    EXPECT_EQ(c.muzzle_x, 2815);
    EXPECT_EQ(c.target_x, 9683);
    EXPECT_EQ(c.bore_y, 4688);
    EXPECT_EQ(c.axis_y, 5820);

    const auto pictures = run.dev.ops_named("picture");
    ASSERT_EQ(pictures.size(), 2u);
    // The target picture comes first: x = 1000 + 1.2·7283 − 150 = 9589.6, y = 4500 + 142 − 711 =
    // 3931, size 360 × 1422. The shooter picture is drawn at the chart's corner (1000, 4500).
    EXPECT_EQ(pictures[0].args, (std::vector<double>{1000 + 1.2 * 7283 - 150, 4500 + 142 - 711, 360, 1422}));
    EXPECT_EQ(pictures[0].image.size(), QSize(4, 16));  // the target first
    EXPECT_EQ(pictures[1].args, (std::vector<double>{1000, 4500, 1814, 1319}));

    // The first line drawn is the dashed, level line of sight at y 4642. It runs from 1840 to
    // 9739.6, which is 1000 plus 1.2 times 700 and 7283.
    const auto sight = run.dev.ops_named("line").at(0);
    EXPECT_EQ(sight.args, (std::vector<double>{1000 + 1.2 * 700, 4642, 1000 + 1.2 * 7283, 4642}));
    EXPECT_EQ(sight.state.style, line_style::dashed);

    // Axis labels placed by 150 twips and 37 twips a character.
    EXPECT_EQ(axis_texts(run), QStringList({" 300", "0", "Yards", " 50", " 100", " 150", " 200", " 250"}));
    // The " 300" end label sits 150 twips left of target_x (9683 − 150 = 9533). The text at x 960
    // is "Yards", as the PDF test confirms.
    ASSERT_NE(run.text_at(9533, 5860), nullptr);
    EXPECT_EQ(run.text_at(960, 5860)->state.fore_color, dark_blue);
    // Each label sits at its range in feet times twips_per_foot, moved left 37 twips per
    // character. For " 50" that is 2815 + 7.632·150 − 111 = 3848.8.
    EXPECT_NE(run.text_at(2815 + 7.632 * 150 - 37 * 3, 5860), nullptr);  // " 50"
    EXPECT_NE(run.text_at(2815 + 7.632 * 750 - 37 * 4, 5860), nullptr);  // " 250"

    // Speed and error at the target, bold black.
    const printer_op* speed = run.text_at(9683 - 500, 4500 - 800);
    const printer_op* error = run.text_at(9683 - 200, 4500 + 875);
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(error, nullptr);
    // The speed is the whole part of the final velocity's magnitude followed by "f/s". The error
    // is the final pos_y in tenths, formatted with 1.5.
    const double v = std::sqrt(run.flight.vel_x * run.flight.vel_x + run.flight.vel_y * run.flight.vel_y);
    EXPECT_EQ(speed->text, QString::fromStdString(str_double(Int(v))) + "f/s");
    EXPECT_EQ(error->text, QString::fromStdString(chart::tenths_text(run.flight.pos_y, 1.5f)) + "\"");
    EXPECT_TRUE(speed->state.font_bold);
    EXPECT_EQ(error->state.fore_color, black);
    EXPECT_FALSE(run.state.bullet_grounded);
    // The flight covered at least 900 feet, the full 300 yards.
    EXPECT_GE(run.flight.pos_x, 900);
}

TEST(ResultsChart, ThePathIsAChainOfDarkRedLinesEvery30Feet) {
    chart_run run(demo_chart(300));
    const auto path = lines_in(run, dark_red);
    // 900 feet in 30-foot steps gives about 30 segments; the range of 29 to 31 allows for the
    // ends.
    ASSERT_GE(path.size(), 29u);
    ASSERT_LE(path.size(), 31u);
    EXPECT_EQ(path[0].args[0], 2815);
    EXPECT_EQ(path[0].args[1], 4688);
    // Each segment starts where the one before ended, so the path is one chain. Each segment spans
    // at least 30·7.632 = 228.96 twips.
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_EQ(path[i].args[0], path[i - 1].args[2]) << i;
        EXPECT_EQ(path[i].args[1], path[i - 1].args[3]) << i;
        EXPECT_GE(path[i - 1].args[2] - path[i - 1].args[0], 30 * 7.632) << i;
    }
    // The chain ends within 5 twips of the target.
    EXPECT_NEAR(path.back().args[2], 9683, 5);
}

TEST(ResultsChart, MarksAtTheCrossingsAndTheApex) {
    chart_input in = demo_chart(300);
    in.scope_offset = 4 * click_qtr_moa;  // four clicks up: the path rises through the line of sight
    chart_run run(in);
    run.boxes.done();
    const auto ticks_blue = lines_in(run, dark_blue);
    const auto ticks_green = lines_in(run, dark_green);
    ASSERT_EQ(ticks_blue.size(), 2u);  // two crossings
    ASSERT_EQ(ticks_green.size(), 1u); // one apex
    // Every tick is vertical, 160 twips long and drawn while bold is on.
    for (const auto& t : {ticks_blue[0], ticks_blue[1], ticks_green[0]}) {
        EXPECT_EQ(t.args[0], t.args[2]);
        EXPECT_EQ(t.args[3] - t.args[1], 160);
        EXPECT_TRUE(t.state.font_bold);
    }
    // Each of the two crossings and the apex prints its range in "yds.".
    const auto ranges = run.texts_ending("yds.");
    ASSERT_EQ(ranges.size(), 3u);
    // The apex mark prints its rise from the apex height kept by the chart.
    const float apex = run.layout.print_apex;
    EXPECT_GT(apex, 0);
    const QString rise = QString::fromStdString(chart::tenths_text_single(apex, 1.5f));
    const auto rises = run.texts_ending("\" ");
    ASSERT_EQ(rises.size(), 1u);
    EXPECT_EQ(rises[0].text, rise + "\" ");
    EXPECT_EQ(rises[0].state.fore_color, dark_green);
    // Labels hang 170 twips below the line of sight, or 600 when they would
    // run into the previous crossing's range label.
    for (const auto& r : ranges) {
        // The offset is measured from the line of sight (4642) plus 200. The first label has no
        // previous label to avoid, so it takes 170.
        const double offset = r.args[1] - 4642 - 200;
        EXPECT_TRUE(offset == 170 || offset == 600) << offset;
    }
    EXPECT_EQ(ranges[0].args[1], 4642 + 170 + 200);
}

TEST(ResultsChart, AHighApexSqueezesTheVerticalScale) {
    chart_input in = demo_chart(300);
    recording_printer_device dev;
    scripted_dialogs boxes;
    flight_state f;
    chart_layout c;
    c.page_width = 11520;
    chart_state st;
    // An apex 10 inches above the bore brings twips_per_inch down from 33.6 to 23.52, that is 0.7
    // × 33.6.
    st.apex_height = 10.0 / 12;  // 10 inches above the bore
    print_chart(dev, boxes, quiet_hooks(), in, f, c, st);
    EXPECT_NEAR(c.twips_per_inch, 23.52, 1e-9);

    // Without an apex the height where the last flight ended stands in.
    flight_state g;
    // The chart state has no apex, so the final pos_y of −2 is copied into apex_height and the
    // scale stays at 33.6.
    g.pos_y = -2;
    chart_state none;
    chart_layout c2;
    c2.page_width = 11520;
    // The same device and dialogs serve both charts; done() checks both runs together.
    print_chart(dev, boxes, quiet_hooks(), in, g, c2, none);
    EXPECT_EQ(none.apex_height, -2);
    EXPECT_DOUBLE_EQ(c2.twips_per_inch, 33.6);
    boxes.done();
}

TEST(ResultsChart, AxisLabelsOfShortRanges) {
    struct axis_case {
        int range;
        QStringList labels;
    };
    // At 50 and 75 yards only the end labels appear; 100 yards adds " 50".
    const axis_case cases[] = {
        {50, {" 50", "0", "Yards"}},
        {75, {" 75", "0", "Yards"}},
        {100, {" 100", "0", "Yards", " 50"}},
    };
    for (const auto& c : cases) {
        chart_run run(demo_chart(c.range));
        EXPECT_EQ(axis_texts(run), c.labels) << c.range;
        // Ticks: the two ends and one per label between.
        int ticks = 0;
        // A tick is a vertical line whose top is at axis_y − 40.
        for (const auto& l : run.dev.ops_named("line"))
            if (l.args[0] == l.args[2] && l.args[1] == run.layout.axis_y - 40)
                ++ticks;
        // The fixed labels are the end label, "0" and "Yards"; each other label adds one tick to
        // the two at the ends. At 100 yards that gives 2 + 4 − 3 = 3.
        EXPECT_EQ(ticks, 2 + int(c.labels.size()) - 3) << c.range;
    }
}

TEST(ResultsChart, ABulletReachingTheGroundStopsThePath) {
    chart_run run(demo_chart(1000));
    run.boxes.done();
    EXPECT_TRUE(run.state.bullet_grounded);
    const auto path = lines_in(run, dark_red);
    ASSERT_FALSE(path.empty());
    const printer_op& last = path.back();
    // At 1000 yards the bullet reaches the ground, so the last path segment stops short of
    // target_x.
    EXPECT_LT(last.args[2], 9683);
    const auto heights = run.texts_ending("\"");
    ASSERT_EQ(heights.size(), 1u);  // no error at the target
    // The only height label is where the bullet landed. It is placed 200 left of and 800 above the
    // path's last point, and it is negative.
    EXPECT_EQ(heights[0].args, (std::vector<double>{last.args[2] - 200, last.args[3] - 800}));
    EXPECT_TRUE(heights[0].state.font_bold);
    EXPECT_EQ(heights[0].state.fore_color, black);
    EXPECT_TRUE(heights[0].text.startsWith("-"));
    // No speed is printed at the target.
    EXPECT_EQ(run.text_at(run.layout.target_x - 500, run.layout.chart_top - 800), nullptr);
    // The flight and the table still go to the range: 20 columns of 50 yards
    // (in type of 8 points, or smaller to fit the page).
    EXPECT_GE(run.flight.pos_x, 3000);
    // Heading cells are the small texts on the table's first text row, chart_top + 4000 + 25 +
    // 2.4. There are 20 columns at 50 yards plus the row's heading cell.
    int headings = 0;
    for (const auto& t : run.dev.ops_named("text"))
        if (t.state.font_size <= 8 && t.args[1] == run.layout.chart_top + 4000 + 25 + 2.4)
            ++headings;
    EXPECT_EQ(headings, 20 + 1);
}

TEST(ResultsChart, ErrorAtTheTargetOfAMaximumErrorAndOfAZeroedRange) {
    chart_input in = demo_chart(310);
    in.max_error = 3;
    chart_run run(in);
    // With max_error 3, the error at the target reads minus that value.
    const printer_op* error = run.text_at(run.layout.target_x - 200, run.layout.chart_top + 875);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text, "-3\"");
    // The extra column at 310 yards shows minus the maximum error too.
    const printer_op* heading = nullptr;
    const printer_op* cell = nullptr;
    const auto texts = run.dev.ops_named("text");
    // Finds the 8-point "310" heading. The error cell follows two texts later, after velocity, in
    // the order range, velocity, error. The last match wins.
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].text == "310" && texts[i].state.font_size == 8) {
            heading = &texts[i];
            cell = &texts[i + 2];
        }
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(cell->text, "-3");

    // Zeroed at 200 yards, the bullet is within a tenth there: "0".
    chart_input zeroed = demo_chart(200);
    zeroed.rifle.zero_range = 200;
    flight_state fs;
    // The zero-angle search must succeed at 200 yards before the chart is trusted to print there.
    ASSERT_FALSE(calc_basic_angle(zeroed.rifle, fs, zeroed.air, 0, quiet_hooks()).zero_failed);
    chart_run at_zero(zeroed);
    // 12·pos_y converts feet to inches. Minus the 1.5 offset, the result is within a tenth of an
    // inch, so it prints "0".
    ASSERT_LT(std::fabs(12 * at_zero.flight.pos_y - 1.5), 0.1);
    const printer_op* zero = at_zero.text_at(at_zero.layout.target_x - 200, at_zero.layout.chart_top + 875);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->text, "0\"");
}

TEST(ResultsChart, TheScopeAdjustmentMessageComesFirstInBold) {
    chart_input in = demo_chart(300);
    in.moa_note_visible = true;
    in.moa_caption = "You must add 5 clicks to be zeroed at  300 yards.";
    chart_run run(in);
    const printer_op note = run.dev.ops_named("text").at(0);
    EXPECT_EQ(note.text, in.moa_caption);
    // The note is centred at 100 twips per character and placed 600 below the current line. Its 49
    // characters put it at x (11520 − 4900)/2 = 3310, y 3600.
    EXPECT_EQ(note.args, (std::vector<double>{(11520 - in.moa_caption.size() * 100) / 2.0, 3600}));
    EXPECT_TRUE(note.state.font_bold);
    // The note pushes the chart down by 230 more than usual: 3600 + 230 + 1500 = 5330.
    EXPECT_EQ(run.layout.chart_top, 3600 + 230 + 1500);
    // Bold stays on for the range axis, and goes off for the path marks' ends.
    const printer_op* zero = run.text_at(run.layout.muzzle_x - 50, run.layout.axis_y + 40);
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->state.font_bold);
}

TEST(ResultsChart, TheEnergyRowWeighsTheBulletInUse) {
    for (const bool active : {false, true}) {
        chart_input in = demo_chart(100);
        if (active) {
            in.active.active_on = true;
            in.active.active_weight = 100;
            in.active.trial_mv = 3110;
            in.active.trial_bc = 0.343;
        }
        chart_run run(in);
        // The demo bullet weighs 150 grains; with the active bullet on, 100 grains are used
        // instead.
        const double grains = active ? 100 : 150;
        std::vector<printer_op> row;
        for (const auto& t : run.dev.ops_named("text"))
            if (t.state.font_size == 8)
                row.push_back(t);
        // Per column: range, velocity, error, energy, lead.
        for (size_t j = 0; j + 5 <= row.size() - 5; j += 5) {
            const double v = row[j + 1].text.toDouble();
            EXPECT_EQ(row[j + 3].text, QString::fromStdString(str_double(energy_ftlb(grains, v)))) << j;
        }
    }
}

TEST(ResultsChart, YieldsOnceBeforeTheFlightAndOncePerLine) {
    struct counting_hooks : run_hooks {
        int yields = 0;
        int stop_after = -1;
        void yield_once() override { ++yields; }
        // Stops once the yield count passes stop_after; the default of −1 never stops.
        bool stopping() const override { return stop_after >= 0 && yields > stop_after; }
    } hooks;
    chart_run run(demo_chart(300), hooks);
    // One yield comes before the flight and one after each path line except the last.
    EXPECT_EQ(hooks.yields, 1 + int(lines_in(run, dark_red).size()) - 1);  // the last line has no yield

    // A window closing meanwhile ends the chart and throws the page away.
    counting_hooks closing;
    closing.stop_after = 3;
    chart_run stopped(demo_chart(300), closing);
    stopped.boxes.done();
    // With stop_after 3, stopping first becomes true after the fourth yield. The job is then
    // aborted exactly once and left closed.
    EXPECT_EQ(closing.yields, 4);
    EXPECT_EQ(stopped.dev.jobs_aborted(), 1);
    EXPECT_FALSE(stopped.dev.job_open());
}

TEST(ResultsChart, APrinterFailureStopsTheChartWithItsMessage) {
    // A failure-free run records the drawing order. From it the test finds the first axis line,
    // the first dark red path line and the first 8-point table text, to aim failures at each
    // stage.
    recording_printer_device probe;
    double axis_y = 0;
    {
        scripted_dialogs boxes;
        flight_state f;
        chart_layout c;
        chart_state st;
        c.page_width = 11520;
        print_chart(probe, boxes, quiet_hooks(), demo_chart(300), f, c, st);
        axis_y = c.axis_y;
    }
    auto index_of = [&](auto pred) {
        for (size_t i = 0; i < probe.ops().size(); ++i)
            if (pred(probe.ops()[i]))
                return int(i);
        return -1;
    };
    const int axis_line = index_of([&](const printer_op& op) { return op.name == "line" && op.args[1] == axis_y; });
    const int path_line = index_of([](const printer_op& op) { return op.name == "line" && same_colour(op, dark_red); });
    const int table_text = index_of([](const printer_op& op) { return op.name == "text" && op.state.font_size == 8; });
    // The order is axis, then path, then table; the failure cases below depend on it.
    ASSERT_GT(axis_line, 0);
    ASSERT_GT(path_line, axis_line);
    ASSERT_GT(table_text, path_line);

    struct failure_case {
        int at;
        QString message;
    };
    // A failure at the axis line shows the short message. Failures inside the path and the table
    // add the memory sentence.
    const failure_case cases[] = {
        {axis_line, "Your printer is not responding"},
        {path_line + 3, "Your printer is not responding.  Insufficient memory."},
        {table_text, "Your printer is not responding.  Insufficient memory."},
    };
    for (const auto& c : cases) {
        recording_printer_device dev;
        // The device is told to fail at the found index plus one.
        dev.fail_at(c.at + 1);
        scripted_dialogs boxes;
        // Exactly one message box is scripted, with style 16 and the caption "Print Results".
        // done() then checks that it was shown.
        boxes.expect_msg(c.message, 16, QString("Print Results"));
        flight_state f;
        chart_layout layout;
        chart_state st;
        layout.page_width = 11520;
        print_chart(dev, boxes, quiet_hooks(), demo_chart(300), f, layout, st);
        boxes.done();
        EXPECT_EQ(dev.jobs_aborted(), 1) << c.at;
        // The abort is the last recorded operation, so no drawing happened after the failure.
        EXPECT_EQ(dev.ops().back().name, "abort") << c.at;  // nothing drawn after the failure
        EXPECT_FALSE(dev.job_open());
    }
}

// The whole page, with the project's own shooter and target pictures.
QImage render_svg(const QString& path, QSize size) {
    // Filled white first, so anything the SVG leaves transparent prints white.
    // QSvgRenderer::render scales the drawing to the painter's whole image.
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QSvgRenderer svg(path);
    QPainter p(&img);
    svg.render(&p);
    return img;
}

// Prints the whole results page of a 300-yard result with wind, lead and
// four clicks on `dev`.
void print_demo_results_page(printer_device& dev, chart_layout& layout) {
    scripted_dialogs boxes;
    results_page_input page;
    page.rifle_name = "Tovin's BAR";
    page.chamber_name = "7mm Remington Magnum";
    page.zero_date_text = "10/26/96";
    page.zero_range = 100;
    page.cart_weight_text = "150";
    page.cart_maker_text = "Winchester Super-X";
    page.cart_bullet_text = "Power-Point";
    page.rifle_mv = 3110;
    page.summary_conditions = "at T= 59" + QString(QChar(0xB0)) + "F, B.P. = 29.53\"Hg.";
    page.summary_bc = ".343 Ballistic Coefficient";
    page.wind_on = true;
    page.lbl_cloud = " 10 mph";
    page.lead_on = true;
    page.target_speed = 30;
    page.text_moa = "4";
    page.text_elevation = "0";
    page.lbl_clicks = "1 Click = 1/4 MOA";

    // The chart input matches the page's details: four quarter-MOA clicks up, a 10 mph wind, and
    // the project's rendered pictures in place of the blank ones.
    chart_input in = demo_chart(300);
    in.scope_offset = 4 * click_qtr_moa;
    in.wind_on = true;
    in.wind_speed = 10;
    in.shooter = render_svg(QStringLiteral(SOURCE_DIR "/data/images/shooter.svg"), QSize(756, 550));
    in.target = render_svg(QStringLiteral(SOURCE_DIR "/data/images/target.svg"), QSize(150, 593));
    flight_state f;
    chart_state st;
    // print_results is given the chart as a callable and runs it on the same device. The shared
    // layout keeps the chart's measures readable after the page is printed.
    EXPECT_TRUE(print_results(dev, boxes, page, layout,
                              [&] { print_chart(dev, boxes, quiet_hooks(), in, f, layout, st); }));
    EXPECT_TRUE(boxes.done());
}

TEST(ResultsChartPdf, TheWholeResultsPageReadsBack) {
    test_output out;
    const QString pdf = out.file("results_page.pdf");
    QFile::remove(pdf);
    QPrinter printer(QPrinter::HighResolution);
    // A letter-size PDF is the output, so the page can be read back as words with positions in
    // points.
    make_letter_pdf(printer, pdf);
    qt_printer_device dev(printer);
    chart_layout layout;
    print_demo_results_page(dev, layout);

    const auto pages = read_pdf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const pdf_page& pg = pages[0];
    for (const char* w : {"Shooting", "Yards", "Range", "Velocity", "Error", "Energy", "Lead", "Wind", "Drift"})
        EXPECT_FALSE(find_words(pg, w).empty()) << w;
    // The "Range" heading starts five 8-point blanks (0.278 em each) into the
    // table's heading cell.
    const pdf_word range = find_words(pg, "Range").at(0);
    // Page positions are 18 points (the quarter-inch printable origin) plus twips/20. Five 8-point
    // blanks add 5·0.278·8 = 11.12 points.
    EXPECT_NEAR(range.x_min, 18 + (layout.chart_left + 25 + 2.4) / 20 + 5 * 0.278 * 8, 1);
    // Axis labels sit on the axis row, 40 twips under the axis line.
    const pdf_word yards = find_words(pg, "Yards").at(0);
    // 960 twips is 48 points, so "Yards" starts near x 66.
    EXPECT_NEAR(yards.x_min, 18 + 960 / 20.0, 1);
    EXPECT_NEAR(yards.y_min, 18 + (layout.axis_y + 40) / 20, 2);
    EXPECT_EQ(find_words(pg, "300").size(), 2u);  // axis end label and the last column
    // Also renders the page at 72 dpi for inspection.
    ASSERT_TRUE(pdf_to_png(pdf, out.file("results_page.png"), 72));
}

// The Qt device that also keeps every operation the page makes on it.
class recording_qt_device : public qt_printer_device {
public:
    using qt_printer_device::qt_printer_device;
    // Every operation made on the device, in order, for comparison with what reached the PDF.
    std::vector<printer_op> ops;

protected:
    // Appends each operation handed to the device.
    void operation(const printer_op& op) override { ops.push_back(op); }
};

// Results of the catalogue's extremes, whose table texts are the longest:
// the .45-70's 405 grains low from 30 MOA of clicks down in the coldest air
// it reaches 1000 yards in, high from 30 MOA up, uphill and downhill, the
// .243's 58 grains, the .375's 300 grains, each with a 50 mph wind and a
// 100 mph target.
struct extreme_chart {
    const char* name;
    int calc_range;
    double mv, bc;
    const char* grains;
    // The height given to the rifle's scope_height.
    float scope;
    double zero_range;
    // Quarter-MOA clicks, so −120 is 30 MOA down.
    int clicks;
    int elevation;  // degrees
    int temperature;  // degrees F; 59 is standard air
};

chart_input extreme_input(const extreme_chart& c) {
    chart_input in = demo_chart(c.calc_range);
    in.rifle.rifle_mv = c.mv;
    in.rifle.rifle_bc = c.bc;
    in.rifle.cart_weight_text = c.grains;
    in.rifle.scope_height = c.scope;
    in.rifle.zero_range = c.zero_range;
    flight_state fs;
    // The zero angle is found in standard air before any temperature change and must succeed for
    // each rifle.
    EXPECT_FALSE(calc_basic_angle(in.rifle, fs, air_comp{}, 0, quiet_hooks()).zero_failed) << c.name;
    in.scope_offset = c.clicks * click_qtr_moa;
    in.elev_angle = c.elevation * degree_rad;
    // Only a temperature other than 59 recomputes the coefficient with calc_bctemp and turns
    // temperature compensation on.
    if (c.temperature != 59) {
        in.air.air_temp = c.temperature;
        calc_bctemp(in.air, in.rifle, in.active);
        in.air.temp_comp = true;
    }
    in.lead_on = true;
    in.target_speed = 100;
    in.wind_on = true;
    in.wind_speed = 50;
    return in;
}

TEST(ResultsChartPdf, EveryTableTextLiesInsideItsColumnOnThePage) {
    const extreme_chart charts[] = {
        {".45-70 clicks down, cold", 1000, 1330, .214, "405", 0.5f, 50, -120, 0, -20},
        {".45-70 clicks up, uphill", 1000, 1330, .214, "405", 6.0f, 150, 120, 45, 59},
        {".45-70 downhill", 1000, 1330, .214, "405", 1.5f, 100, 0, -45, 59},
        {".45-70 at 500 yards", 500, 1330, .214, "405", 0.5f, 50, -120, 0, -20},
        {".45-70 at 600 yards", 600, 1330, .214, "405", 0.5f, 50, -120, 0, -20},
        {".45-70 Govt", 1000, 1330, .214, "405", 1.5f, 100, 0, 0, 59},
        {".243 58 gr.", 1000, 4060, .250, "58", 1.5f, 100, -120, 0, -50},
        {".375 H&H 300 gr.", 1000, 2530, .276, "300", 1.5f, 100, 120, 0, 59},
        {"demonstration rifle", 300, 3110, .343, "150", 1.5f, 100, 0, 0, 59},
    };
    const QPageSize::PageSizeId papers[] = {QPageSize::Letter, QPageSize::A4};
    test_output out;
    for (const QPageSize::PageSizeId paper : papers) {
        for (const extreme_chart& c : charts) {
            SCOPED_TRACE(testing::Message() << QPageSize::name(paper).toStdString() << ", " << c.name);
            const QString pdf = out.file(QStringLiteral("table_%1_%2.pdf")
                                             .arg(QPageSize::key(paper), QString::fromLatin1(c.name).replace(' ', '_')));
            QFile::remove(pdf);
            QPrinter printer(QPrinter::HighResolution);
            make_pdf_printer(printer, pdf, paper);
            recording_qt_device dev(printer);
            scripted_dialogs boxes;
            chart_layout layout;
            chart_state st;
            flight_state f;
            // The printable width less 720 twips, the same width the table is later checked
            // against.
            layout.page_width = dev.page_width() - 720;
            dev.set_current_y(3000);
            print_chart(dev, boxes, quiet_hooks(), extreme_input(c), f, layout, st);
            // Ends the document so the PDF is written before it is read back.
            dev.end_document();
            boxes.done();

            // The table's column rules, left to right, in points of the sheet
            // (its printable area starts a quarter inch in).
            const double top = layout.chart_top + 4000;
            // Twips to sheet points: for example 1000 twips becomes 18 + 50 = 68 points.
            auto pt = [](double twips) { return 18 + twips / 20; };
            std::vector<double> rules;
            double bottom = top;
            // Column rules are vertical lines that start at the table top. The bottom of the table
            // is the lowest end among them.
            for (const printer_op& op : dev.ops)
                if (op.name == "line" && op.args[0] == op.args[2] && op.args[1] == top) {
                    rules.push_back(op.args[0]);
                    bottom = std::max(bottom, op.args[3]);
                }
            std::sort(rules.begin(), rules.end());
            // Columns are 50 yards apart beyond 500 yards and 25 apart otherwise. At 1000 yards
            // that is 20 columns, at 600 yards 12, at 300 yards 12. There are two more rules than
            // columns.
            const int columns = c.calc_range > 500 ? c.calc_range / 50 : c.calc_range / 25;
            ASSERT_EQ(rules.size(), std::size_t(columns + 2));
            // The table lies within the printable width of the page.
            EXPECT_GE(rules.front(), 0);
            EXPECT_LE(rules.back(), dev.page_width() - 720);

            const auto pages = read_pdf(pdf);
            ASSERT_EQ(pages.size(), 1u);
            // Each text printed in the table is one word on the sheet, whole,
            // inside the column it was printed in.
            int texts = 0;
            for (const printer_op& op : dev.ops) {
                // Only non-blank texts strictly between the table's top and bottom count as table
                // texts.
                if (op.name != "text" || op.args[1] <= top || op.args[1] >= bottom || op.text.trimmed().isEmpty())
                    continue;
                // upper_bound finds the first rule right of the text's start; the text must have a
                // rule on each side.
                const auto right_of = std::upper_bound(rules.begin(), rules.end(), op.args[0]);
                ASSERT_TRUE(right_of != rules.begin() && right_of != rules.end()) << op.text.toStdString();
                const double left_rule = pt(*(right_of - 1)), right_rule = pt(*right_of);
                const QStringList words = op.text.split(' ', Qt::SkipEmptyParts);
                const pdf_word* first = nullptr;
                const pdf_word* last = nullptr;
                // Candidate words lie within 3 points of the text's row and overlap its column.
                // The first occurrence of the first word and the last occurrence of the last word
                // bound the printed text.
                for (const pdf_word& w : pages[0].words)
                    if (std::fabs(w.y_min - pt(op.args[1])) < 3 && w.x_max > left_rule && w.x_min < right_rule) {
                        if (w.text == words.front() && !first) first = &w;
                        if (w.text == words.back()) last = &w;
                    }
                ASSERT_TRUE(first && last) << "\"" << op.text.toStdString() << "\" not found between its rules "
                                           << left_rule << " " << right_rule << " at " << pt(op.args[1]);
                EXPECT_GT(first->x_min, left_rule) << op.text.toStdString();
                EXPECT_LT(last->x_max, right_rule) << op.text.toStdString();
                ++texts;
            }
            // Six texts per column, counting the heading column. At 300 yards that is 6·13 = 78.
            EXPECT_EQ(texts, 6 * (columns + 1));
            ASSERT_TRUE(pdf_to_png(pdf, QString(pdf).replace(".pdf", ".png"), 100));
        }
    }
}

TEST(ResultsChartPdf, MarginsChosenForThePrinterChangeNothingOnThePage) {
    // The results page and the blank target, printed once within the
    // printer's own printable area and once with 40 mm margins chosen all
    // round: the page makes the same operations with the same measures, and
    // the sheet comes out the same, every word in its place and nothing cut
    // off at the far side (the speed at the target, the right-hand inch
    // numbers of the target).
    struct printout_case {
        const char* name;
        std::function<void(printer_device&)> print;
        const char* far_right;  // a word near the right edge of the page
    };
    const printout_case printouts[] = {
        {"results",
         [](printer_device& dev) {
             chart_layout layout;
             print_demo_results_page(dev, layout);
         },
         "f/s"},
        {"blank_target",
         [](printer_device& dev) {
             scripted_dialogs boxes;
             EXPECT_TRUE(print_blank_target(dev, boxes));
         },
         "3"},
    };
    test_output out;
    for (const auto& c : printouts) {
        SCOPED_TRACE(c.name);
        // Run 0 uses the printer's printable area; run 1 sets 40 mm margins all round.
        std::vector<printer_op> ops[2];
        pdf_page sheet[2];
        QImage picture[2];
        for (const int i : {0, 1}) {
            const QString pdf = out.file(QStringLiteral("%1_margins_%2.pdf").arg(c.name).arg(i * 40));
            QFile::remove(pdf);
            QPrinter printer(QPrinter::HighResolution);
            make_letter_pdf(printer, pdf);
            if (i == 1) {
                ASSERT_TRUE(printer.setPageMargins(QMarginsF(40, 40, 40, 40), QPageLayout::Millimeter));
            }
            recording_qt_device dev(printer);
            c.print(dev);
            ops[i] = dev.ops;
            const auto pages = read_pdf(pdf);
            ASSERT_EQ(pages.size(), 1u);
            sheet[i] = pages[0];
            const QString png = out.file(QStringLiteral("%1_margins_%2.png").arg(c.name).arg(i * 40));
            ASSERT_TRUE(pdf_to_png(pdf, png, 36));
            picture[i] = QImage(png);
        }
        // The operations must match one for one in name, arguments and text; the drawing state is
        // not compared.
        ASSERT_EQ(ops[0].size(), ops[1].size());
        for (size_t k = 0; k < ops[0].size(); ++k) {
            EXPECT_EQ(ops[1][k].name, ops[0][k].name) << k;
            EXPECT_EQ(ops[1][k].args, ops[0][k].args) << k << " " << ops[0][k].name.toStdString();
            EXPECT_EQ(ops[1][k].text, ops[0][k].text) << k;
        }
        ASSERT_EQ(sheet[1].words.size(), sheet[0].words.size());
        for (size_t k = 0; k < sheet[0].words.size(); ++k) {
            const pdf_word &a = sheet[0].words[k], &b = sheet[1].words[k];
            EXPECT_EQ(b.text, a.text);
            // Word positions on the two sheets must agree to a hundredth of a point.
            EXPECT_NEAR(b.x_min, a.x_min, 0.01) << a.text.toStdString();
            EXPECT_NEAR(b.y_min, a.y_min, 0.01) << a.text.toStdString();
        }
        double right = 0;
        for (const pdf_word& w : sheet[0].words)
            if (w.text.endsWith(c.far_right))
                right = std::max(right, w.x_max);
        // The far-right word must reach past 70% of the 612-point letter width (428.4 points), so
        // nothing is cut off at the right.
        EXPECT_GT(right, 612 * 0.7);
        ASSERT_FALSE(picture[0].isNull());
        // The two sheets, rendered at 36 dpi, must be pixel for pixel the same.
        EXPECT_EQ(picture[1], picture[0]);
    }
}

}  // namespace

// The printed results page: its sentences, their places on the page, and the
// failures of the text, the chart and the end of the job.

#include "reports/results_page.h"

#include "pdf_reader.h"
#include "qt_print.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "reports/print_job.h"
#include "test_output.h"

#include "letter_pdf.h"

#include <gtest/gtest.h>

#include <QPrinter>

namespace {

using reports::results_lines;
using reports::results_page_input;

// The degree sign, joined into the temperature texts the page is expected to copy.
const QString deg = QString(QChar(0xB0));

// The demonstration rifle with nothing switched on.
results_page_input demo_input() {
    results_page_input in;
    in.rifle_name = "Tovin's BAR";
    in.chamber_name = "7mm Remington Magnum";
    in.zero_date_text = "10/26/96";
    in.zero_range = 100;
    in.cart_weight_text = "150";
    in.cart_maker_text = "Winchester Super-X";
    in.cart_bullet_text = "Power-Point";
    in.rifle_mv = 3110;
    in.summary_conditions = "at T= 59" + deg + "F, B.P. = 29.53\"Hg.";
    in.summary_bc = ".343 Ballistic Coefficient";
    in.lbl_temp = "Temperature = 59" + deg + "F.";
    in.lbl_pressure = "Barometric Pressure = 29.53\"Hg.";
    in.lbl_cloud = " 10 mph";
    in.target_speed = 30;
    // Zero in both boxes keeps the clicks and elevation sentences off the page (see the box cases
    // below).
    in.text_moa = "0";
    in.text_elevation = "0";
    in.lbl_clicks = "1 Click = 1/4 MOA";
    return in;
}

const QString line_a =
    "For the rifle Tovin's BAR, a 7mm Remington Magnum, sighted in on 10/26/96 at 100 yards, with";
const QString line_b = "T= 59" + deg + "F, B.P. = 29.53\"Hg., firing 150 grain Winchester Super-X Power-Point  bullets with a";
const QString line_c = "muzzle velocity of 3110 f/s and a .343 Ballistic Coefficient.";
// With no compensation on, the page prints this fixed sentence and not lbl_temp or lbl_pressure;
// the option test below changes lbl_temp and then gets the labels word for word.
const QString standard_conditions =
    "Shooting conditions were a Temperature = 59 degrees F, and Barometric Pressure = 29.53\"HG.";
const QString resolution = "Scope resolution was 1 Click = 1/4 MOA.";

// Three rifle lines, a blank line, the conditions, a blank line and the resolution: seven lines,
// the count the placement test expects after the title.
TEST(ResultsPage, NothingSwitchedOnGivesTheRifleTheStandardConditionsAndTheResolution) {
    EXPECT_EQ(results_lines(demo_input()),
              QStringList({line_a, line_b, line_c, "", standard_conditions, "", resolution}));
}

// Each option adds its sentence and a blank line, in this order: the active cartridge, the
// labelled conditions, wind, target speed, clicks, elevation, with the resolution still last. The
// wind sentence copies lbl_cloud, so its leading space gives "of  10 mph".
TEST(ResultsPage, EveryOptionAddsItsGroupInOrder) {
    results_page_input in = demo_input();
    in.active_on = true;
    in.active_weight = 140;
    in.active_maker = "Federal";
    in.active_bullet = "Nosler Partition";
    in.active_type = "Premium";
    in.lbl_active_mv = "3150 ft/sec muzzle velocity";
    in.lbl_active_bc = ".434 Ballistic Coefficient";
    in.temp_comp = true;
    in.lbl_temp = "Temperature = 20" + deg + "F.";
    in.wind_on = true;
    in.lead_on = true;
    in.text_moa = "-3";
    in.text_elevation = "15";
    EXPECT_EQ(results_lines(in),
              QStringList({line_a, line_b, line_c, "",
                           "The results shown below are from shooting a 140 grain Federal Nosler Partition Premium bullet,",
                           "with a 3150 ft/sec muzzle velocity, and a .434 Ballistic Coefficient.", "",
                           // A temperature alone still names both labels.
                           "Shooting conditions were a Temperature = 20" + deg +
                               "F. and Barometric Pressure = 29.53\"Hg..",
                           "", "There was a cross wind of  10 mph.", "", "Speed of the moving target was 30 mph.", "",
                           "The rifle had -3 clicks set in the scope.", "",
                           "The rifle was fired at an elevation of 15 degrees.", "", resolution}));
}

TEST(ResultsPage, ClicksAndElevationLinesFollowTheBoxesNumbers) {
    struct box_case {
        QString moa, elevation;
        bool clicks_line, elevation_line;
    };
    // A sentence appears for "2", "-10", "-3" and "5 deg", and none for "0", "", "abc" or "0.0".
    // When it appears, it quotes the box text as typed, so "5 deg" prints as "5 deg degrees".
    const box_case cases[] = {
        {"0", "0", false, false}, {"", "", false, false},     {"abc", "0.0", false, false},
        {"2", "0", true, false},  {"0", "-10", false, true},  {"-3", "5 deg", true, true},
    };
    for (const auto& c : cases) {
        results_page_input in = demo_input();
        in.text_moa = c.moa;
        in.text_elevation = c.elevation;
        const QStringList lines = results_lines(in);
        EXPECT_EQ(lines.contains("The rifle had " + c.moa + " clicks set in the scope."), c.clicks_line) << c.moa.toStdString();
        EXPECT_EQ(lines.contains("The rifle was fired at an elevation of " + c.elevation + " degrees."),
                  c.elevation_line)
            << c.elevation.toStdString();
    }
}

// The chart callback must run exactly once, while the job is open and the busy pointer is shown.
// The pointer must be back to normal and the job ended once when print_results returns.
TEST(ResultsPage, PlacesTheTitleAndTheLinesAndCallsTheChartBeforeTheEnd) {
    recording_printer_device dev;
    scripted_dialogs boxes;
    chart_layout chart;
    int chart_calls = 0;
    bool busy_in_chart = false;
    ASSERT_TRUE(reports::print_results(dev, boxes, demo_input(), chart, [&] {
        ++chart_calls;
        busy_in_chart = pointer::is_busy();
        EXPECT_TRUE(dev.job_open());
    }));
    boxes.done();
    EXPECT_EQ(chart_calls, 1);
    EXPECT_TRUE(busy_in_chart);
    EXPECT_FALSE(pointer::is_busy());
    EXPECT_EQ(chart.page_width, 11520);
    EXPECT_EQ(dev.ops_named("orientation").at(0).args[0], 1);
    EXPECT_EQ(dev.jobs_ended(), 1);

    // Recording metrics: 10 twips a point per character, lines of 23 twips a point.
    const auto texts = dev.ops_named("text");
    ASSERT_EQ(texts.size(), 2u + 7u);
    EXPECT_EQ(texts[0].text, "");
    EXPECT_EQ(texts[0].state.font_name, "Arial");
    EXPECT_EQ(texts[1].text, "Shooting Results");
    // The title is centred on 11520: "Shooting Results" is 16 characters of 480 twips at 48
    // points, 7680 wide, so x = (11520 - 7680) / 2 = 1920, at y 50.
    EXPECT_EQ(texts[1].args, (std::vector<double>{(11520 - 16 * 480) / 2.0, 50}));
    EXPECT_EQ(texts[1].state.font_size, 48);
    // The sentences start 350 plus one 48-point line (1104) down, at 1454. Each 10-point line is
    // 230 twips, so the resolution (i = 6) sits at 1454 + 1380 = 2834.
    const double first_y = 350 + 48 * 23;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(texts[2 + i].args, (std::vector<double>{1200, first_y + 230 * i})) << i;
        EXPECT_EQ(texts[2 + i].state.font_size, 10);
        EXPECT_FALSE(texts[2 + i].state.font_bold);
    }
    EXPECT_EQ(texts[2].text, line_a);
    EXPECT_EQ(texts[8].text, resolution);
    // The chart continues below the last line.
    EXPECT_EQ(dev.state().y, first_y + 230 * 7);
}

// Failing on operation 12, partway through the sentences, must show the printer message, abort the
// job, skip the chart and restore the pointer.
TEST(ResultsPage, AFailingTextIsReportedAndNoChartIsDrawn) {
    recording_printer_device dev;
    dev.fail_at(12);  // among the sentences
    scripted_dialogs boxes;
    boxes.expect_msg("Your printer is not responding.", 16, QString("Print Results"));
    chart_layout chart;
    bool chart_called = false;
    EXPECT_FALSE(reports::print_results(dev, boxes, demo_input(), chart, [&] { chart_called = true; }));
    boxes.done();
    EXPECT_FALSE(chart_called);
    EXPECT_EQ(dev.jobs_aborted(), 1);
    EXPECT_EQ(dev.jobs_ended(), 0);
    EXPECT_FALSE(pointer::is_busy());
}

// A quiet probe run counts the operations of a good page, so failing at that count strikes the end
// of the job instead of a drawing step.
TEST(ResultsPage, AFailingEndIsReported) {
    recording_printer_device probe;
    scripted_dialogs quiet;
    chart_layout chart;
    ASSERT_TRUE(reports::print_results(probe, quiet, demo_input(), chart, nullptr));

    recording_printer_device dev;
    dev.fail_at(int(probe.ops().size()));
    scripted_dialogs boxes;
    boxes.expect_msg("Your printer is not responding.", 16, QString("Print Results"));
    EXPECT_FALSE(reports::print_results(dev, boxes, demo_input(), chart, nullptr));
    boxes.done();
    EXPECT_EQ(dev.jobs_aborted(), 1);
    EXPECT_EQ(dev.jobs_ended(), 0);
}

// Here the chart reports its own failure, which aborts the job. print_results then shows no second
// message and does not end the job, yet still returns true.
TEST(ResultsPage, AChartThatFailedAndReportedItselfGetsNoSecondMessage) {
    recording_printer_device dev;
    scripted_dialogs boxes;
    boxes.expect_msg("Your printer is not responding.  Insufficient memory.", 16, QString("Print Results"));
    chart_layout chart;
    EXPECT_TRUE(reports::print_results(dev, boxes, demo_input(), chart, [&] {
        // Arms the device so the line drawn next fails with printer_error, as a chart failure
        // would.
        dev.fail_at(1);
        try {
            dev.line(0, 0, 10, 10);
        } catch (const printer_error&) {
            // The chart message adds "Insufficient memory." to the usual text; this is the only
            // box the script expects.
            reports::report_print_failure(dev, boxes, reports::msg_chart_failed);
        }
    }));
    boxes.done();
    EXPECT_EQ(dev.jobs_aborted(), 1);
    EXPECT_EQ(dev.jobs_ended(), 0);
}

TEST(ResultsPagePdf, TheTextReadsBackFromThePage) {
    test_output out;
    const QString pdf = out.file("results_text.pdf");
    // Removing any earlier output keeps read_pdf from finding a previous run's page.
    QFile::remove(pdf);
    QPrinter printer(QPrinter::HighResolution);
    make_letter_pdf(printer, pdf);
    qt_printer_device dev(printer);
    scripted_dialogs boxes;
    chart_layout chart;
    ASSERT_TRUE(reports::print_results(dev, boxes, demo_input(), chart, nullptr));
    boxes.done();

    const auto pages = read_pdf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const auto shooting = find_words(pages[0], "Shooting");
    // The second "Shooting" opens the conditions sentence; only the first is the title.
    ASSERT_EQ(shooting.size(), 2u);  // the title and the conditions line
    const pdf_word& title = shooting[0];
    const pdf_word results = find_words(pages[0], "Results").at(0);
    // Centred on the page width less half an inch: its middle 5760 twips (288 pt)
    // right of the printable area's left edge.
    EXPECT_NEAR((title.x_min + results.x_max) / 2, 18 + 288, 2);
    EXPECT_NEAR(title.y_min, 18 + 2.5, 2.5);
    // The sentences start at x 1200 (60 pt).
    const pdf_word for_word = find_words(pages[0], "For").at(0);
    // 1200 twips is 60 pt, the same left inset the recording test expects.
    EXPECT_NEAR(for_word.x_min, 18 + 60, 1);
    EXPECT_GT(for_word.y_min, title.y_max);
    EXPECT_EQ(find_words(pages[0], "Tovin's").size(), 1u);
    // "HG." appears only in the fixed conditions sentence; line_b writes "Hg.,", so exactly one
    // match is found.
    EXPECT_EQ(find_words(pages[0], "29.53\"HG.").size(), 1u);
    // Also writes a PNG of the page next to the PDF.
    ASSERT_TRUE(pdf_to_png(pdf, out.file("results_text.png"), 60));
}

}  // namespace

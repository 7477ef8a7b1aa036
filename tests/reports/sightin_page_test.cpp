// The sight-in results page: its sentences, the advice, the target with the
// fired and the corrected group, failures, and the page read back from a PDF.

#include "reports/sightin_page.h"

#include "pdf_reader.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "qt_print.h"
#include "test_output.h"

#include "letter_pdf.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

namespace {

using namespace reports;

const QString deg = QString(QChar(0xB0));

// The demonstration rifle at 100 yards: three shots low and right, the group
// shifted 45 twips left and 22.5 twips up by the correction, one shot left out.
sightin_page_input demo_input() {
    sightin_page_input in;
    in.rifle_name = "Tovin's BAR";
    in.chamber_name = "7mm Remington Magnum";
    in.cart_weight_text = "150";
    in.cart_maker_text = "Winchester Super-X";
    in.cart_bullet_text = "Power-Point";
    in.rifle_mv = 3110;
    in.today_text = "3/14/24";
    in.sightin_yards = 100;
    in.summary_conditions = "at T= 59" + deg + "F, B.P. = 29.53\"Hg.";
    in.summary_bc = ".343 Ballistic Coefficient";
    in.lbl_temp = "Temperature = 59" + deg + "F.";
    in.lbl_pressure = "Barometric Pressure = 29.53\"Hg.";
    in.lbl_cloud = " 10 mph";
    in.lbl_clicks = "1 Click = 1/4 MOA";
    in.clicks_up = -3;
    in.clicks_side = 4;
    in.up_word = "down";
    in.side_word = "left";
    in.group_x = -45;
    in.group_y = 22.5;
    in.target = QImage(354, 442, QImage::Format_RGB32);
    in.target.fill(Qt::white);
    in.picture_width = 5310;
    in.picture_height = 6630;
    in.shots = {{2700, 3000, false}, {2745, 3015, false}, {1000, 5000, true}, {2730, 3030, false}};
    return in;
}

const QString line_a =
    "For the rifle Tovin's BAR, a 7mm Remington Magnum, sighted in today 3/14/24 at 100 yards, with";
const QString line_b =
    "T= 59" + deg + "F, B.P. = 29.53\"Hg., firing 150 grain Winchester Super-X Power-Point  bullets with a";
const QString line_c = "muzzle velocity of 3110 f/s and a .343 Ballistic Coefficient.";
const QString standard_conditions =
    "Shooting conditions were a Temperature = 59 degrees F, and Barometric Pressure = 29.53\"HG.";
const QString advice = "The best sight-in resulted from adjusting the scope 3 clicks down, and 4 clicks left.";
const QString resolution = "Scope resolution was 1 Click = 1/4 MOA.";

TEST(SightinPage, LinesWithoutAndWithCompensationAndWind) {
    EXPECT_EQ(sightin_lines(demo_input()),
              QStringList({line_a, line_b, line_c, "", standard_conditions, "", advice, "", resolution}));

    sightin_page_input in = demo_input();
    in.pressure_comp = true;
    in.lbl_pressure = "Barometric Pressure = 25.1\"Hg.";
    in.wind_on = true;
    EXPECT_EQ(sightin_lines(in),
              QStringList({line_a, line_b, line_c, "",
                           // A pressure alone still names both labels.
                           "Shooting conditions were a Temperature = 59" + deg +
                               "F. and Barometric Pressure = 25.1\"Hg..",
                           "", "There was a cross wind of  10 mph.", "", advice, "", resolution}));
}

TEST(SightinPage, TheAdviceGivesTheClicksWithoutSign) {
    struct advice_case {
        int up, side;
        const char* up_word;
        const char* side_word;
        const char* text;
    };
    const advice_case cases[] = {
        {-3, 4, "down", "left", "The best sight-in resulted from adjusting the scope 3 clicks down, and 4 clicks left."},
        {7, -12, "up", "right", "The best sight-in resulted from adjusting the scope 7 clicks up, and 12 clicks right."},
        {0, 0, "down", "left", "The best sight-in resulted from adjusting the scope 0 clicks down, and 0 clicks left."},
    };
    for (const auto& c : cases) {
        sightin_page_input in = demo_input();
        in.clicks_up = c.up;
        in.clicks_side = c.side;
        in.up_word = c.up_word;
        in.side_word = c.side_word;
        EXPECT_EQ(sightin_advice(in), c.text);
    }
}

TEST(SightinPage, MovedShotsShiftByTheGroupAndRoundHalvesToEven) {
    const sightin_page_input in = demo_input();
    EXPECT_EQ(moved_shot(in, {2700, 3000, false}), QPointF(2655, 3022));  // 3022.5 -> 3022
    EXPECT_EQ(moved_shot(in, {2745, 3015, false}), QPointF(2700, 3038));  // 3037.5 -> 3038
}

TEST(SightinPage, PlacesTheTextTheTargetAndBothGroups) {
    recording_printer_device dev;
    scripted_dialogs boxes;
    ASSERT_TRUE(print_sightin_results(dev, boxes, demo_input()));
    boxes.done();
    EXPECT_EQ(dev.jobs_ended(), 1);
    EXPECT_EQ(dev.ops().back().name, "end");
    EXPECT_FALSE(pointer::is_busy());
    EXPECT_EQ(dev.ops_named("orientation").at(0).args[0], 1);

    // Recording metrics: 10 twips a point per character, lines of 23 twips a
    // point; the page is 12240 wide, so W = 11520.
    const auto texts = dev.ops_named("text");
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0].text, "");
    EXPECT_EQ(texts[0].state.font_name, "Arial");
    EXPECT_EQ(texts[1].text, "Results for Sight In");
    EXPECT_EQ(texts[1].args, (std::vector<double>{(11520 - 20 * 480) / 2.0, 50}));
    EXPECT_EQ(texts[1].state.font_size, 48);
    struct placed {
        QString text;
        double y;  // in 10-point lines below the first
    };
    const double first = 350 + 48 * 23, line = 230;
    // Line A, B, C, an empty line, the conditions, one line step, the advice,
    // an empty line, the resolution.
    const placed expected[] = {{line_a, 0}, {line_b, 1},  {line_c, 2},  {"", 3},
                               {standard_conditions, 4},  {advice, 6},  {"", 7}, {resolution, 8}};
    for (int i = 0; i < 8; ++i) {
        const auto& t = texts[2 + i];
        EXPECT_EQ(t.text, expected[i].text) << i;
        EXPECT_EQ(t.args[1], first + line * expected[i].y) << i;
        if (!t.text.isEmpty()) {
            EXPECT_EQ(t.args[0], 1200) << i;
        }
        EXPECT_EQ(t.state.font_size, 10) << i;
        EXPECT_FALSE(t.state.font_bold) << i;
    }

    // The picture at its own size, centred, 900 twips under the last line.
    const double top = first + line * 9 + 900;
    const double left = (11520 - 5310) / 2.0;
    const auto pictures = dev.ops_named("picture");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].args, (std::vector<double>{left, top, 5310, 6630}));
    EXPECT_EQ(pictures[0].image.size(), QSize(354, 442));

    // Black discs where the kept shots would land, then open circles where
    // they were fired; the eliminated shot is in neither.
    const auto circles = dev.ops_named("circle");
    ASSERT_EQ(circles.size(), 6u);
    const double moved[3][2] = {{2655, 3022}, {2700, 3038}, {2685, 3052}};
    const double fired[3][2] = {{2700, 3000}, {2745, 3015}, {2730, 3030}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(circles[i].args, (std::vector<double>{left + moved[i][0], top + moved[i][1], 75})) << i;
        EXPECT_EQ(circles[i].state.fill, fill_style::solid) << i;
        EXPECT_EQ(circles[i].state.fill_color, QColor(0, 0, 0)) << i;
        EXPECT_EQ(circles[3 + i].args, (std::vector<double>{left + fired[i][0], top + fired[i][1], 75})) << i;
        EXPECT_EQ(circles[3 + i].state.fill, fill_style::transparent) << i;
        for (const auto* c : {&circles[i], &circles[3 + i]}) {
            EXPECT_EQ(c->state.fore_color, QColor(0, 0, 0)) << i;
            EXPECT_EQ(c->state.line_width, 8) << i;
        }
    }
    const auto frames = dev.ops_named("rectangle");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].args, (std::vector<double>{left, top, 5310, 6630}));
    EXPECT_EQ(frames[0].state.fill, fill_style::transparent);
    EXPECT_EQ(frames[0].state.line_width, 8);
}

TEST(SightinPage, TheWindSentenceAddsTwoLinesBeforeTheAdvice) {
    sightin_page_input in = demo_input();
    in.wind_on = true;
    recording_printer_device dev;
    scripted_dialogs boxes;
    ASSERT_TRUE(print_sightin_results(dev, boxes, in));
    boxes.done();
    const auto texts = dev.ops_named("text");
    ASSERT_EQ(texts.size(), 12u);
    const double first = 350 + 48 * 23, line = 230;
    EXPECT_EQ(texts[7].text, "");
    EXPECT_EQ(texts[8].text, "There was a cross wind of  10 mph.");
    EXPECT_EQ(texts[8].args, (std::vector<double>{1200, first + 6 * line}));
    EXPECT_EQ(texts[9].text, advice);
    EXPECT_EQ(texts[9].args, (std::vector<double>{1200, first + 8 * line}));
    EXPECT_EQ(dev.ops_named("picture").at(0).args[1], first + 11 * line + 900);
}

TEST(SightinPage, AFailureMidPageIsReportedAndTheJobAborted) {
    // Fail on the second disc of a good page.
    recording_printer_device probe;
    scripted_dialogs quiet;
    ASSERT_TRUE(print_sightin_results(probe, quiet, demo_input()));
    int second_disc = -1, seen = 0;
    for (int i = 0; i < int(probe.ops().size()) && second_disc < 0; ++i)
        if (probe.ops()[i].name == "circle" && ++seen == 2)
            second_disc = i;
    ASSERT_GE(second_disc, 0);

    for (const int at : {3, second_disc + 1, int(probe.ops().size())}) {  // early, mid-page, the end
        recording_printer_device dev;
        dev.fail_at(at);
        scripted_dialogs boxes;
        boxes.expect_msg("Your printer is not responding.", 16, QString("Print Results"));
        EXPECT_FALSE(print_sightin_results(dev, boxes, demo_input())) << at;
        boxes.done();
        EXPECT_EQ(dev.jobs_aborted(), 1) << at;
        EXPECT_EQ(dev.jobs_ended(), 0) << at;
        EXPECT_EQ(dev.ops().back().name, "abort") << at;
        EXPECT_FALSE(dev.job_open()) << at;
        EXPECT_FALSE(pointer::is_busy()) << at;

        // The next page starts from the defaults and comes out whole.
        dev.clear();
        scripted_dialogs again;
        ASSERT_TRUE(print_sightin_results(dev, again, demo_input())) << at;
        again.done();
        EXPECT_EQ(dev.ops().front().state.font_size, 10) << at;
        EXPECT_EQ(dev.ops().front().state.line_width, 1) << at;
        EXPECT_EQ(dev.ops().front().state.fill, fill_style::transparent) << at;
        EXPECT_EQ(dev.ops_named("circle").size(), 6u) << at;
        EXPECT_EQ(dev.jobs_ended(), 1) << at;
    }
}

// A target with a ring around its centre, to find on the printed page.
QImage ringed_target() {
    QImage img(354, 442, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(QPointF(177, 221), 60, 60);
    return img;
}

TEST(SightinPagePdf, TheTextAndTheTargetReadBack) {
    test_output out;
    const QString pdf = out.file("sightin_results.pdf");
    QFile::remove(pdf);
    QPrinter printer(QPrinter::HighResolution);
    make_letter_pdf(printer, pdf);
    qt_printer_device dev(printer);
    scripted_dialogs boxes;
    sightin_page_input in = demo_input();
    in.target = ringed_target();
    ASSERT_TRUE(print_sightin_results(dev, boxes, in));
    boxes.done();

    const auto pages = read_pdf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const pdf_page& pg = pages[0];
    const pdf_word title = find_words(pg, "Results").at(0);
    const pdf_word in_word = find_words(pg, "In").at(0);
    // Centred on the page width less half an inch: its middle 288 pt right of
    // the printable area's left edge.
    EXPECT_NEAR((title.x_min + in_word.x_max) / 2, 18 + 288, 2);
    const pdf_word for_word = find_words(pg, "For").at(0);
    EXPECT_NEAR(for_word.x_min, 18 + 60, 1);
    EXPECT_EQ(find_words(pg, "today").size(), 1u);
    EXPECT_EQ(find_words(pg, "sight-in").size(), 1u);
    const pdf_word scope = find_words(pg, "Scope").at(0);
    EXPECT_GT(scope.y_min, find_words(pg, "best").at(0).y_max);

    // The picture: the ring's centre sits in the middle of the page width,
    // 900 twips plus half the picture (3315 twips) under the last line.
    const QString png = out.file("sightin_results.png");
    ASSERT_TRUE(pdf_to_png(pdf, png, 72));
    const QImage page(png);
    ASSERT_FALSE(page.isNull());
    const double centre_x = 18 + 288;
    const double centre_y = scope.y_max + (900 + 3315) / 20.0;
    // Ring 60 px of the target = 900 twips = 45 pt from the centre.
    auto dark = [&](double x, double y) { return qGray(page.pixel(int(x), int(y))) < 128; };
    bool ring_right = false, ring_left = false;
    for (int d = -4; d <= 4; ++d) {
        ring_right |= dark(centre_x + 45 + d, centre_y);
        ring_left |= dark(centre_x - 45 + d, centre_y);
    }
    EXPECT_TRUE(ring_right);
    EXPECT_TRUE(ring_left);
    EXPECT_FALSE(dark(centre_x, centre_y + 10));  // inside the ring, under the holes
}

}  // namespace

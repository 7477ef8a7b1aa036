// The blank target page: exact operations on the recording device, failure
// handling, and the real page read back from a PDF.

#include "reports/blank_target.h"

#include "pdf_reader.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "test_output.h"

#include "letter_pdf.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <algorithm>

namespace {

using reports::print_blank_target;

TEST(BlankTarget, DrawsTheSquareTheLinesTheLabelsAndTheBull) {
    recording_printer_device dev;
    scripted_dialogs boxes;
    ASSERT_TRUE(print_blank_target(dev, boxes));
    boxes.done();
    EXPECT_EQ(dev.jobs_ended(), 1);
    EXPECT_EQ(dev.jobs_aborted(), 0);

    const auto orient = dev.ops_named("orientation");
    ASSERT_EQ(orient.size(), 1u);
    EXPECT_EQ(orient[0].args[0], 1);

    // The 8 x 8 inch square, 10 dots wide in black.
    const auto rects = dev.ops_named("rectangle");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].args, (std::vector<double>{0, 1800, 11520, 11520}));
    EXPECT_EQ(rects[0].state.line_width, 10);
    EXPECT_EQ(rects[0].state.fore_color, QColor(0, 0, 0));
    EXPECT_EQ(rects[0].state.fill, fill_style::transparent);

    // 7 + 7 inch lines, solid black 5 dots wide; 8 + 8 half-inch lines,
    // dashed blue 1 dot wide.
    const auto lines = dev.ops_named("line");
    ASSERT_EQ(lines.size(), 30u);
    for (int n = 0; n < 30; ++n) {
        const auto& l = lines[n];
        const bool inch_line = n < 14;
        EXPECT_EQ(l.state.style, inch_line ? line_style::solid : line_style::dashed) << n;
        EXPECT_EQ(l.state.line_width, inch_line ? 5 : 1) << n;
        EXPECT_EQ(l.state.fore_color, inch_line ? QColor(0, 0, 0) : QColor(0, 0, 255)) << n;
    }
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(lines[i - 1].args, (std::vector<double>{0, 1440.0 * i + 1800, 11520, 1440.0 * i + 1800}));
        EXPECT_EQ(lines[i + 6].args, (std::vector<double>{1440.0 * i, 1800, 1440.0 * i, 13320}));
    }
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(lines[i + 13].args, (std::vector<double>{0, 1440.0 * i + 1080, 11520, 1440.0 * i + 1080}));
        EXPECT_EQ(lines[i + 21].args, (std::vector<double>{1440.0 * i - 720, 1800, 1440.0 * i - 720, 13320}));
    }

    // The opening empty line, the title, then -3..3 on both axes without 0.
    const auto texts = dev.ops_named("text");
    ASSERT_EQ(texts.size(), 14u);
    EXPECT_EQ(texts[0].text, "");
    EXPECT_EQ(texts[0].state.font_name, "Arial");
    EXPECT_EQ(texts[1].text, "Brevanta Orvane");
    EXPECT_EQ(texts[1].args, (std::vector<double>{0, 540}));
    EXPECT_EQ(texts[1].state.font_size, 8);
    struct label {
        const char* text;
        double x, y;
    };
    const label labels[] = {
        {" 3", 5600, 3090},  {" 2", 5600, 4530},  {" 1", 5600, 5970},  {"-1", 5600, 8850},
        {"-2", 5600, 10290}, {"-3", 5600, 11730}, {"-3", 1290, 7560},  {"-2", 2730, 7560},
        {"-1", 4170, 7560},  {" 1", 7050, 7560},  {" 2", 8490, 7560},  {" 3", 9930, 7560},
    };
    for (int n = 0; n < 12; ++n) {
        const auto& t = texts[n + 2];
        EXPECT_EQ(t.text, labels[n].text) << n;
        EXPECT_EQ(t.args, (std::vector<double>{labels[n].x, labels[n].y})) << n;
        EXPECT_EQ(t.state.font_size, 20) << n;
    }

    // The bull: a filled red disc an inch across in the middle of the square.
    const auto circles = dev.ops_named("circle");
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].args, (std::vector<double>{5760, 7560, 720}));
    EXPECT_EQ(circles[0].state.fill, fill_style::solid);
    EXPECT_EQ(circles[0].state.fill_color, QColor(255, 0, 0));
    EXPECT_EQ(circles[0].state.fore_color, QColor(255, 0, 0));

    EXPECT_EQ(dev.ops().back().name, "end");
    EXPECT_FALSE(pointer::is_busy());
}

TEST(BlankTarget, APrinterFailureMidPageIsReportedAndTheJobAborted) {
    // Find the fifth line of a good page, then fail there.
    recording_printer_device probe;
    scripted_dialogs quiet;
    ASSERT_TRUE(print_blank_target(probe, quiet));
    int fifth_line = -1, lines_seen = 0;
    for (int i = 0; i < int(probe.ops().size()) && fifth_line < 0; ++i)
        if (probe.ops()[i].name == "line" && ++lines_seen == 5)
            fifth_line = i;
    ASSERT_GE(fifth_line, 0);

    recording_printer_device dev;
    dev.fail_at(fifth_line + 1);
    scripted_dialogs boxes;
    boxes.expect_msg("Your printer is not responding.", 16, QString("Print Results"));
    EXPECT_FALSE(print_blank_target(dev, boxes));
    boxes.done();
    EXPECT_EQ(dev.jobs_aborted(), 1);
    EXPECT_EQ(dev.jobs_ended(), 0);
    EXPECT_EQ(dev.ops().back().name, "abort");
    EXPECT_EQ(dev.ops_named("line").size(), 4u);
    EXPECT_FALSE(dev.job_open());
    EXPECT_FALSE(pointer::is_busy());

    // The next page starts from the defaults, not from the failed page's
    // 20-point font and 5-dot lines, and comes out whole.
    dev.clear();
    scripted_dialogs again;
    ASSERT_TRUE(print_blank_target(dev, again));
    again.done();
    const printer_state& first = dev.ops().front().state;
    EXPECT_EQ(first.font_size, 10);
    EXPECT_EQ(first.line_width, 1);
    EXPECT_EQ(dev.ops_named("line").size(), 30u);
    EXPECT_EQ(dev.jobs_ended(), 1);
}

TEST(BlankTarget, AFailureAtTheEndIsReportedToo) {
    recording_printer_device probe;
    scripted_dialogs quiet;
    ASSERT_TRUE(print_blank_target(probe, quiet));

    recording_printer_device dev;
    dev.fail_at(int(probe.ops().size()));  // the end of the document
    scripted_dialogs boxes;
    boxes.expect_msg("Your printer is not responding.", 16, QString("Print Results"));
    EXPECT_FALSE(print_blank_target(dev, boxes));
    boxes.done();
    EXPECT_EQ(dev.jobs_ended(), 0);
    EXPECT_EQ(dev.jobs_aborted(), 1);
}

// The page on paper: a Letter PDF read back as text and as a picture.
TEST(BlankTargetPdf, PrintsTheTargetOnTheRealDevice) {
    test_output out;
    ASSERT_TRUE(out.valid());
    const QString pdf = out.file("blank_target.pdf");
    QFile::remove(pdf);
    QPrinter printer(QPrinter::HighResolution);
    make_letter_pdf(printer, pdf);
    qt_printer_device dev(printer);
    scripted_dialogs boxes;
    ASSERT_TRUE(print_blank_target(dev, boxes));
    boxes.done();

    const auto pages = read_pdf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const pdf_page& page = pages[0];
    EXPECT_NEAR(page.width, 612, 0.5);
    EXPECT_NEAR(page.height, 792, 0.5);

    // Title: 8-point Arial at the left margin, its top 540 twips (27 pt) down.
    const auto title = find_words(page, "Brevanta");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NEAR(title[0].x_min, 18, 1.5);
    EXPECT_NEAR(title[0].y_min, 18 + 27, 2);
    EXPECT_NEAR(title[0].y_max - title[0].y_min, 8, 2.5);
    EXPECT_EQ(find_words(page, "Orvane").size(), 1u);

    // Each of the six numbers twice, none for 0; 20-point digits.
    for (const char* n : {"1", "2", "3", "-1", "-2", "-3"})
        EXPECT_EQ(find_words(page, n).size(), 2u) << n;
    EXPECT_TRUE(find_words(page, "0").empty());
    // "-3" on the horizontal axis at x 1290 twips, on the vertical at x 5600,
    // y 11730; the horizontal row at y 7560.
    auto minus3 = find_words(page, "-3");
    ASSERT_EQ(minus3.size(), 2u);
    std::sort(minus3.begin(), minus3.end(), [](const pdf_word& a, const pdf_word& b) { return a.x_min < b.x_min; });
    EXPECT_NEAR(minus3[0].x_min, 18 + 64.5, 1.5);
    EXPECT_NEAR(minus3[0].y_min, 18 + 378, 3);
    EXPECT_NEAR(minus3[1].x_min, 18 + 280, 1.5);
    EXPECT_NEAR(minus3[1].y_min, 18 + 586.5, 3);
    EXPECT_NEAR(minus3[0].y_max - minus3[0].y_min, 20, 5);

    // The picture: a red bull in the middle of the square, white paper
    // between the lines, black inch lines.
    const QString png = out.file("blank_target.png");
    ASSERT_TRUE(pdf_to_png(pdf, png, 72));
    const QImage img(png);
    ASSERT_FALSE(img.isNull());
    auto at = [&](double x_twips, double y_twips) {
        return img.pixelColor(int(18 + x_twips / 20), int(18 + y_twips / 20));
    };
    const QColor bull = at(5760, 7560);
    EXPECT_GT(bull.red(), 200);
    EXPECT_LT(bull.green(), 60);
    EXPECT_LT(bull.blue(), 60);
    const QColor paper = at(1440 + 360, 1800 + 1440 + 360);  // a quarter inch off the lines
    EXPECT_GT(paper.lightness(), 240);
    const QColor inch_line = at(2880, 1800 + 1440 + 360);
    EXPECT_LT(inch_line.lightness(), 80);
}

}  // namespace

// The printer device: job lifecycle, state reset, print position, failures.

#include "platform/printer_device.h"

#include "pdf_reader.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>

#include <QPrinter>
#include <QTemporaryDir>

namespace {

TEST(PrinterDevice, PrintLineMovesToTheStartOfTheNextLine) {
    recording_printer_device dev;
    dev.set_font_size(20);  // a line of 20 * 23 = 460 twips
    dev.set_current_x(1200);
    dev.set_current_y(300);
    // print_line draws at the current position, then sets x to 0 and adds one line height to y:
    // 300 + 460 = 760, and the empty line gives 760 + 460 = 1220.
    dev.print_line("abc");
    EXPECT_EQ(dev.current_x(), 0);
    EXPECT_EQ(dev.current_y(), 760);
    dev.print_line("");  // an empty line only moves down
    EXPECT_EQ(dev.current_y(), 1220);
    const auto texts = dev.ops_named("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "abc");
    // The text op records the position from before the move, so "abc" is drawn at (1200, 300).
    EXPECT_EQ(texts[0].args, (std::vector<double>{1200, 300}));
    EXPECT_EQ(texts[0].state.font_size, 20);
}

TEST(PrinterDevice, ShapesLeaveThePositionWhereTheyEnd) {
    struct shape_case {
        const char* name;
        std::function<void(printer_device&)> draw;
        double x, y;
    };
    // The line ends at its second point and the circle at its centre. The rectangle ends at its
    // origin plus its size: 100 + 1000 = 1100 and 200 + 2000 = 2200.
    const shape_case cases[] = {
        {"line", [](printer_device& d) { d.line(10, 20, 300, 400); }, 300, 400},
        {"circle", [](printer_device& d) { d.circle(500, 600, 75); }, 500, 600},
        {"rectangle", [](printer_device& d) { d.rectangle(100, 200, 1000, 2000); }, 1100, 2200},
    };
    for (const auto& c : cases) {
        recording_printer_device dev;
        c.draw(dev);
        EXPECT_EQ(dev.current_x(), c.x) << c.name;
        EXPECT_EQ(dev.current_y(), c.y) << c.name;
        EXPECT_EQ(dev.ops_named(c.name).size(), 1u) << c.name;
    }
}

TEST(PrinterDevice, EveryJobStartsFromTheDefaultState) {
    recording_printer_device dev;
    dev.set_font_name("Courier New");
    dev.set_font_size(48);
    dev.set_font_bold(true);
    dev.set_fore_color(QColor(255, 0, 0));
    dev.set_line_style(line_style::dashed);
    dev.set_line_width(10);
    dev.set_fill_style(fill_style::solid);
    dev.set_fill_color(QColor(0, 0, 255));
    dev.line(0, 0, 100, 100);
    dev.end_document();
    EXPECT_FALSE(dev.job_open());

    // Drawing after end_document opens a second job by itself, hence two jobs started and one
    // ended.
    dev.line(0, 0, 100, 100);
    const printer_state st = dev.ops_named("line").back().state;
    const printer_state fresh;
    EXPECT_EQ(st.font_name, "Arial");
    EXPECT_EQ(st.font_size, fresh.font_size);
    EXPECT_FALSE(st.font_bold);
    EXPECT_EQ(st.fore_color, QColor(0, 0, 0));
    EXPECT_EQ(st.style, line_style::solid);
    EXPECT_EQ(st.line_width, 1);
    EXPECT_EQ(st.fill, fill_style::transparent);
    EXPECT_EQ(st.x, 0);  // the position does not carry over either
    EXPECT_EQ(st.y, 0);
    EXPECT_EQ(dev.jobs_started(), 2);
    EXPECT_EQ(dev.jobs_ended(), 1);
}

TEST(PrinterDevice, AFailureAbortsTheJobAndTheNextJobStartsClean) {
    recording_printer_device dev;
    dev.set_font_bold(true);
    // With fail_at(2) the first line below goes through and the second throws.
    dev.fail_at(2);
    dev.line(0, 0, 1, 1);
    EXPECT_THROW(dev.line(0, 0, 2, 2), printer_error);
    // The throw aborts the open job on its own, and the abort is the last op recorded.
    EXPECT_FALSE(dev.job_open());
    EXPECT_EQ(dev.jobs_aborted(), 1);
    EXPECT_EQ(dev.ops().back().name, "abort");
    EXPECT_EQ(dev.ops_named("line").size(), 1u);  // the failed line is not recorded

    dev.abort_document();  // nothing open: nothing more happens
    // end_document with no job open does nothing as well, so jobs_ended stays 0.
    dev.end_document();
    EXPECT_EQ(dev.jobs_aborted(), 1);
    EXPECT_EQ(dev.jobs_ended(), 0);

    dev.line(0, 0, 3, 3);
    // The next drawing opens a fresh job, and the bold set before the failure is gone.
    EXPECT_FALSE(dev.ops().back().state.font_bold);
    EXPECT_EQ(dev.jobs_started(), 2);
}

TEST(PrinterDevice, PageSizeFollowsTheOrientation) {
    recording_printer_device dev;
    dev.set_orientation(page_orientation::landscape);
    // Letter in twips is 8.5 × 1440 = 12240 wide and 11 × 1440 = 15840 high; landscape swaps them.
    EXPECT_EQ(dev.page_width(), 15840);
    dev.set_orientation(page_orientation::portrait);
    EXPECT_EQ(dev.page_width(), 12240);
    EXPECT_EQ(dev.page_height(), 15840);
    EXPECT_DOUBLE_EQ(dev.twips_per_pixel(), 2.4);
}

// The Qt device at 600 dpi on a Letter-size PDF.
class QtPrinterDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The device prints into a PDF in the temporary folder, on Letter so the sizes match the
        // recording device's.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("page.pdf"));
        printer.setPageSize(QPageSize(QPageSize::Letter));
    }
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(QtPrinterDevice, MeasuresThePaperAndTheArialText) {
    qt_printer_device dev(printer);
    dev.set_orientation(page_orientation::portrait);
    // Paper sizes must come within half a twip; text bounds are looser, 8 and 20 twips, since
    // measured font metrics are not exact.
    EXPECT_NEAR(dev.page_width(), 12240, 0.5);
    EXPECT_NEAR(dev.page_height(), 15840, 0.5);
    dev.set_orientation(page_orientation::landscape);
    EXPECT_NEAR(dev.page_width(), 15840, 0.5);
    EXPECT_DOUBLE_EQ(dev.twips_per_pixel(), 2.4);
    dev.set_font_name("Arial");
    dev.set_font_size(10);
    // Arial metrics: a 10-point line with its leading is 1.15 em (230
    // twips); "Velocity" advances 3.5 em (700 twips).
    EXPECT_NEAR(dev.text_height(), 230, 8);
    EXPECT_NEAR(dev.text_width("Velocity"), 700, 20);
    const double regular = dev.text_width("Velocity");
    dev.set_font_bold(true);
    EXPECT_GT(dev.text_width("Velocity"), regular);
    dev.set_font_size(20);
    EXPECT_NEAR(dev.text_height(), 460, 12);
    dev.abort_document();
}

TEST_F(QtPrinterDevice, AnAbortedJobWritesNothing) {
    qt_printer_device dev(printer);
    // print_line opens a job by itself; aborting it must leave no PDF file behind.
    dev.print_line("Never printed");
    dev.abort_document();
    EXPECT_FALSE(QFile::exists(printer.outputFileName()));
}

TEST_F(QtPrinterDevice, AnEmptyJobWritesNothing) {
    qt_printer_device dev(printer);
    dev.set_font_size(12);
    // A job with only a font change and nothing drawn writes no file.
    dev.end_document();
    EXPECT_FALSE(QFile::exists(printer.outputFileName()));
}

TEST_F(QtPrinterDevice, AnUnwritableFileIsAPrinterFailure) {
    printer.setOutputFileName(dir.filePath("no/such/folder/page.pdf"));
    qt_printer_device dev(printer);
    // The missing folder is only noticed when the job ends: print_line succeeds, end_document
    // throws, and the job is closed anyway.
    dev.print_line("text");
    EXPECT_THROW(dev.end_document(), printer_error);
    EXPECT_FALSE(dev.job_open());
}

TEST_F(QtPrinterDevice, ASecondJobOnTheSamePrinterDrawsInItsOwnColours) {
    // The first job leaves a red pen and a red fill behind; the second draws
    // black text and an empty frame in the printer's default state.
    qt_printer_device dev(printer);
    dev.set_fore_color(QColor(255, 0, 0));
    dev.set_fill_style(fill_style::solid);
    dev.set_fill_color(QColor(255, 0, 0));
    dev.set_font_size(48);
    dev.print_line("Red");
    dev.circle(3000, 3000, 720);
    // Both jobs write to the same file name, so the rendered PDF is the second job's.
    dev.end_document();

    dev.set_font_size(48);
    dev.set_line_width(10);
    dev.print_line("MMMM");
    dev.rectangle(1440, 2880, 2880, 2880);
    dev.end_document();

    const QString png = dir.filePath("second.png");
    // At 72 dpi a pixel is a point, so twips / 20 gives pixel positions directly.
    ASSERT_TRUE(pdf_to_png(printer.outputFileName(), png, 72));
    const QImage img(png);
    ASSERT_FALSE(img.isNull());
    // Page coordinates in points: twips / 20 from the printable area's corner.
    const QPointF origin = printer.pageLayout().paintRect(QPageLayout::Point).topLeft();
    auto colour_counts = [&](QRectF twips) {
        int red = 0, dark = 0, white = 0;
        // For example, the square (1800, 3240, 2160, 2160) in twips is (90, 162) with a size of
        // 108 × 108 in points, shifted by the printable corner.
        const QRect r = QRectF(origin + twips.topLeft() / 20, twips.size() / 20).toAlignedRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 100) ++red;
                else if (c.red() < 100 && c.green() < 100 && c.blue() < 100) ++dark;
                else if (c.lightness() > 240) ++white;
            }
        return std::array<int, 3>{red, dark, white};
    };
    // The first 1100 twips of height hold the 48-point "MMMM" line; dark pixels and no red mean
    // the text is black, not the first job's red.
    const auto text = colour_counts(QRectF(0, 0, 2880, 1100));
    EXPECT_EQ(text[0], 0);
    EXPECT_GT(text[1], 20);
    // The rectangle spans 1440–4320 across and 2880–5760 down, and this square sits 360 twips
    // inside its frame. No red and no dark here means the fill went back to transparent.
    const auto inside = colour_counts(QRectF(1800, 3240, 2160, 2160));
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(inside[1], 0);
}

TEST(QtPrinterDeviceSource, NoPrinterIsAPrinterFailure) {
    qt_printer_device dev([]() -> QPrinter* { return nullptr; });
    // A source that yields no printer makes the first drawing call throw, and no job is left open.
    EXPECT_THROW(dev.print_line("x"), printer_error);
    EXPECT_FALSE(dev.job_open());
}

}  // namespace

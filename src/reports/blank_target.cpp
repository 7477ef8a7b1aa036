#include "reports/blank_target.h"

#include "common/numtext.h"
#include "reports/print_job.h"

namespace reports {

namespace {

constexpr double inch = 1440;           // twips
constexpr double square_top = 1800;     // the square runs from y 1800 ...
constexpr double square_side = 8 * inch;  // ... to 13320, and x 0 to 11520

QString number_text(int v) { return QString::fromStdString(str_int(v)); }

}  // namespace

void blank_target_page(printer_device& dev) {
    dev.set_document_name(job_blank_target);
    dev.set_orientation(page_orientation::portrait);
    dev.set_fore_color(QColor(0, 0, 0));
    dev.set_line_width(10);
    dev.rectangle(0, square_top, square_side, square_side);

    dev.set_font_name(QStringLiteral("Arial"));
    dev.print_line(QString());
    dev.set_current_y(540);
    dev.set_font_size(8);
    dev.set_current_x(0);
    dev.print_line(QStringLiteral("Brevanta Orvane"));

    dev.set_font_size(20);
    dev.set_line_width(5);
    // Inch numbers up the vertical axis (3 at the top) and along the
    // horizontal one (-3 at the left); the centre has none.
    for (int i = 1; i <= 7; ++i) {
        const int v = 4 - i;
        if (v == 0)
            continue;
        dev.set_current_x(5600);
        dev.set_current_y(inch * i + square_top - 150);
        dev.print_line(number_text(v));
    }
    for (int i = 1; i <= 7; ++i) {
        const int v = i - 4;
        if (v == 0)
            continue;
        dev.set_current_x(inch * i - 150);
        dev.set_current_y(7560);
        dev.print_line(number_text(v));
    }
    // Inch lines.
    for (int i = 1; i <= 7; ++i)
        dev.line(0, inch * i + square_top, square_side, inch * i + square_top);
    for (int i = 1; i <= 7; ++i)
        dev.line(inch * i, square_top, inch * i, square_top + square_side);

    // Half-inch lines, thin and dashed in blue.
    dev.set_fore_color(QColor(0, 0, 255));
    dev.set_line_width(1);
    dev.set_line_style(line_style::dashed);
    for (int i = 1; i <= 8; ++i)
        dev.line(0, inch * i + 1080, square_side, inch * i + 1080);
    for (int i = 1; i <= 8; ++i)
        dev.line(inch * i - 720, square_top, inch * i - 720, square_top + square_side);

    // The bull: a red disc one inch across in the centre of the square.
    dev.set_fore_color(QColor(255, 0, 0));
    dev.set_fill_style(fill_style::solid);
    dev.set_fill_color(QColor(255, 0, 0));
    dev.circle(5760, 7560, 720);

    dev.end_document();
}

bool print_blank_target(printer_device& dev, dialogs& boxes) {
    return run_print_job(dev, boxes, [&] { blank_target_page(dev); });
}

}  // namespace reports

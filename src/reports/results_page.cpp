/*
 * Builds the text half of the printed results page and runs its print job. results_lines turns the
 * input's captions and values into sentences, starting each optional paragraph (active cartridge,
 * wind, moving target, scope clicks, elevation) with an empty line. results_page_text opens a
 * portrait page, centres the 48-point title, then prints those lines at 10 points from a fixed
 * left margin, which leaves the current position under the last sentence. print_results runs the
 * text, then the chart callback on the same page, then the end of the document, all inside
 * run_print_job.
 */
#include "reports/results_page.h"

#include "common/numtext.h"
#include "reports/print_job.h"

#include <exception>

namespace reports {

namespace {

// Number text with its leading blank.
QString str(double v) { return QString::fromStdString(str_double(v)); }

double value_of(const QString& text) { return Val(text.toStdString()); }

constexpr double text_left = 1200;

}  // namespace

QStringList results_lines(const results_page_input& in) {
    QStringList lines;
    lines << "For the rifle " + in.rifle_name + ", a " + in.chamber_name + ", sighted in on " + in.zero_date_text +
                 " at" + str(in.zero_range) + " yards, with";
    // The conditions caption loses its leading "at ".
    lines << in.summary_conditions.mid(3) + ", firing " + in.cart_weight_text + " grain " + in.cart_maker_text +
                 " " + in.cart_bullet_text + " " + " bullets with a";
    // str gives the number with its leading blank, so a rifle_mv of 2900 reads "muzzle velocity of
    // 2900 f/s".
    lines << "muzzle velocity of" + str(in.rifle_mv) + " f/s and a " + in.summary_bc + ".";
    if (in.active_on) {
        lines << QString();
        lines << "The results shown below are from shooting a" + str(in.active_weight) + " grain " +
                     in.active_maker + " " + in.active_bullet + " " + in.active_type + " bullet,";
        lines << "with a " + in.lbl_active_mv + ", and a " + in.lbl_active_bc + ".";
    }
    lines << QString();
    // With neither compensation on, the fixed standard conditions are printed instead of the
    // temperature and pressure captions.
    if (in.temp_comp || in.pressure_comp)
        lines << "Shooting conditions were a " + in.lbl_temp + " and " + in.lbl_pressure + ".";
    else
        lines << QStringLiteral("Shooting conditions were a Temperature = 59 degrees F, and Barometric Pressure = "
                                "29.53\"HG.");
    if (in.wind_on) {
        lines << QString();
        lines << "There was a cross wind of " + in.lbl_cloud + ".";
    }
    if (in.lead_on) {
        lines << QString();
        lines << "Speed of the moving target was" + str(in.target_speed) + " mph.";
    }
    // The clicks and elevation boxes hold text; each sentence appears only when that text reads as
    // a number other than zero.
    if (value_of(in.text_moa) != 0) {
        lines << QString();
        lines << "The rifle had " + in.text_moa + " clicks set in the scope.";
    }
    if (value_of(in.text_elevation) != 0) {
        lines << QString();
        lines << "The rifle was fired at an elevation of " + in.text_elevation + " degrees.";
    }
    lines << QString();
    lines << "Scope resolution was " + in.lbl_clicks + ".";
    return lines;
}

void results_page_text(printer_device& dev, const results_page_input& in, chart_layout& chart) {
    dev.set_document_name(job_results);
    dev.set_orientation(page_orientation::portrait);
    // The title is centred within this width, and the chart and table read it from `chart`.
    chart.page_width = dev.page_width() - 720;
    dev.set_font_name(QStringLiteral("Arial"));
    dev.print_line(QString());  // opens the page
    dev.set_font_size(48);
    dev.set_current_x((chart.page_width - dev.text_width(results_title)) / 2);
    dev.set_current_y(50);
    dev.print_line(results_title);
    // The sentences start 350 below the title's height, measured while the font is still 48
    // points.
    const double title_height = dev.text_height(results_title);

    dev.set_font_size(10);
    dev.set_current_y(350 + title_height);
    // Each line is set back to text_left because print_line moves the current position to the next
    // line.
    for (const QString& line : results_lines(in)) {
        dev.set_current_x(text_left);
        dev.print_line(line);
    }
}

bool print_results(printer_device& dev, dialogs& boxes, const results_page_input& in, chart_layout& chart,
                   const std::function<void()>& print_chart) {
    // The chart and the table report their own failures and throw nothing:
    // a failure here is the text's or the job's end.
    return run_print_job(dev, boxes, [&] {
        results_page_text(dev, in, chart);
        // An empty callback leaves the page as text only; the document still ends.
        if (print_chart)
            print_chart();
        dev.end_document();
    });
}

}  // namespace reports

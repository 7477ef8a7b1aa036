/*
 * Prints the sight-in window's results page. Small helpers each build one sentence from the
 * input's captions. sightin_lines lists them with their empty lines, and sightin_results_page
 * prints the same sequence directly. The page centres the clean target picture 900 below the text.
 * On it, the corrected group is drawn as filled black discs, then the shots as fired are drawn as
 * outlines, and a frame goes round the picture. print_sightin_results runs the whole page inside
 * run_print_job, which reports a printer failure and aborts the job.
 */
#include "reports/sightin_page.h"

#include "common/numtext.h"
#include "reports/print_job.h"

#include <cstdlib>
#include "platform/text_util.h"

namespace reports {

namespace {

constexpr double text_left = 1200;
// Each hole is a circle 150 across.
constexpr double hole_radius = 75;  // twips


// Line A names the rifle and today's sight-in.
QString rifle_line(const sightin_page_input& in) {
    // str_int puts a blank before the number, so 100 yards reads "at 100 yards".
    return "For the rifle " + in.rifle_name + ", a " + in.chamber_name + ", sighted in today " + in.today_text +
           " at" + q(str_int(in.sightin_yards)) + " yards, with";
}

// Line B: the zero conditions (the caption loses its leading "at ") and the
// cartridge; two blanks end up before "bullets".
QString cartridge_line(const sightin_page_input& in) {
    return in.summary_conditions.mid(3) + ", firing " + in.cart_weight_text + " grain " + in.cart_maker_text + " " +
           in.cart_bullet_text + " " + " bullets with a";
}

QString velocity_line(const sightin_page_input& in) {
    return "muzzle velocity of" + q(str_double(in.rifle_mv)) + " f/s and a " + in.summary_bc + ".";
}

QString conditions_line(const sightin_page_input& in) {
    if (in.temp_comp || in.pressure_comp)
        return "Shooting conditions were a " + in.lbl_temp + " and " + in.lbl_pressure + ".";
    return QStringLiteral("Shooting conditions were a Temperature = 59 degrees F, and Barometric Pressure = 29.53\"HG.");
}

QString wind_line(const sightin_page_input& in) { return "There was a cross wind of " + in.lbl_cloud + "."; }

QString resolution_line(const sightin_page_input& in) { return "Scope resolution was " + in.lbl_clicks + "."; }

// The click count without its leading blank (and without a sign).
QString digits(int clicks) { return q(str_int(std::abs(clicks)).substr(1)); }

}  // namespace

// The counts print as magnitudes; up_word and side_word carry the direction. For example,
// clicks_up of -3 gives str_int " 3", which prints as "3".
QString sightin_advice(const sightin_page_input& in) {
    return "The best sight-in resulted from adjusting the scope " + digits(in.clicks_up) + " clicks " + in.up_word +
           ", and " + digits(in.clicks_side) + " clicks " + in.side_word + ".";
}

QStringList sightin_lines(const sightin_page_input& in) {
    QStringList lines{rifle_line(in), cartridge_line(in), velocity_line(in), QString(), conditions_line(in)};
    if (in.wind_on)
        lines << QString() << wind_line(in);
    lines << QString() << sightin_advice(in) << QString() << resolution_line(in);
    return lines;
}

QPointF moved_shot(const sightin_page_input& in, const sightin_shot& shot) {
    // Only y is rounded. A shot at (40, 100) with a group shift of (7.5, 12.5) lands at (47.5,
    // 112), because 112.5 rounds to the even 112.
    return {in.group_x + shot.x, CInt(shot.y + in.group_y)};
}

void sightin_results_page(printer_device& dev, const sightin_page_input& in) {
    dev.set_document_name(job_sightin);
    dev.set_orientation(page_orientation::portrait);
    dev.set_font_name(QStringLiteral("Arial"));
    dev.print_line(QString());  // opens the page
    // The title and the target picture are both centred within the page width less 720.
    const double w = dev.page_width() - 720;

    dev.set_font_size(48);
    dev.set_current_x((w - dev.text_width(sightin_title)) / 2);
    dev.set_current_y(50);
    dev.print_line(sightin_title);
    const double title_height = dev.text_height(sightin_title);

    dev.set_font_size(10);
    const QString line_a = rifle_line(in);
    // This is the height of one 10-point line. It is used below to step down one line without
    // printing anything.
    const double line_step = dev.text_height(line_a);
    auto at_left = [&](const QString& text) {
        dev.set_current_x(text_left);
        dev.print_line(text);
    };
    dev.set_current_x(text_left);
    dev.set_current_y(350 + title_height);
    dev.print_line(line_a);
    at_left(cartridge_line(in));
    at_left(velocity_line(in));
    at_left(QString());
    at_left(conditions_line(in));
    if (in.wind_on) {
        at_left(QString());
        at_left(wind_line(in));
    }
    // The blank line before the advice is made by moving y down one line step rather than by
    // printing an empty string.
    dev.set_current_y(dev.current_y() + line_step);
    at_left(sightin_advice(in));
    // The empty print_line gives the blank line between the advice and the resolution.
    dev.print_line(QString());
    at_left(resolution_line(in));

    // The clean target, centred, at its own size.
    const double top = dev.current_y() + 900;
    const double pw = in.picture_width;
    const double ph = in.picture_height;
    // The picture prints at its own size in twips. Shot coordinates are offsets from its top-left
    // corner.
    const double left = (w - pw) / 2;
    dev.picture(in.target, left, top, pw, ph);

    // The group as it would land after the correction: solid black discs.
    dev.set_line_width(8);
    // The corrected group is drawn first, in solid black fill and outline.
    dev.set_fill_style(fill_style::solid);
    dev.set_fill_color(QColor(0, 0, 0));
    dev.set_fore_color(QColor(0, 0, 0));
    for (const sightin_shot& s : in.shots) {
        // An eliminated shot is skipped in both passes, so it shows neither where it was fired nor
        // where it would land.
        if (s.eliminated)
            continue;
        const QPointF moved = moved_shot(in, s);
        dev.circle(left + moved.x(), top + moved.y(), hole_radius);
    }
    // The shots as fired: outlines only.
    dev.set_fill_style(fill_style::transparent);
    dev.set_fill_color(QColor(255, 255, 255));
    for (const sightin_shot& s : in.shots) {
        if (s.eliminated)
            continue;
        // These are the fired positions, unmoved. Because they are drawn after the discs, their
        // outlines lie over them.
        dev.circle(left + s.x, top + s.y, hole_radius);
    }
    // A frame around the picture.
    dev.rectangle(left, top, pw, ph);
    // The page ends its own document, so the job needs only this one call.
    dev.end_document();
}

bool print_sightin_results(printer_device& dev, dialogs& boxes, const sightin_page_input& in) {
    // The result is run_print_job's: true when the page went out.
    return run_print_job(dev, boxes, [&] { sightin_results_page(dev, in); });
}

}  // namespace reports

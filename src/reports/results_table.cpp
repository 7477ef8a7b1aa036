#include "reports/results_table.h"

#include "ballistic/drift.h"
#include "common/numtext.h"

#include <algorithm>
#include <cmath>
#include "platform/text_util.h"

namespace reports {

namespace {


double speed_of(const flight_state& f) { return Int(std::sqrt(f.vel_x * f.vel_x + f.vel_y * f.vel_y)); }

// The error cell: tenths, halves to even; above 100 inches a whole number.
QString error_text(double error) {
    const float e = static_cast<float>(CInt(10 * error) / 10);
    if (e > 100)
        return q(str_double(CInt(e)));
    return q(str_single(e));
}

}  // namespace

table_capture::table_capture(const table_setup& setup)
    : setup_(setup),
      step_yards_(setup.calc_range <= 500 ? 25 : 50),
      step_feet_(setup.calc_range <= 500 ? 75 : 150),
      threshold_(step_feet_) {}

void table_capture::fill(int j, const flight_state& f, double speed) {
    cols_.speeds[j] = speed;
    cols_.errors[j] = 12 * f.pos_y - setup_.scope_height;
    cols_.energies[j] = energy_ftlb(setup_.bullet_weight, speed);
    if (setup_.lead_on)
        cols_.leads[j] = shown_lead(lead_feet(f.flight_time, setup_.target_speed));
    if (setup_.wind_on)
        cols_.drifts[j] = static_cast<float>(CInt(10 * f.drift_10mph * setup_.wind_speed / 10) / 10);
}

void table_capture::at_point(const flight_state& f) {
    if (!(f.pos_x > threshold_))
        return;
    // The next threshold counts from where this column actually lies.
    threshold_ = CInt(f.pos_x + step_feet_);
    if (cols_.filled >= table_columns::slot_count - 1)
        return;  // cannot happen within the range; keeps a slot for the end
    fill(cols_.filled, f, speed_of(f));
    ++cols_.filled;
}

void table_capture::finish(const flight_state& f) {
    const int j = cols_.filled;
    if (j * step_feet_ < 3.0 * setup_.calc_range) {
        fill(j, f, speed_of(f));
        if (setup_.max_error != 0)
            cols_.errors[j] = -setup_.max_error;
        else if (std::fabs(12 * f.pos_y - setup_.scope_height) < 0.1)
            cols_.errors[j] = 0;
        cols_.last = j;
    } else {
        cols_.last = j - 1;
    }
}

QStringList table_headings(const table_setup& setup) {
    QStringList h{QStringLiteral("     Range"), QStringLiteral("Velocity"), QStringLiteral("Error"),
                  QStringLiteral("Energy")};
    if (setup.lead_on)
        h << QStringLiteral("Lead");
    if (setup.wind_on)
        h << QStringLiteral("Wind Drift");
    return h;
}

std::vector<QStringList> table_cells(const table_columns& cols, const table_setup& setup) {
    const int step = setup.calc_range <= 500 ? 25 : 50;
    std::vector<QStringList> rows(table_headings(setup).size());
    for (int j = 0; j <= cols.last; ++j) {
        const int range = j == cols.last ? setup.calc_range : step * (j + 1);
        int r = 0;
        rows[r++] << QString::number(range);
        rows[r++] << q(plain_double(cols.speeds[j]));
        rows[r++] << error_text(cols.errors[j]);
        rows[r++] << q(str_double(cols.energies[j]));
        if (setup.lead_on)
            rows[r++] << q(str_double(cols.leads[j]));
        if (setup.wind_on)
            rows[r++] << q(str_single(cols.drifts[j]));
    }
    return rows;
}

void print_table(printer_device& dev, const table_columns& cols, const table_setup& setup, chart_layout& chart) {
    if (cols.last < 0)
        return;
    const QStringList headings = table_headings(setup);
    const std::vector<QStringList> cells = table_cells(cols, setup);
    const int n = int(headings.size());
    const int k = cols.last;

    // Measured in the page's 10-point font before the type gets smaller.
    const double w_error = dev.text_width(QStringLiteral("-23.4"));
    const double w_velocity = dev.text_width(QStringLiteral("Velocity"));
    const double h = dev.text_height(QStringLiteral("Error"));
    const double p = dev.twips_per_pixel();

    // Where each row's text starts inside its cell.
    std::vector<double> inset{125, 75, 100, 25};
    if (setup.lead_on)
        inset.push_back(100);
    if (setup.wind_on)
        inset.push_back(75);

    // A data column is as wide as "-23.4" at 10 points, or as its longest
    // text needs at 8 points: its inset, the text, and as much room again as
    // the narrowest inset keeps before the next column's rule. A table that
    // would then be wider than the page shares the page's width among its
    // columns, and its type is made smaller until every text fits its column.
    const double clearance = 25;
    const double heading_w = 50 + w_velocity + 2 * p;
    double column_w = 50 + w_error + p;
    auto widest_need = [&](double points) {
        dev.set_font_size(points);
        double need = 0;
        for (int r = 0; r < n; ++r)
            for (int j = 0; j <= k; ++j)
                need = std::max(need, inset[r] + dev.text_width(cells[r][j]) + clearance);
        return need;
    };
    double size = 8;
    column_w = std::max(column_w, widest_need(size));
    if ((k + 1) * column_w + heading_w > chart.page_width) {
        column_w = (chart.page_width - heading_w) / (k + 1);
        // The size at which the texts measured at 8 points would fit, in
        // tenths of a point; then smaller, as long as type does not scale
        // exactly.
        double scale = 1;
        for (int r = 0; r < n; ++r)
            for (int j = 0; j <= k; ++j)
                if (const double w = dev.text_width(cells[r][j]); w > 0)
                    scale = std::min(scale, (column_w - inset[r] - clearance) / w);
        size = std::max(1.0, std::floor(80 * scale) / 10);
        while (size > 1 && widest_need(size) > column_w)
            size = std::max(1.0, size - 0.1);
    }

    const double width = (k + 1) * column_w + heading_w;
    const double x0 = (chart.page_width - width) / 2;
    chart.chart_left = x0;
    const double y0 = chart.chart_top + 4000;
    const double row_h = 50 + h + p;
    const double rule_len = (50 + h) * n + p * (n + 1);
    auto column_left = [&](int j) { return x0 + heading_w + column_w * j; };
    auto text_y = [&](int r) { return y0 + 25 + p + r * row_h; };

    for (int i = 0; i <= n; ++i)
        dev.line(x0, y0 + i * row_h, x0 + width, y0 + i * row_h);

    dev.set_font_size(size);
    dev.line(x0, y0, x0, y0 + rule_len);
    for (int j = 0; j <= k; ++j) {
        const double xb = column_left(j);
        dev.line(xb, y0, xb, y0 + rule_len);
        for (int r = 0; r < n; ++r) {
            dev.set_current_x(xb + inset[r]);
            dev.set_current_y(text_y(r));
            dev.print_line(cells[r][j]);
        }
    }
    const double right = column_left(k + 1);
    dev.line(right, y0, right, y0 + rule_len);
    for (int r = 0; r < n; ++r) {
        dev.set_current_x(x0 + 25 + p);
        dev.set_current_y(text_y(r));
        dev.print_line(headings[r]);
    }
}

}  // namespace reports

// The printed table: its columns, cell texts and rules.

#include "reports/results_table.h"

#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

using namespace reports;

// A flight that moves 0.3 ft a step along the line of sight, for counting
// columns.
table_columns collect(const table_setup& setup) {
    table_capture capture(setup);
    flight_state f;
    f.vel_x = 3000;
    f.time_step = 0.0001;
    while (f.pos_x < 3.0 * setup.calc_range) {
        f.pos_x += 0.3;
        capture.at_point(f);
        f.flight_time += f.time_step;
    }
    capture.finish(f);
    return capture.columns();
}

QStringList range_row(int calc_range) {
    table_setup s;
    s.calc_range = calc_range;
    s.bullet_weight = 150;
    return table_cells(collect(s), s).at(0);
}

QStringList steps(int from, int to, int by) {
    QStringList l;
    for (int r = from; r <= to; r += by)
        l << QString::number(r);
    return l;
}

TEST(ResultsTable, ColumnsEvery25YardsUpTo500And50Beyond) {
    struct range_case {
        int calc_range;
        QStringList headings;
    };
    const range_case cases[] = {
        {25, {"25"}},
        {60, {"25", "50", "60"}},
        {100, {"25", "50", "75", "100"}},
        {110, {"25", "50", "75", "100", "110"}},
        {500, steps(25, 500, 25)},
        {501, steps(50, 500, 50) << "501"},
        {1000, steps(50, 1000, 50)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(range_row(c.calc_range), c.headings) << c.calc_range;
}

TEST(ResultsTable, TheExtraColumnHoldsTheEndOfTheFlight) {
    table_setup s;
    s.calc_range = 110;
    s.scope_height = 1.5f;
    s.bullet_weight = 150;
    table_capture capture(s);
    flight_state f;
    f.pos_x = 330.2;
    f.pos_y = 0.13;  // 0.06 inch above the line of sight
    f.vel_x = 2900;
    f.vel_y = 10;
    capture.finish(f);
    const table_columns& cols = capture.columns();
    EXPECT_EQ(cols.last, 0);
    EXPECT_EQ(cols.speeds[0], 2900);  // Int of the full speed 2900.017
    EXPECT_EQ(cols.errors[0], 0);     // within a tenth at the range end
    // A maximum-error result shows minus the maximum error there instead.
    s.max_error = 4;
    table_capture with_max(s);
    with_max.finish(f);
    EXPECT_EQ(with_max.columns().errors[0], -4);
}

TEST(ResultsTable, CellTexts) {
    table_setup s;
    s.calc_range = 100;
    s.lead_on = true;
    s.wind_on = true;
    s.wind_speed = 10;
    table_columns cols;
    cols.last = 3;
    cols.speeds = {3000, 2900, 2451, 2400};
    cols.errors = {123.46, -123.46, 0.05, 0.44};
    cols.energies = {2997, 2801, 2001, 1919};
    cols.leads = {0.4, 0, 1.9, 2.1};
    cols.drifts = {0.2f, 0.5f, 1.1f, -0.3f};
    const auto rows = table_cells(cols, s);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], QStringList({"25", "50", "75", "100"}));
    EXPECT_EQ(rows[1], QStringList({"3000", "2900", "2451", "2400"}));
    // Tenths, halves to even; above 100 inches a whole number.
    EXPECT_EQ(rows[2], QStringList({" 124", "-123.5", " 0", " .4"}));
    EXPECT_EQ(rows[3], QStringList({" 2997", " 2801", " 2001", " 1919"}));
    EXPECT_EQ(rows[4], QStringList({" .4", " 0", " 1.9", " 2.1"}));
    EXPECT_EQ(rows[5], QStringList({" .2", " .5", " 1.1", "-.3"}));
    EXPECT_EQ(table_headings(s), QStringList({"     Range", "Velocity", "Error", "Energy", "Lead", "Wind Drift"}));
    s.lead_on = false;
    EXPECT_EQ(table_headings(s), QStringList({"     Range", "Velocity", "Error", "Energy", "Wind Drift"}));
    EXPECT_EQ(table_cells(cols, s)[4], rows[5]);
}

TEST(ResultsTable, CapturedValuesFollowTheRules) {
    table_setup s;
    s.calc_range = 25;
    s.scope_height = 1.5f;
    s.lead_on = true;
    s.wind_on = true;
    s.wind_speed = 15;
    s.target_speed = 30;
    s.bullet_weight = 150;
    table_capture capture(s);
    flight_state f;
    f.pos_x = 75.2;
    f.pos_y = 0.2;
    f.vel_x = 3110;
    f.vel_y = 0;
    f.flight_time = 0.0245;  // 30 mph = 44 ft/s: lead 1.078 ft, cut to 1
    f.drift_10mph = 0.15;    // 15 mph: 0.225 inch, halves to even: .2
    capture.at_point(f);
    const table_columns& cols = capture.columns();
    EXPECT_EQ(cols.filled, 1);
    EXPECT_EQ(cols.speeds[0], 3110);
    EXPECT_DOUBLE_EQ(cols.errors[0], 12 * 0.2 - 1.5f);
    EXPECT_EQ(cols.energies[0], 3220);  // 150 grains at 3110 ft/s
    EXPECT_DOUBLE_EQ(cols.leads[0], 1);
    EXPECT_FLOAT_EQ(cols.drifts[0], 0.2f);
}

TEST(ResultsTable, RulesAndTextsAreCentredUnderTheChart) {
    recording_printer_device dev;
    table_setup s;
    s.calc_range = 100;
    s.lead_on = false;
    s.wind_on = true;
    table_columns cols;
    cols.last = 3;
    chart_layout chart;
    chart.page_width = 11520;
    chart.chart_top = 5000;
    dev.set_font_size(10);
    print_table(dev, cols, s, chart);

    // Recording metrics at 10 points: 100 twips a character, 230 a line; 2.4
    // twips a dot.
    const double p = 2.4, L = 50 + 800 + 2 * p, C = 50 + 500 + p, R = 50 + 230 + p;
    const double T = 4 * C + L, x0 = (11520 - T) / 2, y0 = 9000;
    EXPECT_DOUBLE_EQ(chart.chart_left, x0);
    const auto lines = dev.ops_named("line");
    ASSERT_EQ(lines.size(), 6u + 6u);  // n + 1 rows rules, k + 3 column rules
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(lines[i].args, (std::vector<double>{x0, y0 + i * R, x0 + T, y0 + i * R})) << i;
    const double rule = (50 + 230) * 5 + p * 6;
    EXPECT_EQ(lines[6].args, (std::vector<double>{x0, y0, x0, y0 + rule}));
    EXPECT_EQ(lines[7].args, (std::vector<double>{x0 + L, y0, x0 + L, y0 + rule}));
    EXPECT_EQ(lines[11].args, (std::vector<double>{x0 + L + 4 * C, y0, x0 + L + 4 * C, y0 + rule}));

    const auto texts = dev.ops_named("text");
    ASSERT_EQ(texts.size(), 4u * 5u + 5u);
    for (const auto& t : texts)
        EXPECT_EQ(t.state.font_size, 8);
    // Column 1: range at +125, velocity +75, error +100, energy +25, drift +75.
    const double insets[] = {125, 75, 100, 25, 75};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(texts[5 + r].args, (std::vector<double>{x0 + L + C + insets[r], y0 + 25 + p + r * R})) << r;
    EXPECT_EQ(texts[20].text, "     Range");
    EXPECT_EQ(texts[24].text, "Wind Drift");
    EXPECT_EQ(texts[24].args, (std::vector<double>{x0 + 25 + p, y0 + 25 + p + 4 * R}));
}

// The recording device's 8-point characters are 80 twips wide: "-1234.5" is
// 560, which with its inset of 100 and 25 before the next rule needs 685 of a
// column designed 552.4 wide.
TEST(ResultsTable, ALongTextWidensEveryColumnToItsNeedWithinThePage) {
    recording_printer_device dev;
    table_setup s;
    s.calc_range = 100;
    table_columns cols;
    cols.last = 3;
    cols.errors = {-2.5, -1234.5, 3.1, 0};
    chart_layout chart;
    chart.page_width = 11520;
    chart.chart_top = 5000;
    print_table(dev, cols, s, chart);

    const double p = 2.4, L = 50 + 800 + 2 * p, C = 100 + 560 + 25;
    const double T = 4 * C + L, x0 = (11520 - T) / 2;
    EXPECT_DOUBLE_EQ(chart.chart_left, x0);
    const auto lines = dev.ops_named("line");
    ASSERT_EQ(lines.size(), 5u + 6u);
    EXPECT_EQ(lines[0].args, (std::vector<double>{x0, 9000, x0 + T, 9000}));
    EXPECT_DOUBLE_EQ(lines[10].args[0], x0 + L + 4 * C);
    const auto texts = dev.ops_named("text");
    for (const auto& t : texts)
        EXPECT_EQ(t.state.font_size, 8);
    // The error of column 1 at its inset, its end 25 twips before the rule.
    EXPECT_EQ(texts[4 + 2].text, "-1234.5");
    EXPECT_DOUBLE_EQ(texts[4 + 2].args[0], x0 + L + C + 100);
}

// Twenty columns of such texts would be 14552.8 twips wide: they share the
// page's 11520 (533.36 each), and the type is made as small as the tenth of a
// point at which every text, at its inset and 25 twips before the next rule,
// fits its column.
TEST(ResultsTable, ATableTooWideForThePageTakesItsWidthAndSmallerType) {
    recording_printer_device dev;
    table_setup s;
    s.calc_range = 1000;
    table_columns cols;
    cols.last = 19;
    cols.errors.fill(-1234.5);
    chart_layout chart;
    chart.page_width = 11520;
    chart.chart_top = 5000;
    print_table(dev, cols, s, chart);

    const double p = 2.4, L = 50 + 800 + 2 * p, C = (11520 - L) / 20;
    EXPECT_DOUBLE_EQ(chart.chart_left, 0);
    const auto lines = dev.ops_named("line");
    ASSERT_EQ(lines.size(), 5u + 22u);
    EXPECT_DOUBLE_EQ(lines[0].args[2], 11520);
    EXPECT_DOUBLE_EQ(lines.back().args[0], 11520);
    // 100 + 7 characters of 10 * size twips + 25 <= 533.36: 5.8 points.
    const auto texts = dev.ops_named("text");
    ASSERT_EQ(texts.size(), 4u * 20u + 4u);
    for (const auto& t : texts)
        EXPECT_NEAR(t.state.font_size, 5.8, 1e-9);
    for (int j = 0; j < 20; ++j) {
        const printer_op& error = texts[4 * j + 2];
        EXPECT_EQ(error.text, "-1234.5");
        EXPECT_DOUBLE_EQ(error.args[0], L + C * j + 100);
        EXPECT_LE(100 + 7 * 10 * error.state.font_size + 25, C);
    }
}

TEST(ResultsTable, AWiderVelocityMakesAWiderTable) {
    table_setup s;
    s.calc_range = 100;
    table_columns cols;
    cols.last = 3;
    double left[2];
    for (int i = 0; i < 2; ++i) {
        recording_printer_device dev;
        if (i == 1)
            dev.width_rule = [](const QString& t, const printer_state& st) {
                return t.size() * st.font_size * (t == "Velocity" ? 13.0 : 10.0);
            };
        chart_layout chart;
        chart.page_width = 11520;
        print_table(dev, cols, s, chart);
        left[i] = chart.chart_left;
    }
    EXPECT_DOUBLE_EQ(left[0] - left[1], 8 * 10 * 3 / 2.0);
}

}  // namespace

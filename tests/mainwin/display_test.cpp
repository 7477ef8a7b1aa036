// The results area, Vel and Error, the table, the graphic and the wind and
// lead options, driven through the main window with scripted dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <memory>
#include <set>
#include <vector>

#include "ballistic/drift.h"
#include "common/numtext.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "mainwin/traj_graphic.h"
#include "mainwin/traj_table.h"
#include "mainwin/wind_lead.h"
#include "platform/canvas.h"
#include "platform/fixed_grid.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "rifles/store.h"
#include "shown_whole.h"

namespace {

// The prompt, title and refusal text of the range box that Vel and Error shows; tests queue them
// on the scripted dialogs before clicking, and the refusal text itself states the accepted span of
// 25 to 1000 yards.
const QString range_prompt = QStringLiteral("Enter distance in yards.");
const QString range_title = QStringLiteral("Calculate Error");
const QString range_message = QStringLiteral("Range must be 25- 1000 yards.");

// Each test gets a fresh main window built over the session s, the scripted dialogs d and an
// in-memory settings store. s, d and settings are declared before m, so they are built first and
// destroyed after it, and the window never outlives the state it was given.
class display : public ::testing::Test {
protected:
    void SetUp() override {
        // The window is built in SetUp and not as a member initialiser so that every test starts
        // from a new window over the same, already built s, d and settings.
        m = std::make_unique<mainform>(s, d, settings, nullptr);
        area().set_frame_ms(0);
        // 9432 x 6024 twips is the size that a Yes to the resize question brings a small window to
        // (see SmallWindowIsResizedOnYes), so tests that begin here start at that size.
        m->set_size_twips(9432, 6024);
        m->show();
        m->load_demo_rifle();
    }
    // Runs after each test while the window still exists, so the scripted dialogs are finished
    // with before the fixture's members are destroyed.
    void TearDown() override { d.done(); }

    results_area& area() { return *m->results(); }
    QTableWidget* grid() { return area().Grid1; }
    // A column's width in twips: its design width (800 for the headings, 548
    // for data) while it has that many pixels, else its pixels less the rule.
    double column_twips(int c) {
        canvas* sf = m->surface();
        const double design = c == 0 ? 800 : 548;
        const int px = grid()->columnWidth(c);
        // Example: if px(548) is 37 pixels, a 38-pixel column reads as exactly 548, while a
        // 41-pixel column reads as tw(40). Tests can then compare widths to the design widths
        // exactly, with no pixel rounding.
        return px == sf->px(design) + 1 ? design : sf->tw(px - 1);
    }
    QString cell(int r, int c) {
        // A cell with no item reads as an empty string, so tests can check for blanks without
        // testing for null first.
        QTableWidgetItem* it = grid()->item(r, c);
        return it ? it->text() : QString();
    }
    // Vel and Error for a range typed as `answer`.
    void vel(const QString& answer) {
        // The answer is queued before the click, because the click is what raises the range box.
        d.expect_input(range_prompt, answer, range_title);
        m->click("mnu_calc_vel");
    }
    void set_wind(const QString& answer) {
        // The same pattern for Options > Wind: the answer to the wind-speed box is queued, then
        // the menu item is clicked.
        d.expect_input(QStringLiteral("Enter wind speed in mph."), answer, QStringLiteral("Wind Drift"));
        m->click("mnu_options_wind");
    }
    void table_view() { m->click("mnu_viewtable"); }
    int dark_red_pixels() {
        // Counts the pixels of exactly (128, 0, 0) on the drawing surface. Tests use this count as
        // a measure of how much of the path has been drawn, and a count of zero as proof that
        // nothing is drawn.
        const QImage& img = m->surface()->image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == QColor(128, 0, 0);
        return n;
    }

    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
};

}  // namespace

// ---- progress bar and window size ------------------------------------------

TEST_F(display, ProgressDropsAnAmountThatWouldPassTheEnd) {
    struct row {
        double start, amount, after;
    };
    // Rows are start, amount and expected value. 95 + 25 would pass 100, so the amount is dropped
    // and the bar stays at 95; 75 + 25 lands exactly on 100 and is taken, as is 99 + 1. The rows
    // only add up if show_work starts the bar from zero.
    for (const row& r : {row{95, 25, 95}, row{75, 25, 100}, row{0, 25, 25}, row{99, 1, 100}}) {
        area().show_work();
        double a = r.start;
        area().do_work(a);
        double amount = r.amount;
        area().do_work(amount);
        EXPECT_DOUBLE_EQ(area().work_value(), r.after) << r.start << " + " << r.amount;
        // With eighth_moa off, the caller's amount is handed back unchanged.
        EXPECT_DOUBLE_EQ(amount, r.amount);
    }
    EXPECT_FALSE(area().working2->isHidden());
    EXPECT_FALSE(area().lbl_working2->isHidden());
    EXPECT_EQ(area().lbl_working2->text(), "Calculating");
    area().hide_work();
    EXPECT_TRUE(area().working2->isHidden());
    EXPECT_TRUE(area().lbl_working2->isHidden());
}

TEST_F(display, EighthMoaShrinksTheCallersAmount) {
    // With eighth_moa on, each do_work multiplies the caller's amount by 0.8 and adds the shrunk
    // amount to the bar: 5 becomes 4, then 3.2, then 2.56, and the bar holds 4 + 3.2 + 2.56 =
    // 9.76.
    s.clicks.eighth_moa = true;
    area().show_work();
    double amount = 5;
    area().do_work(amount);
    EXPECT_DOUBLE_EQ(amount, 4);
    area().do_work(amount);
    area().do_work(amount);
    EXPECT_NEAR(amount, 2.56, 1e-12);
    EXPECT_NEAR(area().work_value(), 9.76, 1e-12);
}

TEST_F(display, SmallWindowIsResizedOnYes) {
    // 9000 twips is narrower than the 9432 needed, so the narrow-window question is asked, and the
    // scripted answer is Yes.
    m->set_size_twips(9000, 8000);
    d.expect_msg("Window is too narrow to display results.  Do you want it resized?", 36, QString(), btn_yes);
    area().check_mainform();
    const double tpp = m->surface()->twips_per_pixel();
    // Checked to within one pixel's worth of twips, because the size is set in whole pixels.
    EXPECT_NEAR(m->width_twips(), 9432, tpp);
    EXPECT_NEAR(m->height_twips(), 6024, tpp);  // the height shrinks too
    EXPECT_FALSE(s.ui.resize_refused);
    // Now large enough: no question.
    area().check_mainform();
    EXPECT_FALSE(s.ui.resize_refused);
}

TEST_F(display, ShortWindowRefusedStaysAsItIs) {
    // The width of 9600 is enough, but the height of 5000 is under 6024, so the question names the
    // short side. The No answer leaves the size alone and sets resize_refused.
    m->set_size_twips(9600, 5000);
    const int w = m->width_twips(), h = m->height_twips();
    d.expect_msg("Window is too short to display results.  Do you want it resized?", 36, QString(), btn_no);
    area().check_mainform();
    EXPECT_TRUE(s.ui.resize_refused);
    EXPECT_EQ(m->width_twips(), w);
    EXPECT_EQ(m->height_twips(), h);
    // A refused resize ends Vel and Error before the range is asked for.
    d.expect_msg("Window is too short to display results.  Do you want it resized?", 36, QString(), btn_no);
    m->click("mnu_calc_vel");
}

// ---- Vel and Error ----------------------------------------------------------

TEST_F(display, RangeOutsideLimitsAsksAgainAndTakesTheWholePart) {
    // 24 is below 25 and is refused; Retry asks again. Both of these first boxes must offer "
    // 100", with a leading blank.
    d.expect_input(range_prompt, "24", range_title, std::nullopt, QStringLiteral(" 100"));
    d.expect_msg(range_message, 37, range_title, btn_retry);
    // A non-numeric answer gets the same refusal as a range outside the limits.
    d.expect_input(range_prompt, "abc", range_title, std::nullopt, QStringLiteral(" 100"));
    d.expect_msg(range_message, 37, range_title, btn_retry);
    d.expect_input(range_prompt, "1001", range_title);
    d.expect_msg(range_message, 37, range_title, btn_retry);
    // 300.9 lies within the limits and is taken as its whole part, 300.
    d.expect_input(range_prompt, "300.9", range_title);
    m->click("mnu_calc_vel");
    EXPECT_EQ(s.calc.calc_range, 300);
    EXPECT_EQ(s.calc.last_vel_range, 300);
    // The box stands 1200 and 1000 twips in from the window's corner.
    const double tpp = m->surface()->twips_per_pixel();
    // The first box shown is placed 1200 twips right of and 1000 twips below the window frame's
    // corner, with the frame's pixels turned into twips; it is checked to within one twip.
    ASSERT_TRUE(d.shown().front().pos_twips.has_value());
    EXPECT_NEAR(d.shown().front().pos_twips->x(), m->frameGeometry().left() * tpp + 1200, 1);
    EXPECT_NEAR(d.shown().front().pos_twips->y(), m->frameGeometry().top() * tpp + 1000, 1);
    // The next box offers the last range.
    d.expect_input(range_prompt, "", range_title, std::nullopt, QStringLiteral(" 300"));
    m->click("mnu_calc_vel");
}

TEST_F(display, LimitsAreAccepted) {
    // Both ends of the span are accepted, so the limits are inclusive.
    for (const char* r : {"25", "1000"}) {
        vel(r);
        EXPECT_EQ(s.calc.calc_range, QString(r).toInt());
        EXPECT_FALSE(area().shooter->isHidden());
    }
}

TEST_F(display, CancelLeavesTheShownResult) {
    vel("300");
    ASSERT_FALSE(area().shooter->isHidden());
    const QImage before = m->surface()->image().copy();
    // An empty answer ends the command with nothing changed.
    vel("");
    d.expect_input(range_prompt, "2000", range_title);
    // Cancel at the refusal ends the command. The picture must stay identical pixel for pixel, the
    // range stays 300, and printing stays enabled.
    d.expect_msg(range_message, 37, range_title, btn_cancel);
    m->click("mnu_calc_vel");
    EXPECT_FALSE(area().shooter->isHidden());
    EXPECT_EQ(m->surface()->image(), before);
    // The refused range is not taken: a redraw still draws 300 yards.
    EXPECT_EQ(s.calc.calc_range, 300);
    EXPECT_TRUE(m->action("mnu_print_results")->isEnabled());
}

TEST_F(display, SlowCartridgeIsRefused) {
    vel("300");
    // A muzzle velocity of 1100 and a ballistic coefficient of 0.1 make the bullet slow down to
    // below 450 before 1000 yards, and the command is refused with its own title.
    s.rifle.rifle_mv = 1100;
    s.rifle.rifle_bc = 0.1;
    s.clicks.scope_offset = 3 * s.clicks.click_angle;
    d.expect_input(range_prompt, "1000", range_title);
    d.expect_msg("Velocity too low for this rifle and function", 48, QStringLiteral("Calculate MOA for a range of..."));
    m->click("mnu_calc_vel");
    // Everything is cleared: the graphic, the table, the progress bar, the drawn path and the
    // print command. The scope offset is left at the 3 clicks it was set to.
    EXPECT_LT(s.flight.vel_x, 450);
    EXPECT_TRUE(area().shooter->isHidden());
    EXPECT_TRUE(area().Grid1->isHidden());
    EXPECT_TRUE(area().working2->isHidden());
    EXPECT_FALSE(m->action("mnu_print_results")->isEnabled());
    EXPECT_EQ(dark_red_pixels(), 0);
    EXPECT_DOUBLE_EQ(s.clicks.scope_offset, 3 * s.clicks.click_angle);
}

TEST_F(display, GraphicShowsPathLabelsAndResult) {
    // The wind is set first so that the drift label has a speed to report at 300 yards.
    set_wind("10");
    vel("300");
    EXPECT_FALSE(area().shooter->isHidden());
    EXPECT_FALSE(area().target->isHidden());
    EXPECT_FALSE(area().los_line->isHidden());
    EXPECT_TRUE(area().Grid1->isHidden());
    EXPECT_TRUE(area().working2->isHidden());
    EXPECT_TRUE(area().lbl_MOA->isHidden());
    EXPECT_TRUE(m->action("mnu_print_results")->isEnabled());
    EXPECT_GT(dark_red_pixels(), 300);
    EXPECT_GT(s.calc.apex_height, 0);
    // 300 yards is 900 feet, so a full run must have carried the bullet at least that far.
    EXPECT_GE(s.flight.pos_x, 900);
    EXPECT_FALSE(s.calc.bullet_grounded);

    // The lead at 30 mph: 30 * 5280 / 3600 = 44 feet per second times the time of flight, cut to
    // tenths by Int of ten times the value. Example: a time of 0.0432 s gives 1.9008 feet, then
    // 19.008, then Int gives 19, and the label reads 1.9 feet.
    const double lead = Int(10 * s.flight.flight_time * 30 * 5280 / 3600) / 10;
    EXPECT_EQ(area().lbl_lead->text(),
              "Lead moving target by " + QString::fromStdString(str_double(lead)) + " feet at  300 yds.");
    EXPECT_TRUE(area().lbl_wdrift->text().startsWith("For 10 mph wind, drift is "));
    EXPECT_TRUE(area().lbl_wdrift->text().endsWith("\" at  300 yds."));
    EXPECT_FALSE(area().lbl_lead->isHidden());
    EXPECT_FALSE(area().lbl_wdrift->isHidden());
}

TEST_F(display, AxisLabelsOfTheLongestRangeStandApart) {
    // At 1000 yards the labels stand every 50 yards; each one's digits must end
    // at least a pixel before the next one's begin (they are centred on their
    // ticks and start with a blank).
    vel("1000");
    canvas* sf = m->surface();
    const QFont normal = sf->draw_font();
    QFont bold = normal;
    bold.setBold(true);
    sf->set_font(bold);
    const chart_layout& c = s.chart;
    double prev_end = 0;
    for (int yards = 50; yards <= 1000; yards += 50) {
        const QString t = QString::fromStdString(str_int(yards));
        // Labels sit 3 * yards feet from the muzzle, except the 1000-yard label, which is centred
        // on the target itself.
        const double centre = yards == 1000 ? c.target_x : c.muzzle_x + c.twips_per_foot * 3 * yards;
        const double left = centre - sf->text_width(t) / 2;
        if (yards > 50) {
            // The text begins with a blank, so its digits start one blank-width after its left
            // edge. That start must lie at least one pixel past where the previous label's text
            // ended.
            EXPECT_GE(left + sf->text_width(" ") - prev_end, sf->twips_per_pixel()) << yards;
        }
        prev_end = left + sf->text_width(t);
    }
    sf->set_font(normal);
}

// ---- the scene's geometry -----------------------------------------------------

TEST(scene, WindowOfTheSmallestSizeGivesTheDesignedPlaces) {
    chart_layout c;
    // The window is the fixture's 9432 x 6024 at 300 yards. The two scales nearly match, and the
    // drawing uses the width scale, the smaller of the two here.
    const scene_place p = layout_scene(c, 9432, 6024, 300, 1.5f, 0.1);
    EXPECT_NEAR(c.width_scale, 1.24960, 1e-5);
    EXPECT_NEAR(c.height_scale, 1.24979, 1e-5);
    EXPECT_DOUBLE_EQ(c.draw_scale, c.width_scale);
    EXPECT_EQ(p.shooter_width, 1889);
    EXPECT_EQ(p.shooter_height, 1364);
    EXPECT_EQ(p.shooter_top, 3839);
    EXPECT_EQ(p.target_width, 299);
    EXPECT_EQ(p.target_height, 1184);
    EXPECT_EQ(p.target_left, 8968);
    EXPECT_EQ(p.los_y, 3997);
    EXPECT_EQ(p.los_x2, 9117);
    EXPECT_NEAR(c.twips_per_foot, 7.9475, 1e-4);
    EXPECT_EQ(c.muzzle_x, 1937);
    EXPECT_EQ(c.target_x, 9089);
    EXPECT_NEAR(c.twips_per_inch, 34.989, 1e-3);
    EXPECT_EQ(c.bore_y, 4049);
    // The gap of 577 twips between the line of sight and the target's top is the room the vertical
    // scale is fitted into.
    EXPECT_EQ(p.los_y - p.target_top, 577);
}

TEST(scene, HighApexReachesNineTenthsOfTheRoom) {
    chart_layout c;
    // An apex of 2.0 at 1000 yards fills the room: 24 inches take 0.9 of the 577-twip gap, so
    // there are 577 / 24 * 0.9 = 21.6375 twips per inch.
    const scene_place p = layout_scene(c, 9432, 6024, 1000, 1.5f, 2.0);
    EXPECT_DOUBLE_EQ(c.twips_per_inch, 577.0 / 24 * 0.9);
    EXPECT_DOUBLE_EQ(c.twips_per_inch * 24, 0.9 * (p.los_y - p.target_top));
}

TEST(scene, MaxErrorMessage) {
    // Distances are passed in feet and shown in whole yards with a leading blank: 384.4 / 3 =
    // 128.1 gives " 128", and 795 / 3 = 265. The click count carries its sign, "+4" or "-2"; the
    // high text is used as given, and the low value prints as 3 or 2.5.
    EXPECT_EQ(max_error_caption(4 * 7.272205324074074E-05, 7.272205324074074E-05, " 3.1", 384.4, 3, 795),
              "+4 clicks will put you  3.1 inches high at  128 yds., and 3 inches low at  265 yds.");
    EXPECT_EQ(max_error_caption(-2 * 7.272205324074074E-05, 7.272205324074074E-05, " .8", 150, 2.5, 600),
              "-2 clicks will put you  .8 inches high at  50 yds., and 2.5 inches low at  200 yds.");
}

// ---- labels -----------------------------------------------------------------

TEST_F(display, LeadAndWindLabelsStandUnderTheSummaryBox) {
    // The labels are fed directly from set values, with no calculation. A 0.0432 s flight at 44
    // ft/s is 1.9 feet of lead, and drift_10mph is the drift at 10 mph.
    s.calc.calc_range = 300;
    s.flight.flight_time = 0.0432;  // 1.9 ft at 30 mph
    s.flight.drift_10mph = 4.6;
    s.options.wind_speed = 10;
    s.options.lead_on = true;
    m->summary_box()->show();
    area().graphic().show_lead();
    area().graphic().show_wind();
    EXPECT_EQ(area().lbl_lead->text(), "Lead moving target by  1.9 feet at  300 yds.");
    EXPECT_EQ(area().lbl_wdrift->text(), "For 10 mph wind, drift is 4.6\" at  300 yds.");
    canvas* sf = m->surface();
    const int box_bottom = m->summary_box()->y() + m->summary_box()->height();
    // The lead label stands 48 twips from the left and 40 twips below the summary box, to within a
    // pixel; the drift label sits directly under it.
    EXPECT_EQ(area().lbl_lead->x(), sf->px(48));
    EXPECT_NEAR(area().lbl_lead->y(), box_bottom + 40 / sf->twips_per_pixel(), 1);
    EXPECT_EQ(area().lbl_wdrift->y(), area().lbl_lead->y() + area().lbl_lead->height());

    // Without lead the drift label takes the lead label's place.
    s.options.lead_on = false;
    s.options.wind_speed = 25;
    area().graphic().show_wind();
    // The drift grows in proportion to the wind from its 10 mph figure: 4.6 * 25 / 10 = 11.5.
    EXPECT_EQ(area().lbl_wdrift->text(), "For 25 mph wind, drift is 11.5\" at  300 yds.");
    EXPECT_NEAR(area().lbl_wdrift->y(), box_bottom + 40 / sf->twips_per_pixel(), 1);

    // A grounded bullet shows neither.
    area().lbl_lead->hide();
    s.calc.bullet_grounded = true;
    area().graphic().show_lead();
    EXPECT_TRUE(area().lbl_lead->isHidden());
}

TEST_F(display, LeadOnlyWithWindOffAndNoLabelsForAdjustments) {
    s.options.lead_on = false;
    // Both the option and its menu check are turned off, so the two agree before the calculation.
    m->action("mnu_options_lead")->setChecked(false);
    set_wind("10");
    vel("200");
    EXPECT_TRUE(area().lbl_lead->isHidden());
    ASSERT_FALSE(area().lbl_wdrift->isHidden());
    const int box_bottom = m->summary_box()->y() + m->summary_box()->height();
    // With lead off, the drift label moves up to the lead label's slot, 40 twips below the box.
    EXPECT_NEAR(area().lbl_wdrift->y(), box_bottom + 40 / m->surface()->twips_per_pixel(), 1);

    // A scope-adjustment result redrawn shows no labels.
    s.calc.adjust_shown = true;
    m->click("mnu_viewtable");
    m->click("mnu_viewgraphic");
    EXPECT_FALSE(area().shooter->isHidden());
    EXPECT_TRUE(area().lbl_lead->isHidden());
    EXPECT_TRUE(area().lbl_wdrift->isHidden());
}

// ---- table --------------------------------------------------------------------

TEST(table_cells, TextsFollowTheNumberRules) {
    // An error reads with a leading blank and no leading zero when it is not negative (" .4"), and
    // with its sign when negative. With the second argument true, values smaller than a tenth in
    // size read a bare "0", while 0.1 still reads " .1".
    EXPECT_EQ(table_text::error(0.4, false), " .4");
    EXPECT_EQ(table_text::error(-2.3, false), "-2.3");
    EXPECT_EQ(table_text::error(0.05, false), " 0");
    EXPECT_EQ(table_text::error(0.07, true), "0");
    EXPECT_EQ(table_text::error(-0.09, true), "0");
    EXPECT_EQ(table_text::error(0.1, true), " .1");
    // Larger errors keep one decimal: 123.46 reads " 123.5".
    EXPECT_EQ(table_text::error(123.46, false), " 123.5");
    // The maximum error is shown negated: 4 reads "-4".
    EXPECT_EQ(table_text::max_error(4), "-4");
    EXPECT_EQ(table_text::max_error(2.5), "-2.5");
    // A velocity is cut to a whole number with a leading blank: 2451.9 reads " 2451".
    EXPECT_EQ(table_text::velocity(2451.9), " 2451");
    EXPECT_EQ(table_text::energy(energy_ftlb(150, 3110)), " 3220");
    // Lead is cut to tenths and, unlike the error, has a leading zero and no blank: 0.46 reads
    // "0.4" and 3.99 reads "3.9".
    EXPECT_EQ(table_text::lead(0.46), "0.4");
    EXPECT_EQ(table_text::lead(0), "0");
    EXPECT_EQ(table_text::lead(3.99), "3.9");
    EXPECT_EQ(table_text::drift(4.6, 10), "4.6");
    // With no wind, the drift reads "0" whatever drift figure is given.
    EXPECT_EQ(table_text::drift(0.3, 0), "0");
}

TEST_F(display, TableColumnsFollowTheRange) {
    table_view();
    struct row {
        int range, cols;
        QString last_heading;
    };
    // Columns are one heading column plus one per 25 yards up to the range, plus a last column at
    // the range itself when it is not a multiple of 25. So 25 gives 2, 100 gives 5, 110 gives 6
    // (ending at 110), and 1000 gives 41.
    for (const row& r : {row{25, 2, " 25"}, row{100, 5, " 100"}, row{110, 6, " 110"}, row{1000, 41, " 1000"}}) {
        vel(QString::number(r.range));
        ASSERT_FALSE(grid()->isHidden()) << r.range;
        EXPECT_EQ(grid()->columnCount(), r.cols) << r.range;
        EXPECT_EQ(cell(0, 0), "     Range");
        EXPECT_EQ(cell(0, 1), " 25");
        EXPECT_EQ(cell(0, r.cols - 1), r.last_heading);
        for (int c = 1; c < r.cols; ++c) {
            EXPECT_FALSE(cell(1, c).isEmpty()) << r.range << " col " << c;
            EXPECT_FALSE(cell(2, c).isEmpty()) << r.range << " col " << c;
        }
        // After each fill the current cell is the heading column of the first data row.
        EXPECT_EQ(grid()->currentRow(), 1);
        EXPECT_EQ(grid()->currentColumn(), 0);
        EXPECT_TRUE(area().working2->isHidden());
        EXPECT_TRUE(m->action("mnu_print_results")->isEnabled());
    }
    // The 1000-yard table is wider than the window: it scrolls, 100 twips
    // narrower than the window's inner width, at left 50.
    canvas* sf = m->surface();
    // The 1000-yard table is too wide for the window, so it is not centred but pinned at 50 twips
    // with a width 100 twips less than the inside width, and it scrolls.
    EXPECT_EQ(grid()->x(), sf->px(50));
    EXPECT_EQ(grid()->width(), sf->px(area().inner_width() - 100));
}

// The 1000-yard table scrolled to its end keeps its heading column and
// shows the headings of its last columns.
TEST_F(display, TableScrolledToItsEndKeepsItsHeadings) {
    table_view();
    // Lead on and a 10 mph wind give the full six rows, so every heading name is checked.
    if (!m->action("mnu_options_lead")->isChecked()) m->click("mnu_options_lead");
    set_wind("10");
    vel("1000");
    auto* g = qobject_cast<fixed_grid*>(grid());
    ASSERT_NE(g, nullptr);
    QScrollBar* across = g->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    const QRect area_rect = g->viewport()->geometry();
    // The heading column's strip of the viewport is captured before scrolling, to compare after.
    const QRect headings(area_rect.topLeft(), QSize(g->columnWidth(0), area_rect.height()));
    const QImage before = g->grab().toImage().copy(headings);

    across->setValue(across->maximum());
    // Lets the scroll repaint before the grid is grabbed again.
    QCoreApplication::processEvents();
    // The grid's own first column has scrolled away; the headings have not.
    ASSERT_GT(g->indexAt(QPoint(5, 5)).column(), 1);
    EXPECT_EQ(g->grab().toImage().copy(headings), before);
    QTableView* column = g->heading_column();
    ASSERT_TRUE(column->isVisible());
    const QStringList names{"     Range", "Velocity", "Error", "Energy", "Lead", "Wind Drift"};
    for (int r = 0; r < g->rowCount(); ++r) {
        // Each row is probed 3 pixels below its top, inside the row, on the separate heading view
        // that stays in place.
        const QModelIndex at = column->indexAt(QPoint(5, g->rowViewportPosition(r) + 3));
        EXPECT_EQ(at.column(), 0) << r;
        EXPECT_EQ(at.data().toString(), names[r]) << r;
    }
    // Above the last column stands its heading.
    const QPoint last_cell(area_rect.width() - 5, 3);
    // A point at the viewport's right edge in the heading row must land on the last column, whose
    // heading is " 1000".
    EXPECT_EQ(g->heading_row()->indexAt(last_cell).column(), g->columnCount() - 1);
    EXPECT_EQ(g->heading_row()->indexAt(last_cell).data().toString(), " 1000");
    EXPECT_EQ(cell(0, g->columnCount() - 1), " 1000");
}

TEST_F(display, TableRowsFollowLeadAndWind) {
    table_view();
    struct row {
        bool lead;
        QString wind;
        int rows;
        QString row4, row5;
    };
    // Lead adds a "Lead" row and wind adds a "Wind Drift" row after Energy, with Lead first. A
    // wind answer of "0" turns the wind off.
    const row rows[] = {
        {true, "0", 5, "Lead", ""},
        {false, "0", 4, "", ""},
        {false, "10", 5, "Wind Drift", ""},
        {true, "10", 6, "Lead", "Wind Drift"},
    };
    for (const row& r : rows) {
        // The menu item toggles, so it is clicked only when its check differs from the row's wish.
        if (m->action("mnu_options_lead")->isChecked() != r.lead) m->click("mnu_options_lead");
        set_wind(r.wind);
        vel("300");
        EXPECT_EQ(grid()->rowCount(), r.rows);
        EXPECT_EQ(cell(1, 0), "Velocity");
        EXPECT_EQ(cell(2, 0), "Error");
        EXPECT_EQ(cell(3, 0), "Energy");
        if (r.rows > 4) {
            EXPECT_EQ(cell(4, 0), r.row4);
        }
        if (r.rows > 5) {
            EXPECT_EQ(cell(5, 0), r.row5);
        }
        // The table shows no labels.
        EXPECT_TRUE(area().lbl_lead->isHidden());
        EXPECT_TRUE(area().lbl_wdrift->isHidden());
    }
}

TEST_F(display, TableValuesOfTheDemonstrationRifle) {
    table_view();
    vel("300");
    // The velocity and energy of each column agree with each other.
    for (int c = 1; c < grid()->columnCount(); ++c) {
        // The energy text for 150 and each column's velocity must match the energy cell in that
        // column.
        const double v = Val(cell(1, c).toStdString());
        EXPECT_EQ(cell(3, c), table_text::energy(energy_ftlb(150, v)));
    }
    // Zeroed at 100 yards: the error there is within a tenth or two.
    EXPECT_LT(std::fabs(Val(cell(2, 4).toStdString())), 0.25);
    // Calling the table again for the same result gives the same cells.
    QStringList first;
    // Cells are gathered column by column, so both passes compare the same order.
    for (int c = 0; c < grid()->columnCount(); ++c)
        for (int r = 0; r < grid()->rowCount(); ++r) first << cell(r, c);
    m->click("mnu_viewgraphic");
    m->click("mnu_viewtable");
    QStringList second;
    for (int c = 0; c < grid()->columnCount(); ++c)
        for (int r = 0; r < grid()->rowCount(); ++r) second << cell(r, c);
    EXPECT_EQ(first, second);
}

TEST_F(display, MaxErrorTableShowsTheLimitAtTheRangeAndComposesTheMessage) {
    table_view();
    struct row {
        int range;
        bool extra;  // a last column at the range itself
    };
    for (const row& r : {row{110, true}, row{100, false}}) {
        // The state is set directly: 4 clicks of offset, a maximum error of 4, and a blank range
        // of 795 feet, which is 265 yards in the message. The note is first marked not visible, so
        // showing the table must be what sets it.
        s.clicks.scope_offset = 4 * s.clicks.click_angle;
        s.calc.calc_range = r.range;
        s.calc.max_error = 4;
        s.calc.blank_range = 795;
        s.calc.adjust_shown = true;
        s.options.moa_note_visible = false;
        area().show_work();
        area().table().show_table();
        const int last = grid()->columnCount() - 1;
        // The expected velocity is the whole part of the speed from the two velocity components at
        // the end of the run.
        const double speed = Int(std::sqrt(s.flight.vel_x * s.flight.vel_x + s.flight.vel_y * s.flight.vel_y));
        EXPECT_EQ(cell(1, last), table_text::velocity(speed)) << r.range;
        // The extra column reads minus the maximum error; a last regular
        // column shows the error computed there.
        EXPECT_EQ(cell(2, last), r.extra ? QStringLiteral("-4")
                                         : table_text::error(12 * s.flight.pos_y - s.rifle.scope_height, true))
            << r.range;
        const QString text = area().lbl_MOA->text();
        EXPECT_TRUE(text.startsWith("+4 clicks will put you ")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(" yds., and 4 inches low at  265 yds.")) << text.toStdString();
        EXPECT_FALSE(area().lbl_MOA->isHidden());
        EXPECT_TRUE(s.options.moa_note_visible);
        EXPECT_FALSE(s.calc.moa_note_done);
        EXPECT_TRUE(area().working2->isHidden());
    }
    // A message the graphic has composed already is left alone.
    area().set_moa_caption("composed by the graphic");
    // With moa_note_done set, the table keeps the caption it finds and clears the flag.
    s.calc.moa_note_done = true;
    area().table().show_table();
    EXPECT_EQ(area().lbl_MOA->text(), "composed by the graphic");
    EXPECT_FALSE(s.calc.moa_note_done);
}

TEST_F(display, TableFitsTheWindowForShortRanges) {
    table_view();
    vel("300");
    canvas* sf = m->surface();
    const double tpp = sf->twips_per_pixel();
    // The data columns are 548 twips wide; the heading column 800, or as
    // wide as its headings need.
    for (int c = 1; c < 13; ++c) EXPECT_EQ(column_twips(c), 548) << c;
    EXPECT_GE(column_twips(0), 800);
    // The expected width sums the columns and a fixed allowance. The grid must be exactly that
    // many pixels wide, centred within the inside width to a pixel, at a top of 3545 twips.
    const double width = column_twips(0) + 548.0 * 12 + 14 * (17.2 * tpp / 12) + 5;
    EXPECT_EQ(grid()->width(), sf->px(width));
    EXPECT_NEAR(grid()->x(), sf->px((area().inner_width() - width) / 2), 1);
    EXPECT_EQ(grid()->y(), sf->px(3545));
}

// Every cell of the 1000-yard table holds its text whole, for the longest
// texts the catalogue gives: a column is as wide as its widest text, and the
// heading column holds its headings.
TEST_F(display, EveryTableCellHoldsItsTextWhole) {
    // Each extreme case fills a 1000-yard table with lead and wind, so 41 columns and 6 rows.
    // cut_cells lists any cell whose text does not fit, and the list must be empty.
    for (const shown_whole::extreme_case& c : shown_whole::extreme_cases()) {
        SCOPED_TRACE(c.name);
        shown_whole::show_table(*m, d, c);
        ASSERT_FALSE(grid()->isHidden());
        ASSERT_EQ(grid()->columnCount(), 41);
        ASSERT_EQ(grid()->rowCount(), 6);
        const std::vector<std::string> cut = shown_whole::cut_cells(grid());
        EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
        // The grid still scrolls at left 50, 100 twips narrower than the
        // window's inside.
        EXPECT_EQ(grid()->x(), m->surface()->px(50));
        EXPECT_EQ(grid()->width(), m->surface()->px(area().inner_width() - 100));
    }
}

// A grid whose columns are widened by their texts is as wide as its columns
// and centred, as long as the window holds it: the .45-70 with 30 MOA of
// clicks down is more than 100 inches low from 250 yards on.
TEST_F(display, AWidenedShortTableIsCentredAtTheWidthOfItsColumns) {
    // The first extreme case's rifle with -120 typed in the MOA box gives errors whose texts
    // outgrow the 548-twip design width.
    shown_whole::use_rifle(s, shown_whole::extreme_cases().front());
    table_view();
    m->click("mnu_options_set_moa");
    m->group<elev_clicks>()->text_moa->setText("-120");
    m->group<elev_clicks>()->btn_moa_ok->click();
    vel("300");
    ASSERT_EQ(grid()->columnCount(), 13);
    EXPECT_TRUE(shown_whole::cut_cells(grid()).empty());
    canvas* sf = m->surface();
    double w = 0;
    bool widened = false;
    for (int c = 0; c < grid()->columnCount(); ++c) {
        const double design = c == 0 ? 800 : 548;
        EXPECT_GE(column_twips(c), design) << c;
        // At least one data column must have grown past its design width; otherwise this test
        // would only repeat the plain-width case.
        widened = widened || (c > 0 && column_twips(c) > design);
        w += column_twips(c);
    }
    EXPECT_TRUE(widened);
    const double tpp = sf->twips_per_pixel();
    // The same width rule as for the plain table, but summed over the measured columns, and still
    // centred because the grid fits in the window.
    const double width = w + 14 * (17.2 * tpp / 12) + 5;
    EXPECT_EQ(grid()->width(), sf->px(width));
    EXPECT_NEAR(grid()->x(), sf->px((area().inner_width() - width) / 2), 1);
}

// ---- view switch --------------------------------------------------------------

TEST_F(display, ViewSwitchRedrawsTheSameResult) {
    vel("300");
    const QImage graphic = m->surface()->image().copy();
    // View > Graphic while checked does nothing.
    m->click("mnu_viewgraphic");
    EXPECT_EQ(m->surface()->image(), graphic);
    EXPECT_FALSE(area().shooter->isHidden());

    m->click("mnu_viewtable");
    EXPECT_TRUE(m->action("mnu_viewtable")->isChecked());
    EXPECT_FALSE(m->action("mnu_viewgraphic")->isChecked());
    EXPECT_FALSE(s.options.graphic_view);
    EXPECT_FALSE(grid()->isHidden());
    EXPECT_TRUE(area().shooter->isHidden());
    // The table is built from the held 300-yard result: 13 columns.
    EXPECT_EQ(grid()->columnCount(), 13);

    m->click("mnu_viewgraphic");
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_FALSE(area().shooter->isHidden());
    // Going back to the graphic redraws the same result pixel for pixel.
    EXPECT_EQ(m->surface()->image(), graphic);
}

TEST_F(display, ViewSwitchWithoutResultOnlyClears) {
    // With no result yet, a switch only changes the checks and the hidden widgets, and printing
    // stays off.
    m->click("mnu_viewtable");
    EXPECT_TRUE(grid()->isHidden());
    EXPECT_TRUE(area().shooter->isHidden());
    EXPECT_TRUE(m->action("mnu_viewtable")->isChecked());
    EXPECT_FALSE(m->action("mnu_viewgraphic")->isChecked());
    EXPECT_FALSE(m->action("mnu_print_results")->isEnabled());
}

TEST_F(display, ScopeMessageSurvivesASwitchOfView) {
    vel("300");
    // The caption is set by hand and shown, so the test covers only its survival across switches.
    area().set_moa_caption("You must add 5 clicks to be zeroed at  300 yards.");
    area().lbl_MOA->show();
    m->click("mnu_viewtable");
    EXPECT_TRUE(s.options.moa_note_visible);
    EXPECT_FALSE(area().lbl_MOA->isHidden());
    m->click("mnu_viewgraphic");
    EXPECT_FALSE(area().lbl_MOA->isHidden());
    // A new Vel and Error result drops the message.
    vel("200");
    EXPECT_TRUE(area().lbl_MOA->isHidden());
}

// ---- wind and lead ----------------------------------------------------------

TEST_F(display, WindSpeedAnswers) {
    struct row {
        const char* answer;
        bool refused;
        bool on;
        int speed;
    };
    // Rows give answer, refused, on and speed. 48.5 becomes 48 and 49.5 becomes 50, matching
    // rounding half to even. 0.4 keeps the wind on at 0 mph, while 50.4 and -1 are refused before
    // any rounding. "0" and "abc" both turn the wind off.
    const row rows[] = {{"50", false, true, 50},  {"48.5", false, true, 48}, {"49.5", false, true, 50},
                        {"0.4", false, true, 0},  {"50.4", true, true, 0},   {"-1", true, true, 0},
                        {"0", false, false, 0},   {"abc", false, false, 0}};
    wind_lead& w = area().wind();
    for (const row& r : rows) {
        const bool on_before = s.options.wind_on;
        const int speed_before = s.options.wind_speed;
        // Every box must offer "10" as its answer.
        d.expect_input("Enter wind speed in mph.", r.answer, QStringLiteral("Wind Drift"), std::nullopt,
                       QStringLiteral("10"));
        if (r.refused) d.expect_msg("Wind velocity must be 0-50 mph.", 48, QStringLiteral("Wind Drift"));
        m->click("mnu_options_wind");
        if (r.refused) {
            // A refused answer leaves both the on state and the speed as they were.
            EXPECT_EQ(s.options.wind_on, on_before) << r.answer;
            EXPECT_EQ(s.options.wind_speed, speed_before) << r.answer;
            continue;
        }
        EXPECT_EQ(s.options.wind_on, r.on) << r.answer;
        EXPECT_EQ(s.options.wind_speed, r.speed) << r.answer;
        EXPECT_EQ(w.image_cloud->isHidden(), !r.on) << r.answer;
        EXPECT_EQ(w.lbl_cloud->isHidden(), !r.on) << r.answer;
        if (r.on) {
            EXPECT_EQ(w.lbl_cloud->text(), QString::fromStdString(str_int(r.speed)) + " mph");
        }
    }
    // An empty answer changes nothing.
    d.expect_input("Enter wind speed in mph.", "");
    m->click("mnu_options_wind");
    EXPECT_FALSE(s.options.wind_on);
}

// Without "Brush Script MT" the cloud label shows the chancery script Z003
// (installed with the program), italic, 14.25 points, on every run.
TEST_F(display, CloudLabelFaceIsOneInstalledFace) {
    const QFont f = area().wind().lbl_cloud->font();
    const QFontInfo shown(f);
    bool brush = false;
    // Brush Script MT is looked for by prefix among the installed families.
    for (const QString& name : QFontDatabase::families()) brush = brush || name.startsWith("Brush Script MT");
    // The shown family is compared up to " [", the part Qt adds to name a foundry.
    EXPECT_EQ(shown.family().section(" [", 0, 0), brush ? QString("Brush Script MT") : QString("Z003"));
    EXPECT_TRUE(shown.italic());
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 14.25);
    EXPECT_EQ(wind_lead::cloud_font(), f);
}

TEST_F(display, WindChangeClearsTheResultAndZeroHidesTheDrift) {
    set_wind("10");
    vel("300");
    ASSERT_FALSE(area().lbl_wdrift->isHidden());
    // Any change of wind clears the shown result and its path; a zero wind also hides the drift
    // label.
    set_wind("0");
    EXPECT_TRUE(area().lbl_wdrift->isHidden());
    EXPECT_TRUE(area().shooter->isHidden());
    EXPECT_EQ(dark_red_pixels(), 0);
}

TEST_F(display, LeadSwitchHidesTheLabelAtOnce) {
    vel("300");
    ASSERT_FALSE(area().lbl_lead->isHidden());
    // Turning lead off hides its label without any redraw.
    m->click("mnu_options_lead");
    EXPECT_FALSE(s.options.lead_on);
    EXPECT_FALSE(m->action("mnu_options_lead")->isChecked());
    EXPECT_TRUE(area().lbl_lead->isHidden());
    // Switched on again, it shows only with the next calculation.
    m->click("mnu_options_lead");
    EXPECT_TRUE(s.options.lead_on);
    // Turning it back on does not show the label until a calculation runs.
    EXPECT_TRUE(area().lbl_lead->isHidden());
    vel("300");
    EXPECT_FALSE(area().lbl_lead->isHidden());
}

// ---- drawing while integrating, closing, combined layout ----------------------

TEST_F(display, PathAppearsPieceByPieceAtTheYields) {
    // Sample the drawing every time the event loop turns.
    std::vector<int> seen;
    // A zero-interval timer fires each time the event loop turns, so samples are taken only when
    // the drawing yields to the loop.
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (!area().shooter->isHidden()) seen.push_back(dark_red_pixels());
    });
    sampler.start(0);
    vel("300");
    sampler.stop();
    const int final_count = dark_red_pixels();
    std::set<int> partial;
    // Counts that are neither empty nor final are partial drawings; distinct ones are kept.
    for (int n : seen)
        if (n > 0 && n < final_count) partial.insert(n);
    // 900 ft in 150-ft pieces: the path grows on screen in several steps.
    EXPECT_GE(partial.size(), 4u);
}

TEST_F(display, ClosingDuringADrawingEndsItThenCloses) {
    s.settings.sound_on = true;
    QStringList sounds;
    // The sound callback fires at the shot and closes the window in the middle of the run.
    area().on_sound([&](const QString& f) {
        sounds << f;
        m->close();  // asked to close while the shot is drawn
    });
    vel("1000");
    EXPECT_EQ(sounds, QStringList{"rifle.wav"});
    // 1000 yards is 3000 feet; stopping short of that shows the run ended at its first yield.
    EXPECT_LT(s.flight.pos_x, 3000);  // the drawing stopped at its first yield
    EXPECT_TRUE(m->isVisible());      // the window waits for the run to end
    // The close is carried out only once the event loop turns after the run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(m->isVisible());
    EXPECT_FALSE(m->run_active());
}

TEST_F(display, CommandsAreIgnoredWhileADrawingRuns) {
    bool tried = false;
    s.settings.sound_on = true;
    // The first sound tries two commands in the middle of the run. No wind box is queued, and the
    // view must stay on the graphic.
    area().on_sound([&](const QString&) {
        if (tried) return;
        tried = true;
        m->click("mnu_options_wind");  // no box may appear
        m->click("mnu_viewtable");
    });
    vel("300");
    EXPECT_TRUE(tried);
    EXPECT_TRUE(m->action("mnu_viewgraphic")->isChecked());
    EXPECT_FALSE(area().shooter->isHidden());
    // The interrupted attempts do not stop the run, which still reaches 900 feet.
    EXPECT_GE(s.flight.pos_x, 900);
}

TEST_F(display, GroundedBulletShowsItsHeightAndNoLabels) {
    s.settings.sound_on = true;
    QStringList sounds;
    area().on_sound([&](const QString& f) { sounds << f; });
    // glass.wav follows the shot when the bullet is grounded. The path then ends at no more than
    // 3000 feet, and no labels are shown, yet the result can still be printed.
    vel("1000");  // a 100-yard zero falls below the shooter's feet long before 1000 yards
    EXPECT_TRUE(s.calc.bullet_grounded);
    EXPECT_EQ(sounds, (QStringList{"rifle.wav", "glass.wav"}));
    EXPECT_LT(s.flight.pos_x, 3 * 1000 + 1);
    EXPECT_TRUE(area().lbl_lead->isHidden());
    EXPECT_TRUE(area().lbl_wdrift->isHidden());
    EXPECT_TRUE(m->action("mnu_print_results")->isEnabled());
}

TEST_F(display, MaximizedWindowShowsTableUnderTheGraphic) {
    m->showMaximized();
    QCoreApplication::processEvents();
    // Some test platforms ignore maximizing; the test is then skipped.
    if (!m->isMaximized()) GTEST_SKIP() << "the platform cannot maximize";
    // On a small screen the maximized window keeps the graphic alone, with its
    // labels.
    struct row {
        bool small_screen, table, labels;
    };
    // On a large screen the table appears under the graphic and the labels are hidden; with
    // small_screen set, the graphic stands alone with its labels.
    for (const row& r : {row{false, true, false}, row{true, false, true}}) {
        s.ui.small_screen = r.small_screen;
        vel("300");
        EXPECT_FALSE(area().shooter->isHidden()) << r.small_screen;
        EXPECT_GT(dark_red_pixels(), 300) << r.small_screen;
        EXPECT_EQ(area().lbl_lead->isHidden(), !r.labels) << r.small_screen;
        ASSERT_EQ(grid()->isHidden(), !r.table) << r.small_screen;
        if (r.table) {
            // The table starts 350 twips below the shooter picture.
            EXPECT_EQ(grid()->y(), area().shooter->y() + area().shooter->height() + m->surface()->px(350));
        }
    }
}

TEST_F(display, ClearingLeavesTheCompensationFrameWhileACompensationIsOn) {
    QWidget* frame = m->surface()->findChild<QWidget*>("frm_compensation");
    // The frame is created if the surface has none, so the test runs either way.
    if (!frame) {
        frame = new QWidget(m->surface());
        frame->setObjectName("frm_compensation");
    }
    frame->show();
    s.air.temp_comp = true;
    // hide_graphic leaves the frame shown while temperature compensation is on, and hides it once
    // compensation is off.
    area().hide_graphic();
    EXPECT_FALSE(frame->isHidden());
    s.air.temp_comp = false;
    area().hide_graphic();
    EXPECT_TRUE(frame->isHidden());
}

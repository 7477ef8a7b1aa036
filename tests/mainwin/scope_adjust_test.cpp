// Calculate > Scope Adjustment: For range of... and For max error of...,
// driven through the main window with scripted dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>
#include <memory>

#include "ballistic/adjust_search.h"
#include "ballistic/searches.h"
#include "ballistic/step.h"
#include "common/numtext.h"
#include "mainwin/elev_clicks.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "mainwin/scope_adjust.h"
#include "mainwin/traj_graphic.h"
#include "platform/canvas.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "rifles/store.h"
#include "rifles/temp_db.h"

namespace {

const QString range_prompt = QStringLiteral("Enter distance in yards.");
const QString range_title = QStringLiteral("Calculate Scope Adjustments");
const QString err_prompt = QStringLiteral("Enter maximum error, in inches.");
const QString err_title = QStringLiteral("MOA for maximum error of...");
const QString too_slow = QStringLiteral("Velocity too low for this rifle and function");

class scope_adjustment : public ::testing::Test {
protected:
    void SetUp() override {
        m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
        ASSERT_TRUE(m->Form_Load());
        m->results()->set_frame_ms(0);
        m->set_size_twips(9432, 6024);
        s.ui.focus_done = true;  // no start page: the rifle is loaded here
        m->show();
        m->load_demo_rifle();
        s.settings.sound_on = false;
    }
    void TearDown() override {
        d.done();
        // Whatever way a search ended, no clicks are left in the scope.
        EXPECT_EQ(s.clicks.scope_offset, 0);
        EXPECT_EQ(s.calc.blank_range, 0);
        EXPECT_FALSE(m->run_active());
        EXPECT_FALSE(pointer::is_busy());
    }

    results_area& area() { return *m->results(); }
    elev_clicks& ec() { return *m->group<elev_clicks>(); }
    scope_adjust& scope() { return *m->group<scope_adjust>(); }
    void range(const QString& yards) {
        d.expect_input(range_prompt, yards, range_title);
        m->click("mnu_calc_moa_range");
    }
    void max_error(const QString& inches) {
        d.expect_input(err_prompt, inches, err_title);
        m->click("mnu_calc_maxerror");
    }
    void elevation(int degrees) {
        m->click("mnu_options_elev_set");
        ec().text_elevation->setText(QString::number(degrees));
        ec().btn_elev_ok->click();
    }
    void set_clicks(int n) {
        m->click("mnu_options_set_moa");
        ec().text_moa->setText(QString::number(n));
        ec().btn_moa_ok->click();
    }
    void slow_cartridge(double mv, double bc) {
        s.active.active_on = true;
        s.active.trial_mv = mv;
        s.active.trial_bc = bc;
    }
    // The error (inches against the line of sight) at `yards` of the path
    // launched at the correction found, in 0.0001-s steps.
    double error_at(int yards, double correction) {
        flight_state f;
        choose_run_values(f, s.rifle, s.active, s.air);
        f.time_step = 0.0001;
        set_gravity(f, s.calc.elev_angle);
        launch(f, f.run_mv, correction + s.rifle.zero_angle);
        fly_to(f, f.run_bc, 3.0 * yards);
        return 12 * f.pos_y - s.rifle.scope_height;
    }
    bool nothing_shown() {
        return area().shooter->isHidden() && area().Grid1->isHidden() && area().lbl_MOA->isHidden();
    }

    temp_db db;
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
};

}  // namespace

TEST(range_adjust_message, WordsAndClicksFollowTheSignOfTheAngle) {
    const double c = 7.272205324074074E-05;
    struct row {
        double angle;
        int yards;
        const char* text;
    };
    for (const row& r : {row{5 * c, 300, "You must add 5 clicks to be zeroed at  300 yards."},
                         row{-3 * c, 200, "You must subtract 3 clicks to be zeroed at  200 yards."},
                         row{0.4 * c, 100, "You must add 0 clicks to be zeroed at  100 yards."},
                         row{-0.4 * c, 100, "You must subtract 0 clicks to be zeroed at  100 yards."},
                         row{2.5 * c, 50, "You must add 2 clicks to be zeroed at  50 yards."},
                         row{-12 * c, 1000, "You must subtract 12 clicks to be zeroed at  1000 yards."},
                         row{0, 300, "You are already zeroed at this range and elevation."}})
        EXPECT_EQ(range_adjust_message(r.angle, c, r.yards), QString::fromLatin1(r.text)) << r.angle;
}

// The engine's results of the demonstration rifle, in the windows' texts.
TEST(scope_adjust_texts, DemonstrationRifleThroughTheEngine) {
    const rifle_def rifle = demo_rifle();
    flight_state f;
    scope_clicks c;
    const range_adjust r = solve_range_adjust(f, c, rifle, active_cart{}, air_comp{}, 0, 300, quiet_hooks());
    EXPECT_EQ(range_adjust_message(r.angle, c.click_angle, 300), "You must add 14 clicks to be zeroed at  300 yards.");
    const max_error_adjust e = solve_max_error_adjust(f, c, rifle, active_cart{}, air_comp{}, 0, 3, quiet_hooks());
    const QString rise = QString::fromStdString(str_double(CInt(10 * e.rise) / 10));
    EXPECT_EQ(max_error_caption(e.angle, c.click_angle, rise, e.apex_x, 3, e.far_range),
              "+10 clicks will put you  2.9 inches high at  144 yds., and 3 inches low at  294 yds.");
}

TEST_F(scope_adjustment, DemonstrationRifleAnswers) {
    range("300");
    EXPECT_EQ(area().lbl_MOA->text(), "You must add 14 clicks to be zeroed at  300 yards.");
    max_error("3");
    EXPECT_EQ(area().lbl_MOA->text(),
              "+10 clicks will put you  2.9 inches high at  144 yds., and 3 inches low at  294 yds.");
}

TEST_F(scope_adjustment, RangeSearchFindsTheClicksThatZeroAtTheRange) {
    struct row {
        int yards;
        int degrees;
    };
    for (const row& r : {row{300, 0}, row{200, 0}, row{50, 0}, row{600, 0}, row{500, 30}, row{300, -30}}) {
        elevation(r.degrees);
        range(QString::number(r.yards));
        const double angle = s.calc.adjust_angle;
        const double clicks = angle / s.clicks.click_angle;
        EXPECT_EQ(area().lbl_MOA->text(), range_adjust_message(angle, s.clicks.click_angle, r.yards)) << r.yards;
        EXPECT_FALSE(area().lbl_MOA->isHidden()) << r.yards;
        EXPECT_FALSE(area().shooter->isHidden()) << r.yards;  // the corrected path is drawn
        EXPECT_TRUE(area().working2->isHidden()) << r.yards;
        EXPECT_EQ(s.calc.calc_range, r.yards);
        EXPECT_EQ(s.calc.last_adj_range, r.yards);
        EXPECT_TRUE(s.calc.adjust_shown);
        EXPECT_EQ(s.calc.max_error, 0);
        // Whole clicks, and the path then passes within about half a click of
        // the line of sight at the range.
        EXPECT_NEAR(clicks, std::round(clicks), 1e-6) << r.yards;
        const double half_click_in = 0.5 * s.clicks.click_angle * 3 * r.yards * 12;
        EXPECT_LT(std::fabs(error_at(r.yards, angle)), half_click_in + 0.15) << r.yards;
        EXPECT_EQ(s.clicks.scope_offset, 0);
    }
    // The demonstration rifle at its own zero range needs no correction.
    elevation(0);
    range("100");
    EXPECT_EQ(area().lbl_MOA->text(), "You are already zeroed at this range and elevation.");
    EXPECT_EQ(s.calc.adjust_angle, 0);
}

TEST_F(scope_adjustment, EighthMoaSearchesInEighthClicks) {
    m->action("mnu_resolution_eigth")->trigger();
    range("400");
    const double clicks = s.calc.adjust_angle / 3.636102662037037E-05;
    EXPECT_NEAR(clicks, std::round(clicks), 1e-6);
    EXPECT_LT(std::fabs(error_at(400, s.calc.adjust_angle)), 0.5 * 3.636102662037037E-05 * 1200 * 12 + 0.15);
    EXPECT_TRUE(area().lbl_MOA->text().startsWith("You must add ")) << area().lbl_MOA->text().toStdString();
}

TEST_F(scope_adjustment, ViewSwitchRedrawsTheCorrectedPathWithItsMessage) {
    range("300");
    const QString message = area().lbl_MOA->text();
    m->click("mnu_viewtable");
    ASSERT_FALSE(area().Grid1->isHidden());
    const int last = area().Grid1->columnCount() - 1;
    EXPECT_EQ(area().Grid1->item(0, last)->text().trimmed(), "300");
    // The corrected path is within half a click (0.8 inch) of the line of
    // sight at the range.
    EXPECT_LT(std::fabs(area().Grid1->item(2, last)->text().toDouble()), 0.8);
    EXPECT_EQ(area().lbl_MOA->text(), message);
    EXPECT_FALSE(area().lbl_MOA->isHidden());
}

TEST_F(scope_adjustment, RangeOutsideFiftyToTheLimitIsAskedAgain) {
    const QString msg = QStringLiteral("Range must be 50- 1000 yards.");
    d.expect_input(range_prompt, "49.9", range_title, std::nullopt, QStringLiteral("100"));
    d.expect_msg(msg, 37, range_title, btn_retry);
    d.expect_input(range_prompt, "1001", range_title, std::nullopt, QStringLiteral("100"));
    d.expect_msg(msg, 37, range_title, btn_cancel);
    m->click("mnu_calc_moa_range");
    EXPECT_TRUE(nothing_shown());
    d.expect_input(range_prompt, "", range_title);
    m->click("mnu_calc_moa_range");
    EXPECT_TRUE(nothing_shown());
    EXPECT_EQ(s.calc.last_adj_range, 100);
    // The next box offers the last range searched.
    range("250.7");
    EXPECT_EQ(s.calc.calc_range, 250);
    d.expect_input(range_prompt, "", range_title, std::nullopt, QStringLiteral("250"));
    m->click("mnu_calc_moa_range");
}

TEST_F(scope_adjustment, SearchesAreRefusedWhileClicksAreSet) {
    set_clicks(5);
    d.expect_msg("You must set your scope to zero first", 16, "Scope Adjustments for Zero at...");
    m->click("mnu_calc_moa_range");
    d.expect_msg("You must set your MOA to zero first", 16, err_title);
    m->click("mnu_calc_maxerror");
    EXPECT_DOUBLE_EQ(s.clicks.scope_offset, 5 * 7.272205324074074E-05);  // the scope keeps its clicks
    m->click("mnu_options_clear_moa");
}

TEST_F(scope_adjustment, SpeedAtThreeTimesTheRangeDecidesWhetherTheSearchRuns) {
    // A refused search shows its message and clears the results area; the
    // next one, just fast enough, is answered. (The speed limit itself, up
    // and down hill, is tested on the engine's search.)
    struct row {
        double mv, bc;
        int degrees;
        int yards;
        bool answered;
    };
    for (const row& r : {row{874, 0.3, 0, 1000, false}, row{875, 0.3, 0, 1000, true}}) {
        slow_cartridge(r.mv, r.bc);
        elevation(r.degrees);
        d.expect_input(range_prompt, QString::number(r.yards), range_title);
        if (!r.answered) d.expect_msg(too_slow, 48, "Calculate MOA for a range of...");
        m->click("mnu_calc_moa_range");
        if (r.answered) {
            EXPECT_TRUE(area().lbl_MOA->text().startsWith("You must add ")) << r.mv;
            EXPECT_FALSE(area().shooter->isHidden()) << r.mv;
            EXPECT_NE(s.calc.adjust_angle, 0) << r.mv;
        } else {
            EXPECT_TRUE(nothing_shown()) << r.mv << " " << r.degrees << " " << r.yards;
            EXPECT_LT(s.flight.bullet_speed, 500) << r.mv;
        }
        EXPECT_TRUE(area().working2->isHidden());
        EXPECT_EQ(s.clicks.scope_offset, 0);
        EXPECT_TRUE(std::isfinite(s.flight.pos_y));
    }
}

TEST_F(scope_adjustment, MaxErrorWalksTheClicksAndDrawsToTheFarRange) {
    d.expect_input(err_prompt, "3", err_title, std::nullopt, QStringLiteral("1.6"));
    m->click("mnu_calc_maxerror");
    const QString text = area().lbl_MOA->text();
    EXPECT_TRUE(text.startsWith("+")) << text.toStdString();
    EXPECT_TRUE(text.contains(" clicks will put you ")) << text.toStdString();
    EXPECT_TRUE(text.contains(" yds., and 3 inches low at ")) << text.toStdString();
    EXPECT_FALSE(area().lbl_MOA->isHidden());
    EXPECT_FALSE(area().shooter->isHidden());
    EXPECT_EQ(s.calc.max_error, 3);
    EXPECT_FLOAT_EQ(s.calc.last_max_error, 3);
    const double clicks = s.calc.adjust_angle / s.clicks.click_angle;
    EXPECT_NEAR(clicks, std::round(clicks), 1e-6);
    EXPECT_GT(clicks, 0);
    EXPECT_TRUE(text.startsWith("+" + QString::number(std::lround(clicks)) + " clicks")) << text.toStdString();
    // The far range in the message is the range drawn.
    EXPECT_TRUE(text.endsWith(QStringLiteral(" inches low at  %1 yds.").arg(s.calc.calc_range))) << text.toStdString();
    // A larger error needs more clicks and reaches farther.
    const int far3 = s.calc.calc_range;
    max_error("6");
    EXPECT_GT(s.calc.adjust_angle / s.clicks.click_angle, clicks);
    EXPECT_GT(s.calc.calc_range, far3);
}

TEST_F(scope_adjustment, ErrorMetWithoutAClickStepGivesPlusZeroClicks) {
    // A rifle zeroed far enough out to rise above the smallest allowed error.
    // An error equal to the rise at the apex of the peak search needs no
    // lowering pass; one a little above it is met by the first raising pass
    // (its finer steps come closer to the apex). The walk stays at 0 clicks.
    s.rifle.zero_angle = 0.0025;
    flight_state f;
    scope_clicks c;
    ASSERT_TRUE(find_peak(f, c, s.rifle, s.active, s.air, 0).peak_found);
    const double rise = 12 * f.pos_y - s.rifle.scope_height;
    ASSERT_GT(rise, s.rifle.scope_height);
    ASSERT_LE(rise, 9);
    struct row {
        double error;
        int passes;
    };
    for (const row& r : {row{rise, 0}, row{rise + 0.001, 1}}) {
        max_error(QString::number(r.error, 'g', 17));
        EXPECT_EQ(s.calc.adjust_angle, 0) << r.passes;
        EXPECT_EQ(scope().passes(), r.passes);
        EXPECT_TRUE(area().lbl_MOA->text().startsWith("+0 clicks will put you "))
            << area().lbl_MOA->text().toStdString();
        EXPECT_FALSE(area().shooter->isHidden());
    }
}

TEST_F(scope_adjustment, MaxErrorInTheTableView) {
    m->click("mnu_viewtable");
    d.expect_input(err_prompt, "2", err_title);
    m->click("mnu_calc_maxerror");
    EXPECT_FALSE(area().Grid1->isHidden());
    EXPECT_TRUE(area().lbl_MOA->text().contains("inches low at")) << area().lbl_MOA->text().toStdString();
    EXPECT_FALSE(area().lbl_MOA->isHidden());
}

TEST_F(scope_adjustment, MaxErrorOutsideScopeHeightToTenInchesIsAskedAgain) {
    const QString low = QStringLiteral("Desired error must be greater than your scope height.");
    const QString high = QStringLiteral("Desired error can not be greater than 10 inches.");
    d.expect_input(err_prompt, "1.5", err_title, std::nullopt, QStringLiteral("1.6"));
    d.expect_msg(low, 37, err_title, btn_retry);
    d.expect_input(err_prompt, "10.01", err_title);
    d.expect_msg(high, 37, err_title, btn_retry);
    d.expect_input(err_prompt, "abc", err_title);
    d.expect_msg(low, 37, err_title, btn_cancel);
    m->click("mnu_calc_maxerror");
    EXPECT_TRUE(nothing_shown());
    max_error("10");
    EXPECT_FALSE(area().shooter->isHidden());
    EXPECT_TRUE(area().lbl_MOA->text().contains("and 10 inches low at")) << area().lbl_MOA->text().toStdString();
}

TEST_F(scope_adjustment, NoApexPutsThePointerAndProgressBack) {
    // A zero angle that is not positive, or a bullet that never gets going.
    struct row {
        double zero_angle;
        double mv;
    };
    for (const row& r : {row{0, 3110}, row{-0.0001, 3110}, row{0.00091813745254, 0}}) {
        s.rifle.zero_angle = r.zero_angle;
        slow_cartridge(r.mv, 0.343);
        d.expect_input(err_prompt, "2", err_title);
        d.expect_msg("Your Rifle Definition is corrupt.  Delete the rifle and create again.", 16, QString());
        m->click("mnu_calc_maxerror");
        EXPECT_FALSE(s.calc.peak_found) << r.zero_angle << " " << r.mv;
        EXPECT_TRUE(area().working2->isHidden());
        EXPECT_TRUE(area().lbl_working2->isHidden());
        EXPECT_TRUE(nothing_shown());
    }
}

TEST_F(scope_adjustment, FarRangeUnderTwentyFiveYardsDrawsNothing) {
    range("300");
    slow_cartridge(250, 0.3);
    d.expect_input(err_prompt, "1.6", err_title);
    d.expect_msg("The minimum range for this error is less than 25 yards.", 48, err_title);
    m->click("mnu_calc_maxerror");
    EXPECT_TRUE(nothing_shown());
    EXPECT_TRUE(area().working2->isHidden());
    // The range of the result is the far range found, in whole yards.
    EXPECT_GE(s.calc.calc_range, 0);
    EXPECT_LT(s.calc.calc_range, 25);
    EXPECT_EQ(s.calc.adjust_angle, 0);  // no correction left in force
}

TEST_F(scope_adjustment, MaxErrorWithACartridgeTooSlowToRiseIsRefused) {
    // At 5 ft/s no scope angle lifts the bullet 9 inches above a level or
    // up-hill line of sight: the walk raises the angle until the bullet no
    // longer moves forward, and the command refuses. Down hill, gravity
    // along the line carries it on, and the far range is too short.
    struct row {
        int degrees;
        const char* message;
    };
    for (const row& r : {row{45, "Velocity too low for this rifle and function"},
                         row{0, "Velocity too low for this rifle and function"},
                         row{-45, "The minimum range for this error is less than 25 yards."}}) {
        slow_cartridge(5, 0.3);
        elevation(r.degrees);
        d.expect_input(err_prompt, "9", err_title);
        d.expect_msg(QString::fromLatin1(r.message), 48, err_title);
        m->click("mnu_calc_maxerror");
        EXPECT_TRUE(nothing_shown()) << r.degrees;
        EXPECT_TRUE(area().working2->isHidden()) << r.degrees;
        EXPECT_TRUE(std::isfinite(s.flight.pos_y)) << r.degrees;
    }
    // A slow cartridge that does rise is answered, up hill too.
    slow_cartridge(600, 0.1);
    elevation(45);
    max_error("9");
    EXPECT_FALSE(area().shooter->isHidden());
    EXPECT_TRUE(area().lbl_MOA->text().contains("and 9 inches low at")) << area().lbl_MOA->text().toStdString();
}

TEST_F(scope_adjustment, MaxErrorMessageStandsClearOfTheTextsAtTheTarget) {
    // The message stands over the graphic; nothing the graphic drew (the
    // speed printed at the target above all) comes within 300 twips of it.
    canvas* sf = m->surface();
    const int room = sf->px(300);
    for (const char* inches : {"1.6", "3", "6", "10"}) {
        SCOPED_TRACE(inches);
        max_error(inches);
        const QLabel* note = area().lbl_MOA;
        ASSERT_FALSE(note->isHidden());
        const QRect around = note->geometry().adjusted(-room, 0, room, 0) & sf->image().rect();
        const QRgb ground = sf->back_color().rgb();
        int drawn = 0;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x) drawn += sf->image().pixel(x, y) != ground;
        EXPECT_EQ(drawn, 0) << note->text().toStdString();
    }
}

// The Sight In command around the sight-in window.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QToolBar>
#include <memory>

#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "mainwin/sight_in_cmd.h"
#include "mainwin/wind_lead.h"
#include "platform/canvas.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "sighting/sightin.h"

#include "select_rifle_fixture.h"

namespace {

// The sight-in window writes its target picture into the working folder; each
// test has a folder of its own, so tests run side by side never share the file.
struct own_working_folder {
    // The folder is declared before `old`, so it is made first and destroyed last: the destructor
    // moves the working folder back out of it before the temporary folder is removed.
    QTemporaryDir dir;
    QString old = QDir::currentPath();
    own_working_folder() { QDir::setCurrent(dir.path()); }
    ~own_working_folder() { QDir::setCurrent(old); }
};

// Builds a shown main window with the demonstration rifle and replaces the sight-in window's run
// with a recorder, which notes how the main window looks while that window is up and counts its
// openings.
class sight_in_command : public ::testing::Test {
protected:
    // Declared before the window and the session, so the working folder is switched before the
    // window is built and restored only after the window is destroyed.
    own_working_folder folder;
    void SetUp() override {
        m = std::make_unique<mainform>(s, d, settings, nullptr);
        m->results()->set_frame_ms(0);
        m->set_size_twips(9432, 6024);
        m->show();
        m->load_demo_rifle();
        // Setting `complete` makes the recorder end as the window would after a correction
        // completed at 250 yards.
        cmd().run_window = [this](sightin& w) {
            seen_panel_open = s.ui.panel_open;
            // True if either the menu bar or the drawing surface is still enabled; the tests need
            // both off.
            seen_enabled = m->menuBar()->isEnabled() || m->surface()->isEnabled();
            seen_window_enabled = w.isEnabled();
            seen_toolbar = m->toolbar()->isEnabled();
            seen_toolbar_look = toolbar_look();
            seen_back = m->surface()->back_color();
            // Measured relative to the main window, so the answer does not depend on the main
            // window itself being shown.
            seen_cloud = m->results()->wind().image_cloud->isVisibleTo(m.get());
            ++opened;
            if (complete) s.sightin.sightin_done = true, s.sightin.sightin_yards = 250;
        };
    }
    void TearDown() override { d.done(); }
    sight_in_cmd& cmd() { return *m->group<sight_in_cmd>(); }
    // Converted to one pixel format so that two grabs taken at different times compare pixel for
    // pixel.
    QImage toolbar_look() {
        return m->surface()->grab(m->toolbar()->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
    bool complete = false;
    int opened = 0;
    // Each seen_ value starts opposite to what the tests expect, so a recorder that never ran
    // fails them.
    bool seen_window_enabled = false;
    bool seen_panel_open = false, seen_enabled = true, seen_toolbar = true, seen_cloud = true;
    QColor seen_back;
    QImage seen_toolbar_look;
};

}  // namespace

TEST_F(sight_in_command, MainWindowIsInertWhileTheWindowIsUp) {
    m->click("mnu_calc_target");
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(seen_panel_open);
    EXPECT_FALSE(seen_enabled);
    EXPECT_TRUE(seen_window_enabled);
    EXPECT_FALSE(seen_toolbar);
    EXPECT_EQ(seen_back, QColor(128, 128, 128));
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_TRUE(m->menuBar()->isEnabled());
    EXPECT_TRUE(m->surface()->isEnabled());
    EXPECT_TRUE(m->toolbar()->isEnabled());
    EXPECT_EQ(m->surface()->back_color(), QColor(Qt::white));
    // The disabled toolbar looked then as it does on the white window.
    m->disable_toolbar();
    EXPECT_EQ(seen_toolbar_look, toolbar_look());
}

TEST_F(sight_in_command, RefusedWithClicksOrElevationSet) {
    // One click's angle of scope offset counts as clicks set; each refusal is scripted before the
    // click that raises it.
    s.clicks.scope_offset = s.clicks.click_angle;
    d.expect_msg("Can not sight in with MOA or Elevation set.", 48, "Sight In");
    m->click("mnu_calc_target");
    s.clicks.scope_offset = 0;
    s.calc.elev_degrees = 1;
    d.expect_msg("Can not sight in with MOA or Elevation set.", 48, "Sight In");
    m->click("mnu_calc_target");
    // Refused before the window opens and before the background is greyed.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(m->surface()->back_color(), QColor(Qt::white));
}

TEST_F(sight_in_command, CloudComesBackOnlyWithWindOn) {
    m->click("mnu_calc_target");
    EXPECT_FALSE(m->results()->wind().image_cloud->isVisibleTo(m.get()));
    d.expect_input("Enter wind speed in mph.", "10", "Wind Drift");
    m->click("mnu_options_wind");
    ASSERT_TRUE(m->results()->wind().image_cloud->isVisibleTo(m.get()));
    // The second sight-in, with wind on, hides the cloud only while the window is up.
    m->click("mnu_calc_target");
    EXPECT_FALSE(seen_cloud);
    EXPECT_TRUE(m->results()->wind().image_cloud->isVisibleTo(m.get()));
}

TEST_F(sight_in_command, DemonstrationRifleIsNotOfferedANewZeroAndTheFlagIsConsumed) {
    complete = true;
    // The demonstration rifle is current: the completed flag is cleared with no question scripted.
    m->click("mnu_calc_target");
    EXPECT_FALSE(s.sightin.sightin_done);
    complete = false;
    s.rifle.rifle_id = 12;   // another rifle: no question without a completed correction
    m->click("mnu_calc_target");
}

// With another rifle and a completed correction the question is asked; No leaves the zero range at
// 100 yards.
TEST_F(sight_in_command, AnotherRifleIsOfferedANewZero) {
    s.rifle.rifle_id = 12;
    complete = true;
    d.expect_msg("Do you want to update your Rifle to reflect this Sight In as a new zero?", 36, "Sight In",
                 btn_no);
    m->click("mnu_calc_target");
    EXPECT_EQ(s.rifle.zero_range, 100);
}

namespace {

// A stored rifle is current; the sight-in window ends with a correction
// completed at 250 yards.
class sight_in_stored_rifle : public rifle_window {
protected:
    own_working_folder folder;
    void SetUp() override {
        rifle_window::SetUp();
        add(rifle("Ridge 7mm", 5));
        choose("Ridge 7mm");
        // Every opening ends as if a correction was completed at 250 yards.
        m->group<sight_in_cmd>()->run_window = [this](sightin&) {
            s.sightin.sightin_done = true;
            s.sightin.sightin_yards = 250;
        };
    }
};

}  // namespace

TEST_F(sight_in_stored_rifle, YesMakesTheSightInRangeTheNewZero) {
    d.expect_msg("Do you want to update your Rifle to reflect this Sight In as a new zero?", 36, "Sight In",
                 btn_yes);
    m->click("mnu_calc_target");
    EXPECT_FALSE(s.sightin.sightin_done);
    EXPECT_FALSE(s.ui.panel_open);
    // Yes changes the current rifle, its summary line and its stored row alike; the stored angle
    // follows the rifle's new zero angle.
    EXPECT_EQ(s.rifle.zero_range, 250);
    EXPECT_TRUE(summary("summary_yards").contains("250 yd. sight in on "));
    const std::optional<rifle_row> row = s.db->load_rifle(5);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Z_yards, 250);
    EXPECT_EQ(row->theta, s.rifle.zero_angle);
    EXPECT_NE(row->theta, 0.0021);
}

TEST_F(sight_in_command, TheWindowStandsBesideTheSummaryBoxAsWideAsItIs) {
    // A name wider than the box's design width widens the box.
    m->summary_box()->setTitle(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWW"));
    // The box is now wider than its design width of 2430 twips, so the placement below must use
    // its real width.
    ASSERT_GT(m->summary_box()->width(), m->surface()->px(2430));
    QPoint at;
    cmd().run_window = [&](sightin& w) { at = w.pos(); };
    m->click("mnu_calc_target");
    // The window's left edge meets the box's right edge, measured from the main window's frame,
    // and its top is the frame's top.
    EXPECT_EQ(at, QPoint(m->frameGeometry().left() + m->summary_box()->width(), m->frameGeometry().top()));
}

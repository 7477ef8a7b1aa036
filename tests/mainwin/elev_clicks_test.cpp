// Options > Elevation, Options > Scope Clicks and Tarnell > Scope Resolution:
// the two panels, their spin buttons, the sentences beside the summary box and
// the click sizes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "mainwin/elev_clicks.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "rifles/store.h"
#include "rifles/temp_db.h"

namespace {

// Fixture that builds a mainform from the session, scripted dialogs and in-memory settings, with a
// store factory over a temporary database, then loads the demo rifle before each test.
class elevation_clicks : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda opens the store at db.path() whenever the form asks for one, so db must
        // outlive m; as the last member, m is destroyed first and db last.
        m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
        // ASSERT here stops the test if loading fails, so no test body runs against a half-loaded
        // form.
        ASSERT_TRUE(m->Form_Load());
        m->results()->set_frame_ms(0);
        m->load_demo_rifle();
    }
    // d.done() runs after every test, once the scripted messages queued with expect_msg have had
    // their chance to be used.
    void TearDown() override { d.done(); }

    // The pointer from group<> is dereferenced without a check, so the elev_clicks group must
    // exist on the form.
    elev_clicks& g() { return *m->group<elev_clicks>(); }
    // Opens a panel by its menu item, types into its box and presses OK.
    void elevation(const QString& typed) {
        m->click("mnu_options_elev_set");
        g().text_elevation->setText(typed);
        g().btn_elev_ok->click();
    }
    // Same sequence as elevation(): open by menu, replace the box text, press OK; a rejection
    // message must be queued on d before the call.
    void clicks(const QString& typed) {
        m->click("mnu_options_set_moa");
        g().text_moa->setText(typed);
        g().btn_moa_ok->click();
    }
    // Converts a pixel count through the form's surface so the layout checks can compare positions
    // in twips, with a 15-twip tolerance.
    double tw(int px) { return m->surface()->tw(px); }

    temp_db db;
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
};

}  // namespace

// Each row either checks the accepted degrees, angle and reformatted text, or checks that the
// limit message came and nothing changed.
TEST_F(elevation_clicks, ElevationWithinFortyFiveDegreesIsAccepted) {
    struct row {
        const char* typed;
        bool accepted;
        int degrees;
        const char* shown;
    };
    // Accepted text becomes whole degrees: "45.9" gives 45, "-2.5" gives -3 and "abc" reads as 0,
    // while "1e300" is refused like ±46. Non-negative values are shown with a leading space (" 45"
    // but "-45").
    for (const row& r : {row{"45", true, 45, " 45"}, row{"-45", true, -45, "-45"}, row{"45.9", true, 45, " 45"},
                         row{"-2.5", true, -3, "-3"}, row{"abc", true, 0, " 0"}, row{"46", false, 0, nullptr},
                         row{"-46", false, 0, nullptr}, row{"1e300", false, 0, nullptr}}) {
        // Seeding 7 lets a refused row prove the stored value was left alone.
        s.calc.elev_degrees = 7;
        // The message text, code 48 and caption "Set Elevation" must be queued before OK is
        // pressed.
        if (!r.accepted) d.expect_msg("Limited to + or - 45 degrees", 48, "Set Elevation");
        elevation(QString::fromLatin1(r.typed));
        if (r.accepted) {
            EXPECT_EQ(s.calc.elev_degrees, r.degrees) << r.typed;
            // elev_angle is elev_degrees times 0.01745329277777778, so the -3 row gives about
            // -0.05236.
            EXPECT_DOUBLE_EQ(s.calc.elev_angle, 0.01745329277777778 * r.degrees) << r.typed;
            EXPECT_EQ(g().text_elevation->text(), QString::fromLatin1(r.shown)) << r.typed;
            EXPECT_TRUE(g().frm_elevation->isHidden()) << r.typed;
            EXPECT_FALSE(s.ui.panel_open) << r.typed;
        } else {
            // The panel stays open with the value selected.
            EXPECT_EQ(s.calc.elev_degrees, 7) << r.typed;
            EXPECT_FALSE(g().frm_elevation->isHidden()) << r.typed;
            EXPECT_TRUE(s.ui.panel_open) << r.typed;
            EXPECT_EQ(g().text_elevation->selectedText(), QString::fromLatin1(r.typed)) << r.typed;
            // Accepting 0 closes the panel and clears panel_open, so the next row opens it afresh.
            g().text_elevation->setText("0");
            g().btn_elev_ok->click();
        }
    }
}

TEST_F(elevation_clicks, ElevationSentenceSitsAtTheSummaryBoxCorner) {
    elevation("-10");
    QLabel* l = g().lbl_elevation;
    // Negative degrees read "down" and positive "up", always with the magnitude and a space pad
    // after "for ".
    EXPECT_EQ(l->text(), "  Elevation set for  10 degrees down.");
    EXPECT_FALSE(l->isHidden());
    const QWidget* box = m->summary_box();
    // The label's left edge sits 30 twips in from the summary box's right edge.
    EXPECT_NEAR(tw(l->x()), tw(box->x() + box->width()) - 30, 15);
    // The top is the box bottom minus 255 plus 20, and with the height of 255 the label's bottom
    // lands 20 twips below the box's bottom.
    EXPECT_NEAR(tw(l->y()), tw(box->y() + box->height()) - 255 + 20, 15);
    EXPECT_NEAR(tw(l->height()), 255, 15);
    // A non-zero elevation disables the tgt tool and the Calc Target item; zero hides the sentence
    // and enables both again.
    EXPECT_FALSE(m->tool("tgt")->isEnabled());
    EXPECT_FALSE(m->action("mnu_calc_target")->isEnabled());

    elevation("12");
    EXPECT_EQ(l->text(), "  Elevation set for  12 degrees up.");
    elevation("0");
    EXPECT_TRUE(l->isHidden());
    EXPECT_TRUE(m->tool("tgt")->isEnabled());
    EXPECT_TRUE(m->action("mnu_calc_target")->isEnabled());
}

// The three limits times their angles give the same span: 120 × 7.2722e-05 = 240 × 3.6361e-05 = 60
// × 1.4544e-04 ≈ 0.008727.
TEST_F(elevation_clicks, ClickLimitsFollowTheResolution) {
    struct row {
        const char* item;
        int limit;
        double angle;
        const char* label;
    };
    for (const row& r : {row{"mnu_resolution_qtr", 120, 7.272205324074074E-05, "1 Click = 1/4 MOA"},
                         row{"mnu_resolution_eigth", 240, 3.636102662037037E-05, "1 Click = 1/8 MOA"},
                         row{"mnu_resolution_half", 60, 1.4544410648148148E-04, "1 Click = 1/2 MOA"}}) {
        m->action(r.item)->trigger();
        EXPECT_TRUE(m->action(r.item)->isChecked()) << r.item;
        // Counting checked items proves the three act as one exclusive group.
        int checked = 0;
        for (const char* it : {"mnu_resolution_qtr", "mnu_resolution_eigth", "mnu_resolution_half"})
            checked += m->action(it)->isChecked();
        EXPECT_EQ(checked, 1) << r.item;
        EXPECT_EQ(s.clicks.click_limit, r.limit) << r.item;
        EXPECT_EQ(s.clicks.click_angle, r.angle) << r.item;
        // eighth_moa is set only for the 240-click row.
        EXPECT_EQ(s.clicks.eighth_moa, r.limit == 240) << r.item;
        EXPECT_EQ(g().lbl_clicks->text(), QString::fromLatin1(r.label)) << r.item;

        // One past the limit is refused for both signs, and each refusal needs its own queued
        // message; the offset stays 0 and the panel stays open.
        const QString over = QString::number(r.limit + 1);
        const QString msg = QStringLiteral("Limited to + or - %1 clicks.").arg(r.limit);
        d.expect_msg(msg, 48, "Set Clicks");
        clicks(over);
        EXPECT_TRUE(s.ui.panel_open) << r.item;
        EXPECT_EQ(s.clicks.scope_offset, 0) << r.item;
        d.expect_msg(msg, 48, "Set Clicks");
        g().text_moa->setText("-" + over);
        g().btn_moa_ok->click();
        // Exactly minus the limit is accepted; at 1/4 MOA that is -120 × 7.2722e-05 ≈ -0.008727.
        g().text_moa->setText("-" + QString::number(r.limit));
        g().btn_moa_ok->click();
        EXPECT_FALSE(s.ui.panel_open) << r.item;
        EXPECT_DOUBLE_EQ(s.clicks.scope_offset, -r.limit * r.angle) << r.item;
        // Clears the clicks so each row starts from a zero offset.
        m->click("mnu_options_clear_moa");
    }
}

TEST_F(elevation_clicks, FiveClicksAtQuarterMoa) {
    clicks("5");
    // At the demo rifle's 1/4 MOA setting, 5 × 7.272205324074074E-05 = 3.636102662037037E-04.
    EXPECT_DOUBLE_EQ(s.clicks.scope_offset, 3.636102662037037E-04);
    EXPECT_EQ(g().text_moa->text(), " 5");
    EXPECT_EQ(g().lbl_set_moa->text(), "  Scope adjusted for plus  5 clicks.");
    EXPECT_FALSE(g().lbl_set_moa->isHidden());
    // Any non-zero click count disables the range, maxerr and tgt tools and the Calc Target item.
    for (const char* key : {"range", "maxerr", "tgt"}) EXPECT_FALSE(m->tool(key)->isEnabled()) << key;
    EXPECT_FALSE(m->action("mnu_calc_target")->isEnabled());

    // -3.5 becomes -4 clicks, worded "minus  4".
    clicks("-3.5");
    EXPECT_EQ(g().lbl_set_moa->text(), "  Scope adjusted for minus  4 clicks.");
    EXPECT_DOUBLE_EQ(s.clicks.scope_offset, -4 * 7.272205324074074E-05);

    clicks("0");
    EXPECT_TRUE(g().lbl_set_moa->isHidden());
    for (const char* key : {"range", "maxerr", "tgt"}) EXPECT_TRUE(m->tool(key)->isEnabled()) << key;
    EXPECT_TRUE(m->action("mnu_calc_target")->isEnabled());
}

TEST_F(elevation_clicks, ClicksSentenceMovesAboveTheElevationSentenceAndBack) {
    clicks("5");
    const int alone = g().lbl_set_moa->y();
    elevation("10");
    // With the elevation sentence showing, the clicks sentence rises by the elevation label's
    // height less 5 twips and sits above it.
    EXPECT_NEAR(tw(g().lbl_set_moa->y()), tw(alone) - tw(g().lbl_elevation->height()) + 5, 15);
    EXPECT_LT(g().lbl_set_moa->y(), g().lbl_elevation->y());
    // elev_zero also resets the degrees and writes "0" without the leading space that OK gives.
    m->click("mnu_options_elev_zero");
    EXPECT_EQ(g().lbl_set_moa->y(), alone);
    EXPECT_TRUE(g().lbl_elevation->isHidden());
    EXPECT_EQ(s.calc.elev_degrees, 0);
    EXPECT_EQ(g().text_elevation->text(), "0");
}

TEST_F(elevation_clicks, ClearingKeepsTheSightInMenuAsItWas) {
    clicks("5");
    // Clearing zeroes the offset, writes "0", hides the sentence and enables tgt and range again,
    // but leaves Calc Target disabled as it was.
    m->click("mnu_options_clear_moa");
    EXPECT_EQ(s.clicks.scope_offset, 0);
    EXPECT_EQ(g().text_moa->text(), "0");
    EXPECT_TRUE(g().lbl_set_moa->isHidden());
    EXPECT_TRUE(m->tool("tgt")->isEnabled());
    EXPECT_TRUE(m->tool("range")->isEnabled());
    EXPECT_FALSE(m->action("mnu_calc_target")->isEnabled());  // keeps its state

    elevation("5");
    // elev_zero behaves the same way: tgt comes back, while the menu item keeps its disabled
    // state.
    m->click("mnu_options_elev_zero");
    EXPECT_TRUE(m->tool("tgt")->isEnabled());
    EXPECT_FALSE(m->action("mnu_calc_target")->isEnabled());
}

// Arrow steps keep fractions and stop at the limits. -44.5 steps down to -45.5, past -45, and the
// next press leaves it there. The up arrow sets a delay of 100, down sets 150 for elevation and
// 200 for clicks.
TEST_F(elevation_clicks, SpinArrowsStepWithinTheLimitsAndSetTheirDelays) {
    m->click("mnu_options_elev_set");
    QLineEdit* t = g().text_elevation;
    auto* up = g().SpinButton1->findChild<QToolButton*>("up");
    auto* down = g().SpinButton1->findChild<QToolButton*>("down");
    t->setText("44");
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(t->text(), " 45");
    EXPECT_EQ(g().SpinButton1->delay(), 100);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(t->text(), " 45");
    t->setText("-44.5");
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(t->text(), "-45.5");
    EXPECT_EQ(g().SpinButton1->delay(), 150);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(t->text(), "-45.5");
    t->setText("2.5");
    // elev_up steps like the up arrow, 2.5 to 3.5; OK later turns 3.5 into 3 degrees.
    g().elev_up();
    EXPECT_EQ(t->text(), " 3.5");
    EXPECT_EQ(s.calc.elev_degrees, 0);  // nothing is accepted before OK
    // Return acts as OK here, and Key_Enter does the same for the clicks box at the end.
    QTest::keyClick(t, Qt::Key_Return);  // Enter is OK
    EXPECT_EQ(s.calc.elev_degrees, 3);
    EXPECT_FALSE(s.ui.panel_open);

    m->click("mnu_options_set_moa");
    QLineEdit* c = g().text_moa;
    auto* cup = g().spin_moa->findChild<QToolButton*>("up");
    auto* cdown = g().spin_moa->findChild<QToolButton*>("down");
    // Two up presses from 119 stop at " 120", the 1/4 MOA limit.
    c->setText("119");
    QTest::mouseClick(cup, Qt::LeftButton);
    QTest::mouseClick(cup, Qt::LeftButton);
    EXPECT_EQ(c->text(), " 120");
    EXPECT_EQ(g().spin_moa->delay(), 100);
    c->setText("-119");
    QTest::mouseClick(cdown, Qt::LeftButton);
    QTest::mouseClick(cdown, Qt::LeftButton);
    EXPECT_EQ(c->text(), "-120");
    EXPECT_EQ(g().spin_moa->delay(), 200);
    QTest::keyClick(c, Qt::Key_Enter);
    // The accepted -120 clicks give -120 × 7.272205324074074E-05.
    EXPECT_DOUBLE_EQ(s.clicks.scope_offset, -120 * 7.272205324074074E-05);
}

// Up and Down in a panel's box press its arrows: the same steps within the
// same limits, and a held key holds the arrow down, which repeats as under
// the mouse; the keyboard's own repeats make no steps.
TEST_F(elevation_clicks, UpAndDownInTheBoxPressTheArrows) {
    // Member pointers let one loop drive both panels. Each entry holds the command, the box and
    // spin members, text just inside and at each limit, and the delay the down arrow sets.
    struct panel {
        const char* command;
        QLineEdit* elev_clicks::*box;
        spin_button* elev_clicks::*spin;
        const char* below_top;
        const char* top;
        const char* above_bottom;
        const char* bottom;
        int down_delay;
    } panels[] = {
        {"mnu_options_elev_set", &elev_clicks::text_elevation, &elev_clicks::SpinButton1, "44", " 45", "-44", "-45",
         150},
        {"mnu_options_set_moa", &elev_clicks::text_moa, &elev_clicks::spin_moa, "119", " 120", "-119", "-120", 200},
    };
    for (const panel& p : panels) {
        SCOPED_TRACE(p.command);
        m->click(p.command);
        QLineEdit* box = g().*p.box;
        spin_button* spin = g().*p.spin;
        auto* up = spin->findChild<QToolButton*>("up");
        auto* down = spin->findChild<QToolButton*>("down");
        // Single Up and Down key presses step like arrow clicks, stop at the limits and leave
        // neither arrow pressed.
        box->setText(p.below_top);
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(box->text(), p.top);
        EXPECT_EQ(spin->delay(), 100);
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(box->text(), p.top);
        box->setText(p.above_bottom);
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->text(), p.bottom);
        EXPECT_EQ(spin->delay(), p.down_delay);
        EXPECT_FALSE(up->isDown() || down->isDown());

        // Held: one step at the press, the arrow down until the release.
        box->setText("0");
        // A non-repeat press steps once and holds the up arrow down with autoRepeat on.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        EXPECT_EQ(box->text(), " 1");
        EXPECT_TRUE(up->isDown());
        EXPECT_TRUE(up->autoRepeat());
        // Events built with the autorepeat flag true are ignored, so there is no step and the
        // arrow stays down.
        for (int i = 0; i < 3; ++i) {
            QKeyEvent off(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
            QKeyEvent on(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(box, &off);
            QApplication::sendEvent(box, &on);
        }
        EXPECT_EQ(box->text(), " 1");
        EXPECT_TRUE(up->isDown());
        // A clicked signal from the held arrow steps once more, as its own repeat would.
        emit up->clicked();  // a repeat of the held arrow
        EXPECT_EQ(box->text(), " 2");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(box, &release);
        EXPECT_FALSE(up->isDown());
        EXPECT_EQ(box->text(), " 2");
        // Stepping only writes the box; nothing is stored until OK.
        EXPECT_EQ(s.calc.elev_degrees, 0);  // nothing is accepted before OK

        // An arrow held when the box loses the focus is let go.
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(box, &again);
        EXPECT_TRUE(down->isDown());
        // Losing focus releases the held Down arrow.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        EXPECT_FALSE(down->isDown());
        box->setText("0");
        // Accepting 0 closes the panel. ASSERT stops here if the panel stays open, because the
        // next panel's menu item is locked while one is up.
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_FALSE(s.ui.panel_open);
    }
}

// A resolution change while a panel is open keeps the offset and the sentence even though
// click_angle changes. With no panel open, it zeroes the offset and hides the sentence.
TEST_F(elevation_clicks, ResolutionWhileAPanelIsOpenLeavesTheClicks) {
    clicks("5");
    const double five = s.clicks.scope_offset;
    m->click("mnu_options_elev_set");
    m->action("mnu_resolution_eigth")->trigger();
    EXPECT_EQ(s.clicks.click_angle, 3.636102662037037E-05);
    EXPECT_EQ(s.clicks.scope_offset, five);
    EXPECT_FALSE(g().lbl_set_moa->isHidden());
    EXPECT_TRUE(m->action("mnu_resolution_eigth")->isChecked());
    g().btn_elev_ok->click();
    // With no panel open a new resolution clears the clicks.
    m->action("mnu_resolution_qtr")->trigger();
    EXPECT_EQ(s.clicks.scope_offset, 0);
    EXPECT_TRUE(g().lbl_set_moa->isHidden());
    EXPECT_EQ(g().lbl_clicks->text(), "1 Click = 1/4 MOA");
}

TEST_F(elevation_clicks, PanelsClearTheResultAndLockTheOtherCommands) {
    // Grid1 is shown first so the test can see that opening a panel hides it.
    m->results()->Grid1->show();
    m->click("mnu_options_set_moa");
    EXPECT_TRUE(m->results()->Grid1->isHidden());
    EXPECT_FALSE(g().frm_moa->isHidden());
    // While the clicks panel is open, the elevation item does nothing.
    m->click("mnu_options_elev_set");  // locked while a panel is up
    EXPECT_TRUE(g().frm_elevation->isHidden());
    g().btn_moa_ok->click();
    EXPECT_EQ(g().frm_moa->title(), "Set Clicks");
    EXPECT_EQ(g().frm_elevation->title(), "Degrees Elevation");
    // The click label stands 200 twips in from the window's right edge.
    EXPECT_NEAR(tw(g().lbl_clicks->x() + g().lbl_clicks->width()), m->width_twips() - 200, 15);
    // The click label's top sits at 420 twips.
    EXPECT_NEAR(tw(g().lbl_clicks->y()), 420, 15);
}

// Edit > Rifle > Scope Height, Sight-in and Apply Active: the two frames, their
// checks, the new zero solve, the rows written, and what a failed solve leaves.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <initializer_list>

#include "../form_input.h"
#include "ballistic/compensation.h"
#include "ballistic/searches.h"
#include "common/numtext.h"
#include "mainwin/active_cart.h"
#include "mainwin/rifle_edits.h"
#include "rifles/newrifle_window.h"
#include "rifles/store_failure.h"
#include "../refused_leave.h"
#include "../scroll_keys.h"
#include "select_rifle_fixture.h"

namespace {

// The refusal text every out-of-range scope height raises; expected boxes compare it whole, so the
// window's wording and this string must match exactly.
const QString scope_msg = QStringLiteral("Scope height must be 0.5-6.0 inches.");
const QString range_msg = QStringLiteral("Sight in range must be 50-500 yards.");
// The question asked before a new height is taken; the "\r\n" breaks are part of the compared
// text.
const QString scope_question = QStringLiteral(
    "If you continue, your rifle definition will be based on this height,\r\nand you must enter new sight-in data.");
const QString apply_question = QStringLiteral(
    "Do you want the Active Cartridge to be your Rifle definition?\r\n"
    "All future ballistics will be based on this sight-in data and\r\nnew cartridge.");
// The text of the box raised when the zero solve cannot reach the chosen range; the slow .45-70
// rifles below are set up to raise it.
const QString too_slow = QStringLiteral("Velocity too low to sight in at this range");
// The degree sign, built from its code point and joined into the expected conditions line.
const QString deg = QString(QChar(0x00B0));

// Today's date as a year_month_day, the type of rifle_row::z_date and rifle_def::zero_date, so a
// freshly written zero date compares with ==. QDate gives month and day as int, hence the casts to
// unsigned for ymd.
std::chrono::year_month_day today() {
    const QDate t = QDate::currentDate();
    return ymd(t.year(), unsigned(t.month()), unsigned(t.day()));
}

// Every test starts from rifle "Alpha", id 3, added and chosen on top of the rifle_window setup.
// The tests expect its stored row to hold a 1.5 in. scope, a 200 yd zero at angle 0.0021, 3110
// ft/s, BC 0.343 and cartridge 27.
class edits_window : public rifle_window {
protected:
    void SetUp() override {
        rifle_window::SetUp();
        add(rifle("Alpha", 3));
        choose("Alpha");
        // An ASSERT in SetUp stops the test before its body runs if Alpha could not be chosen.
        ASSERT_EQ(s.rifle.rifle_id, 3);
    }
    rifle_edits& g() { return *m->group<rifle_edits>(); }
    active_cartridge_group& cart() { return *m->group<active_cartridge_group>(); }

    // The zero angle the solver finds for the rifle as it now is, with these
    // changes, under the current conditions.
    double solved(float scope, double range, double mv, double bc) {
        // Works on a copy, so the rifle the window uses is left as it is; the call below fills
        // r.zero_angle, which is returned. Tests call this before OK so both solves see the same
        // air.
        rifle_def r = s.rifle;
        r.scope_height = scope;
        r.zero_range = range;
        r.rifle_mv = mv;
        r.rifle_bc = bc;
        flight_state fs;
        // A reference solve that fails shows here as a test failure, rather than leaving a stale
        // angle to compare against.
        EXPECT_FALSE(calc_basic_angle(r, fs, s.air, 0, quiet_hooks()).zero_failed);
        return r.zero_angle;
    }
    // Reads the current rifle's row back from the database and dereferences it, so it is for use
    // only while that row exists.
    rifle_row stored() { return *s.db->load_rifle(s.rifle.rifle_id); }
    // isHidden, not isVisible, so a frame counts as shown even in tests that never show the main
    // window.
    bool shown(QWidget* w) { return !w->isHidden(); }
    // Makes a cartridge of the rifle's chamber active.
    void make_active(const QString& maker, const QString& line) {
        // Opens the cartridge selection, then picks the maker before the line, since the line list
        // is looked up after the maker is set.
        m->click("mnu_cartridge_select");
        cart().combo_manu2->setCurrentIndex(cart().combo_manu2->findText(maker));
        const int i = cart().combo_wt2->findText(line);
        // Without this, a line missing from the list would set index -1 and the OK would act on no
        // choice.
        ASSERT_GE(i, 0) << line.toStdString();
        cart().combo_wt2->setCurrentIndex(i);
        cart().btn_cart_OK_button->click();
        // Choosing a cartridge and pressing OK must make it the active one, or the apply tests
        // below would test nothing.
        ASSERT_TRUE(s.active.active_on);
    }
};

}  // namespace

// ---- refusals ---------------------------------------------------------------------------

TEST_F(edits_window, DemonstrationRifleAndSetClicksOrElevationRefused) {
    m->load_demo_rifle();
    // Each expected box is queued before the click that raises it, and d.done() closes the group.
    d.expect_msg("Can't edit the Demonstration Rifle", 48, "Edit Scope Height");
    m->click("mnu_edit_rifle_scope");
    d.expect_msg("Can't edit the Demonstration Rifle", 48, "Edit Sight-in");
    m->click("mnu_edit_rifle_sightin");
    d.done();
    choose("Alpha");
    // Pass 0 sets only the scope offset and pass 1 only the elevation, so each setting is shown to
    // refuse both commands alone.
    for (int which = 0; which < 2; ++which) {
        s.clicks.scope_offset = which == 0 ? 0.0003 : 0;
        s.calc.elev_degrees = which == 1 ? 10 : 0;
        d.expect_msg("Can not change scope height with MOA or Elevation set.", 48, "Edit Scope");
        m->click("mnu_edit_rifle_scope");
        d.expect_msg("Can not sight in with MOA or Elevation set.", 48, "Edit Sight In");
        m->click("mnu_edit_rifle_sightin");
        d.done();
    }
    // After all six refusals neither frame is open and the panel is not marked open.
    EXPECT_FALSE(shown(g().frm_edit_scope));
    EXPECT_FALSE(shown(g().frm_range2));
    EXPECT_FALSE(s.ui.panel_open);
}

// ---- scope height --------------------------------------------------------------------------

TEST_F(edits_window, ScopeFrameOpensWithTheRiflesHeight) {
    m->click("mnu_edit_rifle_scope");
    EXPECT_TRUE(shown(g().frm_edit_scope));
    EXPECT_TRUE(s.ui.panel_open);
    // The bar holds tenths of an inch: Alpha's 1.5 in. opens it at 15.
    EXPECT_EQ(g().scroll_scope2->position(), 15);
    EXPECT_EQ(g().text_edit_scope->text(), "1.5");
    // One step of the top arrow raises the height a tenth, 1.5 to 1.6.
    g().scroll_scope2->triggerAction(QAbstractSlider::SliderSingleStepSub);  // top arrow
    EXPECT_EQ(g().text_edit_scope->text(), "1.6");
}

TEST_F(edits_window, FramesInArial825) {
    // Covers the label and both buttons of each frame.
    for (QWidget* c : std::initializer_list<QWidget*>{g().Label4, g().btn_edit_scope_height_ok,
                                                      g().btn_edit_scope_height_cancel, g().Label1, g().btn_range2_OK,
                                                      g().btn_range2_cancel}) {
        EXPECT_EQ(c->font().family().toStdString(), "Arial") << c->objectName().toStdString();
        EXPECT_EQ(c->font().pointSizeF(), 8.25) << c->objectName().toStdString();
    }
}

TEST_F(edits_window, ScopeHeightChecks) {
    m->click("mnu_edit_rifle_scope");
    struct row {
        const char* typed;
        bool accepted;
        int bar;
        const char* shown;
    } rows[] = {
        {"0.5", true, 5, "0.5"},    {"6", true, 60, "6"},       {"2.35", true, 23, "2.3"},
        {"1.55", true, 15, "1.5"},  {"1.57", true, 15, "1.5"},  {"0.49", false, 15, "0.49"},
        {"6.01", false, 15, "6.01"}, {"7", false, 15, "7"},
    };
    for (const row& r : rows) {
        // The bar is reset to 15 for each row, so a refused entry is seen leaving it untouched.
        g().scroll_scope2->set_position(15);
        // The box is queued only for refused rows; type_line ends the entry, which runs the check.
        if (!r.accepted) d.expect_msg(scope_msg, 48, "New Rifle");
        type_line(g().text_edit_scope, r.typed);
        d.done();
        EXPECT_EQ(g().scroll_scope2->position(), r.bar) << r.typed;
        EXPECT_EQ(g().text_edit_scope->text(), r.shown) << r.typed;
        EXPECT_TRUE(shown(g().frm_edit_scope));
    }
}

TEST_F(edits_window, ScopeOkRefusesAHeightThatFailedItsCheck) {
    m->click("mnu_edit_rifle_scope");
    d.expect_msg(scope_msg, 48, "New Rifle");
    type_line(g().text_edit_scope, "7");
    // OK runs the same check again on the text still in the box and raises the same refusal.
    d.expect_msg(scope_msg, 48, "New Rifle");
    g().btn_edit_scope_height_ok->click();
    d.done();
    EXPECT_TRUE(shown(g().frm_edit_scope));
    // The rifle keeps its height.
    EXPECT_EQ(s.rifle.scope_height, 1.5f);
}

TEST_F(edits_window, CancelAtTheHeightQuestionKeepsTheFrame) {
    m->click("mnu_edit_rifle_scope");
    type_line(g().text_edit_scope, "2");
    // Cancel at the question only closes the question; the frame and its typed height stay.
    d.expect_msg(scope_question, 49, "Edit Scope Height", btn_cancel);
    g().btn_edit_scope_height_ok->click();
    d.done();
    EXPECT_TRUE(shown(g().frm_edit_scope));
    // The frame's own Cancel closes it and leaves the rifle's height unchanged.
    g().btn_edit_scope_height_cancel->click();
    EXPECT_FALSE(shown(g().frm_edit_scope));
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_EQ(s.rifle.scope_height, 1.5f);
}

TEST_F(edits_window, NewHeightForcesANewRangeAndIsStoredWithItsZero) {
    m->click("mnu_edit_rifle_scope");
    type_line(g().text_edit_scope, "2.35");
    d.expect_msg(scope_question, 49, "Edit Scope Height", btn_ok);
    g().btn_edit_scope_height_ok->click();
    d.done();
    EXPECT_FALSE(shown(g().frm_edit_scope));
    // The height is cut to 2.3 and taken into the rifle and its summary line at once, before any
    // range is entered.
    EXPECT_EQ(s.rifle.scope_height, 2.3f);
    EXPECT_EQ(summary("summary_scope"), " 2.3 in. scope height");
    // The range frame is forced: no Cancel.
    EXPECT_TRUE(shown(g().frm_range2));
    EXPECT_TRUE(s.ui.panel_open);
    EXPECT_FALSE(g().btn_range2_cancel->isEnabled());
    EXPECT_EQ(g().txt_range2->text(), "200");
    // Calls the handler directly, past the disabled button, to show the handler itself keeps the
    // frame open.
    g().btn_range2_cancel_click();
    EXPECT_TRUE(shown(g().frm_range2));
    // Still nothing written.
    EXPECT_EQ(stored().scope, 1.5f);

    // The reference zero for the new height at 250 yd, with Alpha's velocity and BC.
    const double want = solved(2.3f, 250, 3110, 0.343);
    type_line(g().txt_range2, "250");
    g().btn_range2_OK->click();
    EXPECT_FALSE(shown(g().frm_range2));
    EXPECT_TRUE(g().btn_range2_cancel->isEnabled());
    const rifle_row r = stored();
    EXPECT_EQ(r.scope, 2.3f);
    EXPECT_EQ(r.Z_yards, 250);
    // Exact equality: the stored angle must come from the same solve as the reference, bit for
    // bit.
    EXPECT_EQ(r.theta, want);
    EXPECT_EQ(r.z_date, today());
    // Temperature and pressure are those in force at the OK; NewZeroRecordsTheCurrentConditions
    // shows a changed temperature being stored.
    EXPECT_EQ(r.temp, 59);
    EXPECT_EQ(r.bp, 29.53);
    EXPECT_EQ(r.Name, "Alpha");
    // The name and cartridge survive the rewrite of the row.
    EXPECT_EQ(r.cart_ID, 27);
}

// ---- sight-in range ------------------------------------------------------------------------

TEST_F(edits_window, RangeChecks) {
    m->click("mnu_edit_rifle_sightin");
    // The range bar opens at the stored 200 yd, runs to 500 and pages by 100.
    EXPECT_EQ(g().scroll_range2->position(), 200);
    EXPECT_EQ(g().scroll_range2->bottom_end(), 500);
    EXPECT_EQ(g().scroll_range2->large_step(), 100);
    struct row {
        const char* typed;
        bool accepted;
        int bar;
        const char* shown;
    } rows[] = {
        {"50", true, 50, " 50"},   {"500", true, 500, " 500"}, {"75.6", true, 75, " 75"},
        {"200.7", true, 200, " 200"}, {"49", false, 100, "49"},  {"501", false, 100, "501"},
    };
    for (const row& r : rows) {
        g().scroll_range2->set_position(100);
        if (!r.accepted) d.expect_msg(range_msg, 48, "New Rifle");
        type_line(g().txt_range2, r.typed);
        d.done();
        EXPECT_EQ(g().scroll_range2->position(), r.bar) << r.typed;
        EXPECT_EQ(g().txt_range2->text(), r.shown) << r.typed;
    }
    // Cancel closes the frame, empties the box and writes nothing; the row keeps 200.
    g().btn_range2_cancel->click();
    EXPECT_FALSE(shown(g().frm_range2));
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_TRUE(g().txt_range2->text().isEmpty());
    EXPECT_EQ(stored().Z_yards, 200);
}

// A box left by Tab with a refused value keeps the focus with its text
// selected, as after Enter: what is typed next replaces it.
TEST_F(edits_window, RefusedBoxLeftByTabIsSelectedForRetyping) {
    // The window must be active for focus and Tab to reach its boxes.
    m->show();
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    struct row {
        const char* command;
        QLineEdit* box;
        const QString& message;
        QPushButton* cancel;
    } rows[] = {{"mnu_edit_rifle_scope", g().text_edit_scope, scope_msg, g().btn_edit_scope_height_cancel},
                {"mnu_edit_rifle_sightin", g().txt_range2, range_msg, g().btn_range2_cancel}};
    for (const row& r : rows) {
        m->click(r.command);
        r.box->setFocus(Qt::MouseFocusReason);
        // Types "abc" into each box, which fails its check, and expects the refusal and the box
        // left focused with "abc" selected.
        expect_refused_leave_selects(r.box, d, "abc", r.message, 48, "New Rifle", btn_ok, "abc");
        // Each frame is cancelled so the next command starts with no frame open.
        r.cancel->click();
    }
}

TEST_F(edits_window, FractionalRangeIsSolvedAndStoredInWholeYards) {
    m->click("mnu_edit_rifle_sightin");
    // setText sets the text without ending the entry, so no check runs before the OK.
    g().txt_range2->setText("100.7");
    // The reference uses 100, the whole yards OK keeps from "100.7".
    const double want = solved(1.5f, 100, 3110, 0.343);
    g().btn_range2_OK->click();
    EXPECT_EQ(s.rifle.zero_range, 100);
    EXPECT_EQ(stored().Z_yards, 100);
    EXPECT_EQ(stored().theta, want);
    EXPECT_TRUE(summary("summary_yards").startsWith(" 100 yd. sight in on "));
}

TEST_F(edits_window, RangeBarWritesTheLeadingBlankIntoTheSummary) {
    m->click("mnu_edit_rifle_sightin");
    // From 100, one small step adds 25 yards and shows " 125".
    g().scroll_range2->set_position(100);
    g().scroll_range2->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(g().txt_range2->text(), " 125");
    g().btn_range2_OK->click();
    // The summary keeps the leading blank the bar wrote into the box.
    EXPECT_EQ(summary("summary_yards"), " 125 yd. sight in on " + mainform::short_date(QDate::currentDate()));
    // The label is at least as wide as its text needs, so the longer line is not cut off.
    EXPECT_GE(m->summary("summary_yards")->width(), m->summary("summary_yards")->sizeHint().width());
    EXPECT_EQ(stored().Z_yards, 125);
    EXPECT_EQ(s.rifle.zero_date, today());
}

// The keys move both bars as their arrows do: on the range bar Right toward
// the far end, on the height bar Up raising the height.
TEST_F(edits_window, BarsMoveByKeysAsByTheirArrows) {
    m->show();
    m->click("mnu_edit_rifle_scope");
    expect_keys_move_as_arrows(g().scroll_scope2, 30);
    g().btn_edit_scope_height_cancel->click();
    m->click("mnu_edit_rifle_sightin");
    expect_keys_move_as_arrows(g().scroll_range2, 250);
    g().btn_range2_cancel->click();
    // Moving the bars by keys and then cancelling writes nothing.
    EXPECT_EQ(stored().Z_yards, 200);
}

// By the keys alone: Tab to the range bar, Right, Tab to OK, Space.
TEST_F(edits_window, RangeBarRightByKeysStoresTheNextRange) {
    m->show();
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    m->click("mnu_edit_rifle_sightin");
    // Lets the focus the command sets take effect before it is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), g().txt_range2);
    // The focus order runs box, bar, OK: Right moves the bar one step from 200 to 225, and Space
    // presses OK.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Space})
        QTest::keyClick(QGuiApplication::focusWindow(), key);
    EXPECT_EQ(stored().Z_yards, 225);
    EXPECT_FALSE(s.ui.panel_open);
}

TEST_F(edits_window, NewZeroRecordsTheCurrentConditions) {
    // Temperature compensation at 80 degrees; calc_bctemp brings the rifle and cartridge into line
    // with the new air before the frame opens.
    s.air.temp_comp = true;
    s.air.air_temp = 80;
    calc_bctemp(s.air, s.rifle, s.active);
    m->click("mnu_edit_rifle_sightin");
    // Computed before OK, under the same 80 degree air the OK will use.
    const double want = solved(1.5f, 300, 3110, 0.343);
    type_line(g().txt_range2, "300");
    g().btn_range2_OK->click();
    EXPECT_EQ(stored().temp, 80);
    EXPECT_EQ(stored().bp, 29.53);
    EXPECT_EQ(stored().theta, want);
    EXPECT_EQ(summary("summary_conditions"), "at T=  80" + deg + "F, B.P. =  29.53\"Hg.");
    // The conditions line is drawn red when enabled.
    EXPECT_EQ(m->summary("summary_conditions")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Greyed with the main window, it greys like the other lines.
    EXPECT_EQ(m->summary("summary_conditions")->palette().color(QPalette::Disabled, QPalette::WindowText),
              m->summary("summary_scope")->palette().color(QPalette::Disabled, QPalette::WindowText));

    // With altitude entry on, the same line shows the altitude in place of the barometric
    // pressure.
    s.settings.altitude_entry = true;
    s.air.air_altitude = 5000;
    m->click("mnu_edit_rifle_sightin");
    type_line(g().txt_range2, "300");
    g().btn_range2_OK->click();
    EXPECT_EQ(summary("summary_conditions"), "at T=  80" + deg + "F, Altitude =  5000'");
}

TEST_F(edits_window, RangeTooFarKeepsTheOldZero) {
    // The 405-grain .45-70 at 1330 ft/s cannot be sighted in at 500 yards.
    rifle_row slow = rifle("Slow", 4);
    // Chamber 70 and cartridge 116 on the fixture's default rifle make the slow load the comment
    // describes.
    slow.chamb_id = 70;
    slow.cart_ID = 116;
    add(slow);
    choose("Slow");
    m->click("mnu_edit_rifle_sightin");
    type_line(g().txt_range2, "500");
    // The failed solve raises its box during the OK.
    d.expect_msg(too_slow, 16, "Calc Basic Angle");
    g().btn_range2_OK->click();
    d.done();
    EXPECT_FALSE(shown(g().frm_range2));
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_EQ(s.rifle.zero_range, 200);
    // The old zero is kept in the rifle, the calc state records the failure, and the row's range
    // and date are untouched.
    EXPECT_EQ(s.rifle.zero_angle, 0.0021);
    EXPECT_EQ(s.calc.zero_failed, -1);
    EXPECT_EQ(s.db->load_rifle(4)->z_date, slow.z_date);
    EXPECT_EQ(s.db->load_rifle(4)->Z_yards, 200);
}

TEST_F(edits_window, FailedSolveAfterANewHeightRestoresTheHeight) {
    rifle_row slow = rifle("Slow", 4);
    slow.chamb_id = 70;
    slow.cart_ID = 116;
    add(slow);
    choose("Slow");
    m->click("mnu_edit_rifle_scope");
    // A new height followed by a range the slow load cannot reach.
    type_line(g().text_edit_scope, "3");
    d.expect_msg(scope_question, 49, "Edit Scope Height", btn_ok);
    g().btn_edit_scope_height_ok->click();
    type_line(g().txt_range2, "500");
    d.expect_msg(too_slow, 16, "Calc Basic Angle");
    g().btn_range2_OK->click();
    d.done();
    // A failed solve takes back the height already applied, in the rifle and in its summary line,
    // which reads "1.5 in." with no leading blank.
    EXPECT_EQ(s.rifle.scope_height, 1.5f);
    EXPECT_EQ(summary("summary_scope"), "1.5 in. scope height");
    EXPECT_EQ(s.rifle.zero_range, 200);
    EXPECT_EQ(s.rifle.zero_angle, 0.0021);
    // The range frame is back to its ordinary form with Cancel enabled, and the row keeps the old
    // height and date.
    EXPECT_TRUE(g().btn_range2_cancel->isEnabled());
    EXPECT_FALSE(shown(g().frm_range2));
    EXPECT_FALSE(s.ui.panel_open);
    const rifle_row r = *s.db->load_rifle(4);
    EXPECT_EQ(r.scope, 1.5f);
    EXPECT_EQ(r.z_date, slow.z_date);
}

TEST_F(edits_window, ClicksDuringTheSolveChangeNothing) {
    m->show();
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    m->click("mnu_edit_rifle_sightin");
    // A reachable range, so the solve completes.
    type_line(g().txt_range2, "300");
    bool ran = false, solving = false, frame_up = false;
    // At the solve's first yield: a second OK, a Cancel, and Escape, which
    // is the Cancel.
    QTimer::singleShot(0, [&] {
        ran = true;
        solving = g().solving();
        g().btn_range2_OK->click();
        g().btn_range2_cancel->click();
        QTest::keyClick(g().txt_range2, Qt::Key_Escape);
        frame_up = shown(g().frm_range2);
        // The scope command is also tried while the solve runs; its frame must not open.
        m->click("mnu_edit_rifle_scope");
    });
    g().btn_range2_OK->click();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(solving);
    // The frame was still up when the single shot ran: neither Cancel nor Escape closed it
    // mid-solve.
    EXPECT_TRUE(frame_up);
    EXPECT_FALSE(shown(g().frm_edit_scope));
    EXPECT_EQ(summary("summary_yards"), " 300 yd. sight in on " + mainform::short_date(QDate::currentDate()));
    EXPECT_EQ(stored().Z_yards, 300);
    // The result equals a single solve at 300 yd, so the second OK added nothing.
    EXPECT_EQ(stored().theta, solved(1.5f, 300, 3110, 0.343));
}

TEST_F(edits_window, SightInCommandTakesItsRangeThroughTheRangeOk) {
    // As the Sight In command does after a finished sight-in.
    g().txt_range2->setText(" 150");
    g().btn_range2_OK->click();
    EXPECT_EQ(stored().Z_yards, 150);
    EXPECT_EQ(stored().theta, solved(1.5f, 150, 3110, 0.343));
    EXPECT_EQ(summary("summary_yards"), " 150 yd. sight in on " + mainform::short_date(QDate::currentDate()));
    // The OK leaves no panel open, even though the frame was never opened.
    EXPECT_FALSE(s.ui.panel_open);
}

// ---- Apply Active ----------------------------------------------------------------------------

TEST_F(edits_window, ApplyRefusedWithClicksOrElevation) {
    make_active("Hornady", " 162gr. Precision Hunter ELD-X");
    // An elevation set refuses the apply before its question is asked.
    s.calc.elev_degrees = 5;
    d.expect_msg("Can not Apply an Active Cartridge with MOA or Elevation set.", 48, "Apply Active");
    m->click("mnu_edit_rifle_active");
    d.done();
    EXPECT_TRUE(s.active.active_on);
    // The cartridge stays active and no apply is pending.
    EXPECT_EQ(s.ui.apply_pending, 0);
}

TEST_F(edits_window, ApplyCancelledAtTheQuestion) {
    make_active("Hornady", " 162gr. Precision Hunter ELD-X");
    d.expect_msg(apply_question, 49, "Apply Active Cartridge", btn_cancel);
    m->click("mnu_edit_rifle_active");
    d.done();
    EXPECT_TRUE(s.active.active_on);
    // Cancel at the question leaves the rifle's velocity and the range frame as they were.
    EXPECT_EQ(s.rifle.rifle_mv, 3110);
    EXPECT_FALSE(shown(g().frm_range2));
}

TEST_F(edits_window, ApplyWritesTheNewCartridgeAndZero) {
    make_active("Hornady", " 162gr. Precision Hunter ELD-X");
    d.expect_msg(apply_question, 49, "Apply Active Cartridge", btn_ok);
    m->click("mnu_edit_rifle_active");
    d.done();
    // Once the question is accepted, the cartridge is no longer active, its frame is hidden, one
    // apply is pending, and the rifle already carries the new velocity.
    EXPECT_FALSE(s.active.active_on);
    EXPECT_FALSE(shown(cart().frm_active_cart));
    EXPECT_EQ(s.ui.apply_pending, 1);
    EXPECT_TRUE(shown(g().frm_range2));
    EXPECT_EQ(g().frm_range2->title(), "Apply Active Cartridge");
    // The range is required: the frame is retitled for the apply and Cancel is disabled.
    EXPECT_FALSE(g().btn_range2_cancel->isEnabled());
    EXPECT_EQ(g().txt_range2->text(), "200");
    EXPECT_EQ(s.rifle.rifle_mv, 2940);
    // Other commands wait for the range.
    m->click("mnu_cartridge_select");
    // While the range is pending, other commands do not open their frames.
    EXPECT_FALSE(shown(cart().frm_cartridge2));

    // A range out of limits keeps the apply pending.
    d.expect_msg(range_msg, 48, "New Rifle");
    type_line(g().txt_range2, "600");
    d.done();
    // A refused range keeps the apply pending rather than abandoning it.
    EXPECT_EQ(s.ui.apply_pending, 1);

    // The BC is given as the float 0.631f through widen_single, the form the rifle is expected to
    // hold it in, so the reference solve uses the same value.
    const double want = solved(1.5f, 300, 2940, widen_single(0.631f));
    type_line(g().txt_range2, "300");
    g().btn_range2_OK->click();
    EXPECT_EQ(s.ui.apply_pending, 0);
    // A completed apply returns the frame to its ordinary title and Cancel.
    EXPECT_EQ(g().frm_range2->title(), "Edit Sight-in Range");
    EXPECT_TRUE(g().btn_range2_cancel->isEnabled());
    EXPECT_EQ(summary("summary_manu"), "Hornady Precision Hunter");
    EXPECT_EQ(summary("summary_mv"), "2940 ft/sec muzzle velocity");
    EXPECT_EQ(summary("summary_bc"), ".631 Ballistic Coefficient");
    EXPECT_EQ(s.rifle.rifle_cart_id, 67);
    // The scope height command is enabled again after the apply.
    EXPECT_TRUE(m->action("mnu_edit_rifle_scope")->isEnabled());
    const rifle_row r = stored();
    EXPECT_EQ(r.cart_ID, 67);
    EXPECT_EQ(r.theta, want);
    EXPECT_EQ(r.Z_yards, 300);
    EXPECT_EQ(r.z_date, today());
    EXPECT_EQ(r.temp, 59);
    EXPECT_EQ(r.bp, 29.53);

    // Loading the rifle again finds its new cartridge.
    choose("Alpha");
    EXPECT_EQ(s.rifle.rifle_mv, 2940);
    EXPECT_EQ(s.rifle.zero_angle, want);
}

TEST_F(edits_window, ApplyOfAMeasuredCartridgeShowsAndUsesItsVelocity) {
    // A measured velocity of 2900 ft/s for rifle 3 with cartridge 67, the cartridge about to be
    // applied.
    s.db->insert_chrono(chrono_row{3, 67, 2900, ymd(2025, 3, 1)}, {}, {}, {});
    make_active("Hornady", " 162gr. Precision Hunter ELD-X");
    d.expect_msg(apply_question, 49, "Apply Active Cartridge", btn_ok);
    m->click("mnu_edit_rifle_active");
    d.done();
    // The reference solve uses the measured 2900, not the listed 2940.
    const double want = solved(1.5f, 300, 2900, widen_single(0.631f));
    type_line(g().txt_range2, "300");
    g().btn_range2_OK->click();
    EXPECT_EQ(summary("summary_mv"), "2900 f/s measured " + mainform::short_date(QDate(2025, 3, 1)));
    EXPECT_EQ(s.rifle.rifle_mv, 2900);
    // The measured flag belongs to the active cartridge, which the apply has cleared.
    EXPECT_FALSE(s.active.mv_measured);
    EXPECT_EQ(stored().theta, want);
    EXPECT_EQ(stored().cart_ID, 67);
}

TEST_F(edits_window, ApplyThatCannotBeSolvedIsAbandoned) {
    // A .45-70 whose own cartridge is the 325-grain at 2050 ft/s, trying the
    // 405-grain at 1330 ft/s.
    rifle_row r45 = rifle("Forty-five", 4);
    // Chamber 70 and cartridge 118, with a 100 yd zero, so the restored values can be told from
    // the fixture's defaults.
    r45.chamb_id = 70;
    r45.cart_ID = 118;
    r45.Z_yards = 100;
    add(r45);
    choose("Forty-five");
    make_active("Remington", " 405gr. Express Soft Point");
    d.expect_msg(apply_question, 49, "Apply Active Cartridge", btn_ok);
    m->click("mnu_edit_rifle_active");
    type_line(g().txt_range2, "500");
    d.expect_msg(too_slow, 16, "Calc Basic Angle");
    g().btn_range2_OK->click();
    d.done();
    // No apply remains pending, and the frame closes in its ordinary form.
    EXPECT_EQ(s.ui.apply_pending, 0);
    EXPECT_EQ(g().frm_range2->title(), "Edit Sight-in Range");
    EXPECT_TRUE(g().btn_range2_cancel->isEnabled());
    EXPECT_FALSE(shown(g().frm_range2));
    EXPECT_FALSE(s.ui.panel_open);
    // The rifle keeps its own 2050 ft/s load, BC, range and cartridge, and its row is untouched.
    EXPECT_EQ(s.rifle.rifle_mv, 2050);
    EXPECT_EQ(s.rifle.rifle_bc, widen_single(0.230f));
    EXPECT_EQ(s.rifle.zero_range, 100);
    EXPECT_EQ(s.rifle.rifle_cart_id, 118);
    const rifle_row kept = *s.db->load_rifle(4);
    EXPECT_EQ(kept.cart_ID, 118);
    EXPECT_EQ(kept.Z_yards, 100);
    EXPECT_EQ(kept.z_date, r45.z_date);
    // The cartridge tried is active again, as before the apply.
    EXPECT_TRUE(s.active.active_on);
    EXPECT_EQ(s.active.trial_mv, 1330);
    EXPECT_FALSE(cart().frm_active_cart->isHidden());
    // The cartridge is cleared so the next command is not blocked.
    m->click("mnu_cartridge_clear");
    // The frame is an ordinary one again.
    m->click("mnu_edit_rifle_sightin");
    // The range frame opens afterwards with Cancel enabled, so no apply state is left over.
    EXPECT_TRUE(g().btn_range2_cancel->isEnabled());
    g().btn_range2_cancel->click();
    EXPECT_FALSE(s.ui.panel_open);
}

// ---- a zero that cannot be stored ----------------------------------------------------------

TEST_F(edits_window, AZeroThatCannotBeStoredLeavesTheStoredRifleShown) {
    // The rifle's row cannot be written: a new range, a new height with its
    // range and an applied cartridge with its range each end in one database
    // box, and the window shows the rifle as it is stored. The applied
    // cartridge and the zero go in together: when only the second write
    // fails, the first is undone.
    enum class edit { range, height, apply };
    const char* const every_update = "BEFORE UPDATE ON rifle";
    // UPDATE OF Name fires only when an UPDATE sets the Name column, so it refuses fewer writes
    // than the every-update trigger.
    const char* const save_only = "BEFORE UPDATE OF Name ON rifle";
    const std::pair<edit, const char*> rows[] = {
        {edit::range, every_update}, {edit::height, every_update}, {edit::apply, every_update}, {edit::apply, save_only}};
    for (const auto& [e, when] : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(e)) + " " + when);
        // The trigger is made through a separate connection to the same file and dropped at the
        // end of each row, so the next row starts without it.
        raw_db(db.path()).exec(std::string("CREATE TRIGGER refuse ") + when +
                               " BEGIN SELECT RAISE(ABORT, 'write refused for the test'); END");
        choose("Alpha");
        if (e == edit::apply) make_active("Hornady", " 162gr. Precision Hunter ELD-X");
        const rifle_def before = s.rifle;
        const active_cart before_active = s.active;
        // Captures the summary box's title and every label text inside it, the whole of what the
        // window shows for the rifle.
        auto texts = [this] {
            QStringList t{m->summary_box()->title()};
            for (const QLabel* l : m->summary_box()->findChildren<QLabel*>()) t << l->text();
            return t;
        };
        const QStringList shown_before = texts();
        if (e == edit::range) m->click("mnu_edit_rifle_sightin");
        if (e == edit::height) {
            m->click("mnu_edit_rifle_scope");
            type_line(g().text_edit_scope, "2.35");
            d.expect_msg(scope_question, 49, "Edit Scope Height", btn_ok);
            g().btn_edit_scope_height_ok->click();
        }
        if (e == edit::apply) {
            d.expect_msg(apply_question, 49, "Apply Active Cartridge", btn_ok);
            m->click("mnu_edit_rifle_active");
        }
        type_line(g().txt_range2, "300");
        // The box already stands over the stored rifle.
        QStringList shown_at_box;
        float scope_at_box = 0;
        // Runs when the box is shown, recording what the window shows at that moment.
        d.on_show = [&](const shown_box&) {
            shown_at_box = texts();
            scope_at_box = s.rifle.scope_height;
        };
        // Matches only the start of the box text; its title is empty.
        d.expect_msg_starting(store_failure_text, 16, "");
        g().btn_range2_OK->click();
        d.on_show = nullptr;
        d.done();
        // The window had already gone back to the stored rifle before the box appeared.
        EXPECT_EQ(shown_at_box, shown_before);
        EXPECT_EQ(scope_at_box, before.scope_height);

        const rifle_def& r = s.rifle;
        EXPECT_EQ(r.scope_height, before.scope_height);
        EXPECT_EQ(r.zero_range, before.zero_range);
        EXPECT_EQ(r.zero_angle, before.zero_angle);
        EXPECT_EQ(r.zero_date, before.zero_date);
        EXPECT_EQ(r.zero_temp, before.zero_temp);
        EXPECT_EQ(r.rifle_mv, before.rifle_mv);
        EXPECT_EQ(r.rifle_bc, before.rifle_bc);
        EXPECT_EQ(r.rifle_cart_id, before.rifle_cart_id);
        EXPECT_EQ(texts(), shown_before);
        EXPECT_EQ(s.ui.apply_pending, 0);
        EXPECT_EQ(g().frm_range2->title(), "Edit Sight-in Range");
        EXPECT_TRUE(g().btn_range2_cancel->isEnabled());
        EXPECT_FALSE(shown(g().frm_range2));
        EXPECT_FALSE(s.ui.panel_open);
        const rifle_row row = stored();
        // The row still holds Alpha's values as added: 1.5 in., 200 yd, 0.0021, its zero date and
        // cartridge 27.
        EXPECT_EQ(row.scope, 1.5f);
        EXPECT_EQ(row.Z_yards, 200);
        EXPECT_EQ(row.theta, 0.0021);
        EXPECT_EQ(row.z_date, ymd(2024, 5, 17));
        EXPECT_EQ(row.cart_ID, 27);
        // An apply not stored leaves its cartridge active, as before the
        // apply, so that it can be applied again.
        const bool applied = e == edit::apply;
        // Only the apply rows leave a cartridge active; the other rows leave none.
        EXPECT_EQ(s.active.active_on, applied);
        EXPECT_EQ(cart().frm_active_cart->isHidden(), !applied);
        EXPECT_EQ(m->action("mnu_edit_rifle_active")->isEnabled(), applied);
        // While a cartridge is active again, the scope height command is disabled and both Apply
        // and Clear are enabled.
        EXPECT_EQ(m->action("mnu_edit_rifle_scope")->isEnabled(), !applied);
        EXPECT_EQ(m->action("mnu_cartridge_clear")->isEnabled(), applied);
        if (applied) {
            EXPECT_EQ(s.active.trial_mv, before_active.trial_mv);
            EXPECT_EQ(s.active.cart_stored, before_active.cart_stored);
            // The cartridge is cleared before the next row chooses Alpha again.
            m->click("mnu_cartridge_clear");
        }
        raw_db(db.path()).exec("DROP TRIGGER refuse");
    }
}

TEST_F(edits_window, AZeroForARowAnotherCopyDeletedWritesNothing) {
    // A second copy of the program on the same file deletes the cartridge
    // being applied, or the rifle itself, while the range frame is up: its
    // OK ends in the box naming the row as this copy read it, with the file
    // let go and the window showing what is stored: the rifle as it was, or
    // no rifle once it is gone; nothing is written.
    add_user_cartridge(49, "Acme", 150, "Handload", "Spitzer");
    // A second store opened on the same file acts as the other copy of the program.
    store other(db.path());
    struct row {
        bool apply;  // else a new range for the rifle
        QString box;
    };
    const row rows[] = {
        {true,
         "The cartridge Acme 150 gr. Handload Spitzer was changed or deleted by another copy of the program, so the "
         "command was not completed."},
        {false,
         "The rifle Alpha was changed or deleted by another copy of the program, so the command was not "
         "completed.  Select a rifle to see what is stored."}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.box.toStdString());
        choose("Alpha");
        const QString title = m->summary_box()->title();
        if (r.apply) {
            make_active("Acme", " 150gr. Handload Spitzer");
            d.expect_msg(apply_question, 49, "Apply Active Cartridge", btn_ok);
            m->click("mnu_edit_rifle_active");
            // The cartridge is deleted after the apply has started, while the range frame waits.
            other.delete_cartridge(s.active.active_cart_id, {});
        } else {
            m->click("mnu_edit_rifle_sightin");
            other.delete_rifle(3, {});
        }
        // The file is captured after the other copy's delete, so only a write by this copy would
        // change it.
        const std::string before = file_bytes(db.path());
        type_line(g().txt_range2, "300");
        bool file_free_at_box = false;
        // Records whether the file could be written when the box appeared, meaning this copy had
        // already let it go.
        d.on_show = [&](const shown_box&) { file_free_at_box = writable_now(db.path()); };
        d.expect_msg(r.box, 16, "");
        g().btn_range2_OK->click();
        d.on_show = nullptr;
        d.done();
        EXPECT_TRUE(file_free_at_box);
        // The file is unchanged byte for byte: nothing was written.
        EXPECT_EQ(file_bytes(db.path()), before);
        EXPECT_EQ(s.ui.apply_pending, 0);
        EXPECT_FALSE(s.ui.panel_open);
        if (r.apply) {
            // A lost cartridge leaves the rifle as stored: same title, 200 yd range, cartridge 27.
            EXPECT_EQ(m->summary_box()->title(), title);
            EXPECT_EQ(s.rifle.zero_range, 200);
            EXPECT_EQ(s.rifle.rifle_cart_id, 27);
        } else {
            // A lost rifle leaves no rifle shown and the rifle edit menu disabled.
            EXPECT_TRUE(m->summary_box()->isHidden());
            EXPECT_FALSE(m->action("mnu_edit_rifle")->isEnabled());
        }
    }
}

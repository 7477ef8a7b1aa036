// The sight-in window driven as a user drives it: the range prompt, mouse
// clicks on the target, the menus and the question frame.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "sighting/sightin.h"
#include "sighting/target_picture.h"
#include "sightin_fixture.h"
#include "../menu_mark.h"
#include "../window_type.h"

namespace {

class sightin_window : public sightin_fixture {
protected:
    // A hole drawn at p: white centre inside a black ring of 5 pixels.
    bool hole_at(QPoint p) const {
        const QImage img = win->target_image();
        return img.pixel(p) == qRgb(255, 255, 255) && img.pixel(p + QPoint(5, 0)) == qRgb(0, 0, 0) &&
               img.pixel(p - QPoint(5, 0)) == qRgb(0, 0, 0);
    }
    QRgb pixel(QPoint p) const { return win->target_image().pixel(p); }
    QImage clean() const { return target_picture::draw().convertToFormat(QImage::Format_RGB32); }
    QStringList box_lines() const { return win->result_lines(); }
    bool box_shown() const { return child("Picture1")->isVisible(); }
};

// The grid lines of the target picture, read back along one row and one
// column: every 44 pixels, with the spare pixel of each side in the last
// column and the ninth row; the blue half-inch lines midway between them.
TEST(target_picture, grid_lines_and_bull) {
    const QImage img = target_picture::draw().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(354, 442));
    auto lines = [&](bool across, int at, QRgb colour) {
        std::vector<int> found;
        const int len = across ? img.width() : img.height();
        for (int i = 0; i < len; ++i) {
            // Dashed lines: a dash covers one of four neighbouring pixels.
            for (int d = 0; d < 4; ++d) {
                const QRgb p = across ? img.pixel(i, at + d) : img.pixel(at + d, i);
                if ((p & 0xffffff) == (colour & 0xffffff)) {
                    found.push_back(i);
                    break;
                }
            }
        }
        return found;
    };
    const struct {
        const char* what;
        bool across;
        QRgb colour;
        std::vector<int> expected;
    } cases[] = {
        {"black across", true, qRgb(0, 0, 0), {0, 44, 88, 132, 176, 220, 264, 308, 353}},
        {"black down", false, qRgb(0, 0, 0), {0, 44, 88, 132, 176, 220, 264, 308, 352, 397, 441}},
        {"blue across", true, qRgb(0, 0, 255), {22, 66, 110, 154, 198, 242, 286, 330}},
        {"blue down", false, qRgb(0, 0, 255), {22, 66, 110, 154, 198, 242, 286, 330, 374, 419}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines(c.across, 10, c.colour), c.expected) << c.what;
    // The red bull, one inch across, on the centre (177, 221).
    for (const QPoint p : {QPoint(177, 221), QPoint(177 - 21, 221), QPoint(177 + 21, 221), QPoint(177, 221 - 21),
                           QPoint(177, 221 + 21)})
        EXPECT_EQ(img.pixel(p) & 0xffffff, 0xff0000u) << p.x() << "," << p.y();
    EXPECT_EQ(img.pixel(177 - 25, 221 - 25) & 0xffffff, 0xffffffu);
}

TEST_F(sightin_window, load_step_sizes_the_window_to_the_target) {
    load();
    EXPECT_EQ(win->objectName(), "sightin");
    EXPECT_EQ(win->windowTitle(), "Sight In");
    EXPECT_EQ(max_yards, 500);
    EXPECT_DOUBLE_EQ(win->picture_width(), 5310);
    EXPECT_DOUBLE_EQ(win->picture_height(), 6630);
    EXPECT_DOUBLE_EQ(win->state().aim_x, 2655);
    EXPECT_FLOAT_EQ(win->state().aim_y, 3315);
    EXPECT_EQ(win->width(), 354);
    EXPECT_EQ(child("client")->size(), QSize(354, 442));
    EXPECT_EQ(target()->x(), -3);
    EXPECT_EQ(target()->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(win->state().input_locked);
    EXPECT_FALSE(result.sightin_done);
    // The menus with their captions and their state at start.
    const struct {
        const char* name;
        const char* text;
        bool enabled;
    } menus[] = {{"tgt_exit", "Exit", true},          {"tgt_print", "Print", true},
                 {"print_setup", "Setup", true},      {"print_results", "Results", false},
                 {"print_blank", "Blank Target", true}, {"tgt_done", "Done", false},
                 {"tgt_clear", "Clear", false},       {"mnu_help", "Help", true}};
    for (const auto& m : menus) {
        ASSERT_NE(act(m.name), nullptr) << m.name;
        EXPECT_EQ(act(m.name)->text(), m.text) << m.name;
        EXPECT_EQ(act(m.name)->isEnabled(), m.enabled) << m.name;
    }
    EXPECT_EQ(win->target_image(), clean());

    // The clean target is written to the current folder as an 8-bit picture.
    QImage file("sightin.bmp");
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file.size(), QSize(354, 442));
    EXPECT_EQ(file.depth(), 8);
}

TEST_F(sightin_window, range_prompt) {
    const struct {
        const char* answer;
        int yards;  // 0: refused
    } cases[] = {{"100 yds", 100}, {"  250", 250}, {"50.4", 50},   {"50.5", 50},  {"499.5", 500},
                 {"500", 500},     {"49.9", 0},    {"500.4", 0},   {"abc", 0},    {"-100", 0},
                 // Beyond every single, and beyond every double (read as the largest).
                 {"1e39", 0},      {"1e999", 0},   {"-1e999", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        result = {};
        expect_range(c.answer);
        if (c.yards == 0) dlg.expect_msg("Must be 50- 500 yards", 17, QString("Sight In"), btn_cancel);
        show_window();
        EXPECT_TRUE(dlg.done());
        if (c.yards == 0) {
            EXPECT_FALSE(win->isVisible());  // Cancel closes the window
            EXPECT_FALSE(result.sightin_done);
            continue;
        }
        EXPECT_TRUE(win->isVisible());
        EXPECT_EQ(result.sightin_yards, c.yards);
        auto* lbl = win->findChild<QLabel*>("lbl_range");
        EXPECT_EQ(lbl->text(), QString::number(c.yards).prepend(' ') + " yds.");
        EXPECT_TRUE(lbl->isVisible());
        EXPECT_EQ(lbl->x() + lbl->width(), 354);
        EXPECT_FALSE(win->state().input_locked);
    }
}

TEST_F(sightin_window, refused_range_ok_asks_again_empty_answer_closes) {
    expect_range("abc");
    dlg.expect_msg("Must be 50- 500 yards", 17, QString("Sight In"), btn_ok);
    expect_range("200");
    show_window();
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(result.sightin_yards, 200);

    open("");
    EXPECT_FALSE(win->isVisible());
    EXPECT_FALSE(result.sightin_done);
}

TEST_F(sightin_window, eleventh_shot_is_refused) {
    open();
    std::vector<QPoint> spots;
    for (int i = 0; i < 10; ++i) spots.push_back(QPoint(30 + 30 * (i % 5), 120 + 60 * (i / 5)));
    for (const QPoint& p : spots) click(p);
    dlg.expect_msg("Can only have 10 shots", 48, QString("Sight In"));
    click(QPoint(300, 400));
    EXPECT_TRUE(dlg.done());
    EXPECT_EQ(win->state().shot_count, 10);
    for (const QPoint& p : spots) EXPECT_TRUE(hole_at(p)) << p.x() << "," << p.y();
    EXPECT_EQ(pixel(QPoint(305, 400)), qRgb(255, 255, 255));  // no 11th hole
    EXPECT_TRUE(act("tgt_done")->isEnabled());
    EXPECT_TRUE(act("tgt_clear")->isEnabled());
    EXPECT_DOUBLE_EQ(win->state().shot_x[10], spots[9].x() * 15.0);
    EXPECT_DOUBLE_EQ(win->state().shot_y[10], spots[9].y() * 15.0);
}

// A double-click reaches the target as press, release, double-click,
// release: the second press is no new shot, with either button.
TEST_F(sightin_window, a_double_click_is_one_shot) {
    open();
    auto double_click = [this](QPoint p, Qt::MouseButton b) {
        QTest::mousePress(target(), b, Qt::NoModifier, p);
        QTest::mouseRelease(target(), b, Qt::NoModifier, p);
        QTest::mouseDClick(target(), b, Qt::NoModifier, p);
        QTest::mouseRelease(target(), b, Qt::NoModifier, p);
    };
    const QPoint a(60, 100), b(120, 150);
    double_click(a, Qt::LeftButton);
    EXPECT_EQ(win->state().shot_count, 1);
    EXPECT_TRUE(hole_at(a));
    double_click(b, Qt::LeftButton);
    EXPECT_EQ(win->state().shot_count, 2);
    double_click(QPoint(10, 10), Qt::RightButton);
    EXPECT_EQ(win->state().shot_count, 1);
    EXPECT_TRUE(hole_at(a));
    EXPECT_FALSE(hole_at(b));
}

TEST_F(sightin_window, a_double_click_whose_first_press_was_elsewhere_is_a_shot) {
    // The OK of the range prompt and a click on the target at the same place
    // come as a double-click on the target: that press is a shot.
    open();
    const QPoint a(60, 100);
    QTest::mouseDClick(target(), Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseRelease(target(), Qt::LeftButton, Qt::NoModifier, a);
    EXPECT_EQ(win->state().shot_count, 1);
    EXPECT_TRUE(hole_at(a));
}

TEST_F(sightin_window, other_button_removes_the_last_shot) {
    open();
    const QPoint a(60, 100), b(120, 150), c(250, 300);
    click(a);
    click(b);
    click(c);
    click(QPoint(10, 10), Qt::RightButton);
    EXPECT_EQ(win->state().shot_count, 2);
    EXPECT_TRUE(hole_at(a));
    EXPECT_TRUE(hole_at(b));
    EXPECT_FALSE(hole_at(c));
    EXPECT_TRUE(act("tgt_done")->isEnabled());

    click(QPoint(10, 10), Qt::MiddleButton);
    click(QPoint(10, 10), Qt::RightButton);
    EXPECT_EQ(win->state().shot_count, 0);
    EXPECT_EQ(win->target_image(), clean());
    EXPECT_FALSE(act("tgt_done")->isEnabled());
    EXPECT_TRUE(act("tgt_clear")->isEnabled());

    click(QPoint(10, 10), Qt::RightButton);  // none left: nothing happens
    EXPECT_EQ(win->state().shot_count, 0);
    act("tgt_clear")->trigger();
    EXPECT_EQ(win->target_image(), clean());
    EXPECT_FALSE(act("tgt_clear")->isEnabled());
}

TEST_F(sightin_window, clicks_are_ignored_while_hints_show_before_the_range_and_after_done) {
    hints_on = true;
    load();
    shot(0, 0);  // before the window is even shown
    EXPECT_EQ(win->state().shot_count, 0);
    win->show();
    pump();
    auto* hints = win->findChild<QGroupBox*>("frm_tgt_help");
    ASSERT_TRUE(hints->isVisible());
    EXPECT_EQ(hints->title(), "Sight In Hints");
    QStringList texts;
    for (const QLabel* l : hints->findChildren<QLabel*>()) texts << l->text();
    EXPECT_EQ(texts, QStringList({"* Left mouse button adds shot.", "* Right mouse button eliminates last shot.",
                                  "* Clear Menu select clears all shots."}));
    EXPECT_EQ(win->findChild<QCheckBox*>("Check1")->text(), "Show this box at start-up.");
    EXPECT_EQ(win->findChild<QPushButton*>("Command1")->text(), "OK");
    shot(0, 0);
    EXPECT_EQ(win->state().shot_count, 0);
    EXPECT_FALSE(act("tgt_done")->isEnabled());

    // Untick "Show this box at start-up." and press OK: the hints are off and
    // the range prompt follows.
    auto* check = win->findChild<QCheckBox*>("Check1");
    EXPECT_TRUE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    expect_range("100");
    QTest::mouseClick(win->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    EXPECT_TRUE(dlg.done());
    EXPECT_FALSE(hints_on);
    EXPECT_FALSE(hints->isVisible());

    shot(0, 0);
    shot(2, 2);
    shot(-2, 1);
    EXPECT_EQ(win->state().shot_count, 3);
    done();
    EXPECT_TRUE(box_shown());
    shot(30, 30);
    click(QPoint(10, 10), Qt::RightButton);
    EXPECT_EQ(win->state().shot_count, 3);
}

// The hints read as a message: they open with the focus on their OK, so
// Space presses OK and leaves the tick as it was. F10 marks the menu bar.
TEST_F(sightin_window, the_hints_open_with_the_focus_on_their_ok_and_f10_marks_the_menu_bar) {
    hints_on = true;
    show_window();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    pump();
    auto* hints = win->findChild<QGroupBox*>("frm_tgt_help");
    auto* ok = win->findChild<QPushButton*>("Command1");
    ASSERT_TRUE(hints->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), ok);
    expect_key_marks_the_bar(win->findChild<QMenuBar*>(), Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), ok);
    expect_range("100");
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Space);
    EXPECT_TRUE(dlg.done());
    EXPECT_FALSE(hints->isVisible());
    EXPECT_TRUE(hints_on);
}

TEST_F(sightin_window, a_far_fourth_shot_is_flagged_red_and_offered_for_elimination) {
    open();
    shot(0, 0);
    shot(0, 0);
    shot(0, 0);
    shot(53, 0);  // 795 twips out
    done();
    const sightin_state& st = win->state();
    EXPECT_TRUE(st.any_flagged);
    EXPECT_EQ(st.red_count, 1);
    EXPECT_EQ(st.flag_x[4], flag_outlying);
    EXPECT_EQ(pixel(QPoint(aim_px + 53, aim_py)), qRgb(255, 0, 0));
    auto* frame = win->findChild<QGroupBox*>("frm_eliminate");
    ASSERT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->title(), "Eliminate Shots");
    EXPECT_EQ(frame->pos(), QPoint(20 / 15, (6630 - 990) / 15));
    EXPECT_EQ(win->findChild<QLabel*>("lbl_eliminate")->text(),
              "The red shot(s) should be removed to improve statistics.");
    EXPECT_EQ(win->findChild<QLabel*>("lbl_ok")->text(), "OK");
    EXPECT_EQ(win->findChild<QLabel*>("lbl_no")->text(), "NO");
    EXPECT_FALSE(box_shown());
    EXPECT_FALSE(result.sightin_done);

    // OK: the red shot is eliminated and disappears; the rest are corrected.
    QTest::mouseClick(win->findChild<QLabel*>("lbl_ok"), Qt::LeftButton);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(st.flag_x[4], flag_eliminated);
    EXPECT_EQ(pixel(QPoint(aim_px + 53, aim_py)), clean().pixel(aim_px + 53, aim_py));
    EXPECT_TRUE(box_shown());
    EXPECT_EQ(box_lines().value(1), "adjusting 0 clicks left,");
    EXPECT_TRUE(result.sightin_done);
}

// The question frame draws its border whole: along the top from the end of
// its caption to its right end, down both sides and along the bottom; its
// question does not cover it; the target does not show through it.
TEST_F(sightin_window, the_question_frame_draws_its_whole_border) {
    open();
    for (int i = 0; i < 3; ++i) shot(0, 0);
    shot(53, 0);
    done();
    auto* frame = win->findChild<QGroupBox*>("frm_eliminate");
    ASSERT_TRUE(frame->isVisible());
    const QImage img = frame->grab().toImage();
    const QRgb ground = qRgb(192, 192, 192);
    auto border = [&](int x, int y) { return qGray(img.pixel(x, y)) < qGray(ground) - 32; };
    const int w = img.width(), h = img.height();
    // The top border row: the first dark one at the right end.
    int top = 0;
    while (top < h && !border(w - 1, top)) ++top;
    ASSERT_LT(top, h / 2);
    // The caption's end: its rightmost red column. The top border runs
    // unbroken from the right end to just past it.
    int caption_end = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 100) caption_end = std::max(caption_end, x);
    int run = w - 1;
    while (run > 0 && border(run - 1, top)) --run;
    EXPECT_LE(run, caption_end + 6);
    for (int y = top; y < h; ++y) {
        EXPECT_TRUE(border(0, y)) << "left, y " << y;
        EXPECT_TRUE(border(w - 1, y)) << "right, y " << y;
    }
    for (int x = 0; x < w; ++x) EXPECT_TRUE(border(x, h - 1)) << "bottom, x " << x;
    // Opaque: none of the blue half-inch lines of the target under it shows.
    const QImage shown = frame->parentWidget()->grab(frame->geometry()).toImage();
    int blue = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) blue += shown.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_EQ(blue, 0);
}

// The question answered from the keyboard: Tab reaches OK and NO, Enter or
// Space answers; Escape is NO. Escape never closes the window: the group on
// the target stays, before the question, after it and after the answer.
TEST_F(sightin_window, the_question_is_answered_by_the_keys_and_escape_keeps_the_window) {
    const struct {
        const char* keys;
        std::vector<Qt::Key> presses;
        bool eliminated;
    } ways[] = {
        {"Tab, Enter", {Qt::Key_Tab, Qt::Key_Return}, true},
        {"Tab, Space", {Qt::Key_Tab, Qt::Key_Space}, true},
        {"Tab, Tab, Enter", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, false},
        {"Tab, Tab, Space", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, false},
        {"Escape", {Qt::Key_Escape}, false},
        {"Tab, Escape", {Qt::Key_Tab, Qt::Key_Escape}, false},
    };
    auto press = [this](Qt::Key k) {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at ? at : win.get(), k);
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.keys);
        open();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        for (int i = 0; i < 3; ++i) shot(0, 0);
        shot(53, 0);
        press(Qt::Key_Escape);
        ASSERT_TRUE(win->isVisible());
        EXPECT_EQ(win->state().shot_count, 4);
        done();
        ASSERT_TRUE(child("frm_eliminate")->isVisible());
        for (Qt::Key k : way.presses) press(k);
        EXPECT_FALSE(child("frm_eliminate")->isVisible());
        EXPECT_EQ(win->state().flag_x[4] == flag_eliminated, way.eliminated);
        EXPECT_TRUE(box_shown());
        EXPECT_TRUE(result.sightin_done);
        press(Qt::Key_Escape);
        EXPECT_TRUE(win->isVisible());
        EXPECT_TRUE(box_shown());
        EXPECT_EQ(win->state().shot_count, 4);
        win.reset();
        EXPECT_TRUE(dlg.done());
    }
}

TEST_F(sightin_window, has_no_border_and_no_minimize_or_maximize_button) {
    open();
    EXPECT_TRUE(win->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(win->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(declared_only_as(win.get(), Qt::Dialog));
}

TEST_F(sightin_window, a_fourth_shot_within_the_floor_is_not_flagged) {
    open();
    shot(0, 0);
    shot(0, 0);
    shot(0, 0);
    shot(33, 0);  // 495 twips out: inside 1.5 x 300
    done();
    EXPECT_FALSE(win->state().any_flagged);
    EXPECT_DOUBLE_EQ(win->state().sigma_x, 300);
    EXPECT_FALSE(child("frm_eliminate")->isVisible());
    EXPECT_TRUE(box_shown());
    EXPECT_TRUE(result.sightin_done);
}

TEST_F(sightin_window, no_keeps_all_shots) {
    open();
    shot(0, 0);
    shot(0, 0);
    shot(0, 0);
    shot(53, 0);
    done();
    QTest::mouseClick(win->findChild<QLabel*>("lbl_no"), Qt::LeftButton);
    EXPECT_FALSE(win->state().keep_all);
    EXPECT_TRUE(hole_at(QPoint(aim_px + 53, aim_py)));  // white again, not red
    // Centre 198.75 twips right: 1.14 clicks.
    EXPECT_EQ(box_lines().value(1), "adjusting 1 clicks left,");
}

TEST_F(sightin_window, too_few_shots_left_after_elimination) {
    open();
    shot(0, 0);
    shot(0, 0);
    shot(50, 0);
    shot(0, 50);
    done();
    ASSERT_TRUE(child("frm_eliminate")->isVisible());
    EXPECT_EQ(win->state().red_count, 2);
    dlg.expect_msg("Insufficient shots to be statistically accurate.", 48, QString());
    QTest::mouseClick(win->findChild<QLabel*>("lbl_ok"), Qt::LeftButton);
    EXPECT_TRUE(dlg.done());
    EXPECT_TRUE(win->state().too_few);
    EXPECT_FALSE(box_shown());
    EXPECT_FALSE(result.sightin_done);
    EXPECT_EQ(pixel(QPoint(aim_px + 50, aim_py)), qRgb(255, 0, 0));  // the red holes stay
    EXPECT_TRUE(act("tgt_done")->isEnabled());

    // Done offers the frame anew; NO corrects with all four shots.
    done();
    ASSERT_TRUE(child("frm_eliminate")->isVisible());
    QTest::mouseClick(win->findChild<QLabel*>("lbl_no"), Qt::LeftButton);
    EXPECT_TRUE(box_shown());
    EXPECT_TRUE(result.sightin_done);
    EXPECT_DOUBLE_EQ(win->state().group_x, 2655 - (2655 + 750.0 / 4));
}

TEST_F(sightin_window, correction_texts) {
    const struct {
        const char* range;
        int dx, dy;  // pixels from the aim point, 3 shots there
        const char* side;
        const char* up;
    } cases[] = {
        {"100", 44, 0, "adjusting 4 clicks left,", "and 0 clicks down."},      // 0.99 inch right
        {"200", -22, 0, "adjusting 1 clicks right,", "and 0 clicks down."},    // 0.5 inch left
        {"100", 4, 0, "adjusting 0 clicks left,", "and 0 clicks down."},       // below half a click
        {"100", 0, 88, "adjusting 0 clicks left,", "and 8 clicks up."},        // 2 inches low
        {"100", 0, -88, "adjusting 0 clicks left,", "and 7 clicks down."},     // 2 inches high
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " " + std::to_string(c.dx) + "," + std::to_string(c.dy));
        result = {};
        open(c.range);
        for (int i = 0; i < 3; ++i) shot(c.dx, c.dy);
        done();
        EXPECT_EQ(box_lines(), QStringList({"The best zero results from", c.side, c.up}));
        EXPECT_TRUE(box_shown());
        EXPECT_TRUE(result.sightin_done);
        EXPECT_TRUE(act("print_results")->isEnabled());
        EXPECT_FALSE(act("tgt_done")->isEnabled());
        EXPECT_FALSE(pointer::is_busy());
        // The predicted group: a black disc where the shots would land.
        const sightin_state& st = win->state();
        const QPoint moved(static_cast<int>(st.moved_x[1] / 15), st.moved_y[1] / 15);
        EXPECT_EQ(pixel(moved), qRgb(0, 0, 0));
        if (std::string(c.side) == "adjusting 0 clicks left,")
            EXPECT_DOUBLE_EQ(st.moved_x[1], st.shot_x[1]);
        else
            EXPECT_DOUBLE_EQ(st.moved_x[1], 2655);
        if (std::string(c.up).find(" 0 clicks") == std::string::npos)
            EXPECT_EQ(st.moved_y[1], 3315);
        else
            EXPECT_EQ(st.moved_y[1], st.shot_y[1]);
    }
}

TEST_F(sightin_window, dead_band_skips_the_elevation_search) {
    open();
    for (int i = 0; i < 3; ++i) shot(0, 11);  // 165 twips low: inside the band
    done();
    EXPECT_EQ(box_lines().value(2), "and 0 clicks up.");
    EXPECT_EQ(flight.pos_x, 0);  // no flight was made

    act("tgt_clear")->trigger();
    for (int i = 0; i < 3; ++i) shot(0, 12);  // 180 twips low: searched
    done();
    EXPECT_EQ(box_lines().value(2), "and 2 clicks up.");
    EXPECT_GE(flight.pos_x, 300);
}

TEST_F(sightin_window, better_stored_group_asks_before_replacing) {
    rifle.group_shots = 5;
    rifle.group_sigma = 100;
    open();
    for (int i = 0; i < 3; ++i) shot(10, 0);
    dlg.expect_msg("Statistics on last sight-in are better.  Replace anyhow?", 36, QString("Sight In"), btn_no);
    done();
    EXPECT_TRUE(dlg.done());
    EXPECT_FALSE(box_shown());
    EXPECT_FALSE(result.sightin_done);
    EXPECT_TRUE(act("tgt_done")->isEnabled());
    EXPECT_FALSE(act("print_results")->isEnabled());

    dlg.expect_msg("Statistics on last sight-in are better.  Replace anyhow?", 36, QString("Sight In"), btn_yes);
    done();
    EXPECT_TRUE(dlg.done());
    EXPECT_TRUE(box_shown());
    EXPECT_TRUE(result.sightin_done);

    // A stored group no tighter than this one: no question.
    rifle.group_sigma = 300;
    act("tgt_clear")->trigger();
    for (int i = 0; i < 3; ++i) shot(10, 0);
    done();
    EXPECT_TRUE(box_shown());
}

TEST_F(sightin_window, clear_returns_to_shot_entry_at_the_same_range) {
    open("200");
    for (int i = 0; i < 3; ++i) shot(20, 20);
    done();
    ASSERT_TRUE(box_shown());
    act("tgt_clear")->trigger();
    EXPECT_FALSE(box_shown());
    EXPECT_TRUE(box_lines().isEmpty());
    EXPECT_EQ(win->target_image(), clean());
    EXPECT_FALSE(act("print_results")->isEnabled());
    EXPECT_FALSE(act("tgt_done")->isEnabled());
    EXPECT_FALSE(win->state().input_locked);
    shot(0, 0);
    EXPECT_EQ(win->state().shot_count, 1);
    EXPECT_EQ(result.sightin_yards, 200);
}

TEST_F(sightin_window, results_box_goes_to_a_free_corner) {
    // Shots in the corner areas, in pixels from the aim point.
    const QPoint bl(-170, 210), br(163, 210), tr(163, -191), mid(0, 0);
    const struct {
        const char* name;
        std::vector<QPoint> shots;
        QPoint box;  // twips
    } cases[] = {
        {"none occupied", {mid, mid, mid}, {20, 6630 - 990}},
        {"bottom left", {bl, bl, bl}, {2730, 6630 - 990}},
        {"both bottom", {bl, br, mid}, {2730, 0}},
        {"both bottom and top right", {bl, br, tr}, {20, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        result = {};
        open();
        for (const QPoint& p : c.shots) shot(p.x(), p.y());
        done();
        ASSERT_TRUE(box_shown());
        EXPECT_DOUBLE_EQ(win->state().box_left, c.box.x());
        EXPECT_DOUBLE_EQ(win->state().box_top, c.box.y());
        EXPECT_EQ(child("Picture1")->pos(), QPoint(std::lround(c.box.x() / 15.0), c.box.y() / 15));
    }
}

TEST_F(sightin_window, unwritable_picture_file_does_not_break_the_target) {
    ASSERT_TRUE(QDir().mkdir("sightin.bmp"));  // a folder in the way: cannot write or read
    open();
    EXPECT_EQ(win->target_image(), clean());
    shot(0, 0);
    shot(20, 20);
    click(QPoint(10, 10), Qt::RightButton);
    EXPECT_TRUE(hole_at(QPoint(aim_px, aim_py)));
    EXPECT_FALSE(hole_at(QPoint(aim_px + 20, aim_py + 20)));
    act("tgt_clear")->trigger();
    EXPECT_EQ(win->target_image(), clean());
}

TEST_F(sightin_window, unreadable_picture_file_does_not_break_the_target) {
    open();
    {
        QFile f("sightin.bmp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a picture");
    }
    shot(0, 0);
    shot(20, 20);
    act("tgt_clear")->trigger();
    EXPECT_EQ(win->target_image(), clean());
    EXPECT_EQ(win->clean_target().convertToFormat(QImage::Format_RGB32), clean());
}

TEST_F(sightin_window, exit_or_close_during_the_elevation_search_ends_it_and_closes) {
    for (const bool by_menu : {true, false}) {
        SCOPED_TRACE(by_menu ? "Exit" : "close");
        result = {};
        open();
        for (int i = 0; i < 3; ++i) shot(0, 200);  // far below: a long search
        // Exit, or a close of the window, arrives while the search yields.
        QTimer::singleShot(0, win.get(), [this, by_menu] {
            EXPECT_TRUE(win->search_running());
            if (by_menu)
                act("tgt_exit")->trigger();
            else
                win->close();
            EXPECT_TRUE(win->isVisible());  // the close waits for the search
        });
        done();
        pump();
        EXPECT_FALSE(win->search_running());
        EXPECT_FALSE(win->isVisible());
        EXPECT_FALSE(result.sightin_done);
        EXPECT_FALSE(box_shown());
        EXPECT_FALSE(pointer::is_busy());
    }
}

TEST_F(sightin_window, clear_and_done_wait_for_the_elevation_search) {
    open();
    for (int i = 0; i < 3; ++i) shot(0, 100);
    QTimer::singleShot(0, win.get(), [this] {
        act("tgt_clear")->trigger();
        act("tgt_done")->trigger();
    });
    done();
    EXPECT_TRUE(win->isVisible());
    EXPECT_TRUE(box_shown());
    EXPECT_EQ(win->state().shot_count, 3);
    EXPECT_TRUE(result.sightin_done);
}

TEST_F(sightin_window, print_and_help_menus_call_their_hooks) {
    open();
    QStringList calls;
    sightin::hooks h;
    h.print_setup = [&](sightin&) { calls << "setup"; };
    h.print_results = [&](sightin& w) { calls << "results " + QString::number(w.state().clicks_side); };
    h.print_blank = [&](sightin&) { calls << "blank"; };
    h.help = [&] { calls << "help"; };
    win->set_hooks(h);
    act("print_setup")->trigger();
    act("print_blank")->trigger();
    act("mnu_help")->trigger();
    for (int i = 0; i < 3; ++i) shot(44, 0);
    done();
    act("print_results")->trigger();
    EXPECT_EQ(calls, QStringList({"setup", "blank", "help", "results 4"}));
}

}  // namespace

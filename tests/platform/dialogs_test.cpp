/*
 * Tests of qt_dialogs' message box and input box. Each test first gives on_next_modal a handler,
 * then calls msgbox or inputbox; the handler receives the box once it is up, copies what the box
 * shows into the test's locals, and closes it by a button, a key or a click. The call then returns
 * its answer, and the test checks that answer and the copied values. Message-box tests are run for
 * each style_case of the table near the end. Input-box tests find the box's parts by the object
 * names "prompt", "answer", "ok" and "cancel".
 */
#include "platform/dialogs.h"

#include "modal_helper.h"
#include "platform/twips.h"
#include "../held_key.h"
#include "../window_type.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <vector>

namespace {

using SB = QMessageBox::StandardButton;

// Maps a btn_ code to the QMessageBox button the box must show for it, e.g. btn_yes to
// QMessageBox::Yes; any other value gives NoButton, which matches no button a box shows.
SB qt_of(int b) {
    switch (b) {
        case btn_ok: return QMessageBox::Ok;
        case btn_cancel: return QMessageBox::Cancel;
        case btn_abort: return QMessageBox::Abort;
        case btn_retry: return QMessageBox::Retry;
        case btn_ignore: return QMessageBox::Ignore;
        case btn_yes: return QMessageBox::Yes;
        case btn_no: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

// One msgbox style code with the buttons, in order, and the icon the box must show for it.
struct style_case {
    int style;
    std::vector<int> buttons;  // in order; the first is the default
    QMessageBox::Icon icon;
};

class msgbox_style : public ::testing::TestWithParam<style_case> {};

// Opens one box for each button of the case and answers it with that button, so every button's
// return value is checked. wanted_buttons is the OR of the mapped buttons, e.g. {btn_yes, btn_no}
// gives Yes|No; it is compared with the box's exact set, so an extra button fails the test.
TEST_P(msgbox_style, shows_its_buttons_and_icon_and_returns_the_button_pressed) {
    const style_case& c = GetParam();
    QMessageBox::StandardButtons wanted_buttons;
    for (int b : c.buttons) wanted_buttons |= qt_of(b);

    for (int answer : c.buttons) {
        QMessageBox::StandardButtons seen;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        SB default_button = QMessageBox::NoButton;
        QString title, text;
        on_next_modal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            seen = box->standardButtons();
            icon = box->icon();
            title = box->windowTitle();
            text = box->text();
            // With no default button, default_button stays NoButton and fails the check against
            // the case's first button.
            if (box->defaultButton()) default_button = box->standardButton(box->defaultButton());
            box->button(qt_of(answer))->click();
        });
        qt_dialogs d;
        EXPECT_EQ(d.msgbox("Range must be 25- 1000 yards.", c.style, "Calculate Error"), answer);
        EXPECT_EQ(seen, wanted_buttons);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(default_button, qt_of(c.buttons.front()));
        EXPECT_EQ(title, "Calculate Error");
        EXPECT_EQ(text, "Range must be 25- 1000 yards.");
    }
}

// Whether the label shows its whole text: on one line as wide as the text,
// or wrapped, as high as the wrapped text.
bool shows_whole(const QLabel* l) {
    // A wrapped label is checked by height against heightForWidth at its current width; an
    // unwrapped one by width against its size hint.
    return l->wordWrap() ? l->height() >= l->heightForWidth(l->width()) : l->width() >= l->sizeHint().width();
}

// A box sizes itself to its text on each layout request while it is shown.
// The window manager may report the box at the size it was made with after
// it has been shown (it has not yet taken the box's own size); a layout
// request then must not leave the box any narrower than its title and its
// text, once the window manager gives it the size it asks for.
TEST_P(msgbox_style, is_as_wide_as_its_whole_title_and_its_whole_text_whatever_the_order_of_events) {
    const style_case& c = GetParam();
    struct {
        const char* text;
        const char* title;
    } boxes[] = {{"Do you want to add this rifle to your files?", "Add New Rifle"},
                 {"Do you want the Active Cartridge to be your Rifle definition?\r\n"
                  "This will require new sight in data.",
                  "Apply Active Cartridge"},
                 {"OK", "Temperature Compensation"}};
    // Each text is shown twice, once without and once with a stale size reported; the texts
    // include a two-line one with CR LF and a short "OK" under a long title.
    for (const auto& b : boxes) {
        for (const bool late_report : {false, true}) {
            SCOPED_TRACE(testing::Message() << b.title << (late_report ? ", reported late" : ""));
            int width = 0;
            bool whole = false;
            on_next_modal([&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(box, nullptr);
                QLabel* text = nullptr;
                for (QLabel* l : box->findChildren<QLabel*>())
                    if (l->text() == box->text()) text = l;
                ASSERT_NE(text, nullptr);
                // Simulates the late report: the native window is set to 100x30, a layout request
                // is made through updateGeometry while it is that small, and only then does the
                // window get the box's minimum size. The width and label checks below then show
                // whether that request left the box too narrow.
                if (late_report) {
                    box->windowHandle()->resize(100, 30);
                    QCoreApplication::processEvents();
                    text->updateGeometry();
                    QCoreApplication::processEvents();
                    box->windowHandle()->resize(box->minimumSize());
                    QCoreApplication::processEvents();
                }
                width = box->width();
                whole = shows_whole(text);
                box->button(qt_of(c.buttons.front()))->click();
            });
            qt_dialogs d;
            EXPECT_EQ(d.msgbox(b.text, c.style, b.title), c.buttons.front());
            // The box must be at least as wide as title_width reports for its title.
            EXPECT_GE(width, title_width(b.title));
            EXPECT_TRUE(whole);
        }
    }
}

// Short names for the icons, so that each line of the table below holds one case.
constexpr auto none = QMessageBox::NoIcon;
constexpr auto crit = QMessageBox::Critical;
constexpr auto ques = QMessageBox::Question;
constexpr auto excl = QMessageBox::Warning;

// The first button of each case is the default, and it is the one the width test presses.
INSTANTIATE_TEST_SUITE_P(all_styles, msgbox_style,
                         ::testing::Values(style_case{0, {btn_ok}, none},                     //
                                           style_case{16, {btn_ok}, crit},                    //
                                           style_case{17, {btn_ok, btn_cancel}, crit},        //
                                           style_case{20, {btn_yes, btn_no}, crit},           //
                                           style_case{32, {btn_ok}, ques},                    //
                                           style_case{36, {btn_yes, btn_no}, ques},           //
                                           style_case{37, {btn_retry, btn_cancel}, ques},     //
                                           style_case{48, {btn_ok}, excl},                    //
                                           style_case{49, {btn_ok, btn_cancel}, excl},        //
                                           style_case{52, {btn_yes, btn_no}, excl},           //
                                           style_case{53, {btn_retry, btn_cancel}, excl}));

// Escape gives Cancel where the box has one, No on a Yes/No box, and OK on an OK-only box.
TEST(msgbox, escape_gives_cancel_or_no_or_ok) {
    struct {
        int style;
        int answer;
    } cases[] = {{0, btn_ok}, {17, btn_cancel}, {36, btn_no}, {53, btn_cancel}};
    for (const auto& c : cases) {
        on_next_modal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        qt_dialogs d;
        EXPECT_EQ(d.msgbox("Stop?", c.style), c.answer) << "style " << c.style;
    }
}

// Keys held down since before a box came up, on `on` (its focused control)
// and on the box itself (where Enter presses the default button); true when
// the box is still up after them.
bool held_keys_leave_it_up(QWidget* box, QWidget* on,
                           std::initializer_list<Qt::Key> keys = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    // Parent widget passed to hold_key for each held key; the keys go first to `on`, then to the
    // box.
    QWidget before;
    for (QWidget* to : {on, box})
        for (const Qt::Key key : keys)
            if (box->isVisible()) hold_key(&before, key, nullptr, to);
    return box->isVisible();
}

// A box has a title and a close button only; Enter on its focused button
// gives that button's answer. A key held down since before the box came up
// answers nothing.
TEST(msgbox, has_no_minimize_or_maximize_and_enter_presses_the_focused_button) {
    // `fixed` needs neither a minimize nor a maximize hint, and declared_only_as must accept
    // Qt::Dialog.
    bool fixed = false, up = false;
    on_next_modal([&fixed, &up](QWidget* w) {
        fixed = !(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) &&
                declared_only_as(w, Qt::Dialog);
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        QAbstractButton* no = box->button(QMessageBox::No);
        no->setFocus(Qt::TabFocusReason);
        up = held_keys_leave_it_up(box, no);
        // A held key already closed the box; `up` is then false and the test fails.
        if (!box->isVisible()) return;
        QTest::keyClick(no, Qt::Key_Return);
        // If Return did not press No, Yes closes the box, so the test fails on the answer rather
        // than waiting on an open box.
        if (box->isVisible()) box->button(QMessageBox::Yes)->click();
    });
    qt_dialogs d;
    EXPECT_EQ(d.msgbox("Do you want to update your Rifle to reflect this Sight In as a new zero?", 36, "Sight In"),
              btn_no);
    EXPECT_TRUE(fixed);
    EXPECT_TRUE(up);
}

// The text holds markup and quotes; Qt::PlainText means they show as typed. With no title given,
// the box shows the application title.
TEST(msgbox, without_a_title_shows_the_application_title_and_plain_text) {
    QString title;
    Qt::TextFormat format = Qt::AutoText;
    on_next_modal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    qt_dialogs d;
    EXPECT_EQ(d.msgbox("<b>Rifle</b> \"7mm\"", 16), btn_ok);
    EXPECT_EQ(title, "Brevanta");
    EXPECT_EQ(format, Qt::PlainText);
}

// Each frame is tried without and with keep_clear_of: without it, the centred box must overlap the
// frame; with it, it must not, and it must lie right of the frame exactly when `beside` holds.
TEST(msgbox, over_its_window_stands_clear_of_the_widget_it_must_leave_readable) {
    // A frame at the left of a window of the main window's size, down past
    // its middle: a box centred over the window covers its right end. A
    // narrow frame leaves room right of it; a wide one only below it.
    struct frame_case {
        const char* what;
        QRect frame;
        bool beside;  // the box moves right of the frame, else below it
    };
    const frame_case cases[] = {{"narrow", QRect(1, 27, 270, 250), true},
                                {"wide", QRect(1, 27, 560, 250), false}};
    for (const frame_case& c : cases) {
        QWidget window;
        window.setGeometry(80, 60, 629, 410);
        QWidget frame(&window);
        frame.setGeometry(c.frame);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The frame's rectangle in screen coordinates, to compare with the box's frameGeometry.
        const QRect area(frame.mapToGlobal(QPoint(0, 0)), frame.size());
        for (const bool keep_clear : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (keep_clear ? ", kept clear" : ""));
            QRect at;
            on_next_modal([&at](QWidget* w) {
                at = w->frameGeometry();
                qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
            });
            // The dialogs are given `window`, so an unmoved box is centred over it.
            qt_dialogs d(&window);
            if (keep_clear) d.keep_clear_of(&frame);
            EXPECT_EQ(d.msgbox("Do you want to add this rifle to your files?", 52, "Add New Rifle"), btn_yes);
            EXPECT_EQ(at.intersects(area), !keep_clear);
            if (keep_clear) {
                EXPECT_EQ(at.left() > area.right(), c.beside);
            }
            // Still over the window.
            EXPECT_LT(at.left(), window.frameGeometry().right());
            EXPECT_LT(at.top(), window.frameGeometry().bottom());
        }
    }
}

TEST(msgbox, with_no_window_active_it_stands_over_the_window_it_keeps_clear_of) {
    // A window that was active has just closed (as the sight-in window does
    // before the main window asks about a new zero), and none is active yet.
    QWidget window;
    window.setGeometry(80, 60, 629, 410);
    QWidget frame(&window);
    frame.setGeometry(1, 27, 270, 250);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        QWidget closing;
        closing.setGeometry(300, 100, 200, 200);
        closing.show();
        closing.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&closing));
    }
    // Lets the closed window's deactivation be handled, so that no window is active when the box
    // comes up.
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    const QRect area(frame.mapToGlobal(QPoint(0, 0)), frame.size());
    QWidget* over = nullptr;
    QRect at;
    on_next_modal([&](QWidget* w) {
        over = w->parentWidget();
        at = w->frameGeometry();
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
    });
    // No window is given here; the box must still stand over the frame's window and clear of the
    // frame.
    qt_dialogs d;
    d.keep_clear_of(&frame);
    EXPECT_EQ(d.msgbox("Do you want to update your Rifle to reflect this Sight In as a new zero?", 36, "Sight In"),
              btn_yes);
    EXPECT_EQ(over, &window);
    EXPECT_FALSE(at.intersects(area));
}

// The text "OK" alone would ask for a box narrower than each of these titles.
TEST(msgbox, is_wide_enough_for_its_whole_title) {
    // Short texts under longer titles: the window manager would cut the
    // titles to fit narrow boxes.
    const char* titles[] = {"Enter Password", "Add Cartridge", "Temperature Compensation"};
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        int width = 0;
        on_next_modal([&width](QWidget* w) {
            width = w->width();
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
        });
        qt_dialogs d;
        EXPECT_EQ(d.msgbox("OK", 0, title), btn_ok);
        EXPECT_GE(width, title_width(title));
    }
}

// What the input box showed, and the answer the person gave.
struct input_seen {
    // `selected` is true only when the whole default text is selected; `pos` is the box's position
    // when it came up.
    QString prompt, title, text;
    bool selected = false;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QPoint pos;
};

// Shows an input box, types `typed` (replacing the default unless null) and presses `button`.
QString answer_input(input_seen& seen, const QString& typed, const char* button, const QString& prompt,
                     const QString& title, const QString& def, std::optional<QPoint> pos = std::nullopt,
                     bool masked = false) {
    // A null `typed` leaves the default as it stands; any other text, even an empty one, clears
    // the box first, so "" gives an empty answer.
    on_next_modal([&seen, typed, button](QWidget* w) {
        auto* label = w->findChild<QLabel*>("prompt");
        auto* edit = w->findChild<QLineEdit*>("answer");
        auto* b = w->findChild<QPushButton*>(button);
        ASSERT_TRUE(label && edit && b);
        seen = {label->text(), w->windowTitle(), edit->text(), edit->hasSelectedText() && edit->selectedText() == edit->text(),
                edit->echoMode(), w->pos()};
        if (!typed.isNull()) {
            edit->clear();
            QTest::keyClicks(edit, typed);
        }
        QTest::mouseClick(b, Qt::LeftButton);
    });
    qt_dialogs d;
    // Returns what inputbox gives once the handler has pressed the button.
    return d.inputbox(prompt, title, def, pos, masked);
}

TEST(inputbox, returns_the_typed_text_on_ok_and_shows_prompt_title_and_selected_default) {
    input_seen seen;
    // The leading space comes back as typed, so the answer is not trimmed.
    EXPECT_EQ(answer_input(seen, " 300 yards", "ok", "Enter range", "Vel and Error", "100"), " 300 yards");
    EXPECT_EQ(seen.prompt, "Enter range");
    EXPECT_EQ(seen.title, "Vel and Error");
    EXPECT_EQ(seen.text, "100");
    EXPECT_TRUE(seen.selected);
    EXPECT_EQ(seen.echo, QLineEdit::Normal);
}

TEST(inputbox, keeps_the_default_on_ok_and_shows_the_application_title_without_one) {
    input_seen seen;
    // A null `typed` keeps "100"; the empty title gives the box the application title.
    EXPECT_EQ(answer_input(seen, QString(), "ok", "Enter range", "", "100"), "100");
    EXPECT_EQ(seen.title, "Brevanta");
}

// Three ways to an empty answer: Cancel after typing, OK on a cleared box, and Escape.
TEST(inputbox, gives_empty_text_on_cancel_and_on_an_empty_answer) {
    input_seen seen;
    EXPECT_EQ(answer_input(seen, "250", "cancel", "Enter range", "t", "100"), "");
    EXPECT_EQ(answer_input(seen, "", "ok", "Enter range", "t", "100"), "");
    on_next_modal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    qt_dialogs d;
    EXPECT_EQ(d.inputbox("Enter range", "t", "100"), "");
}

// Run once with OK focused and once with Cancel focused. If Return does not close the box, the
// text is set to "not pressed" and OK is clicked, so the answer differs from both "10" and "".
TEST(inputbox, has_no_minimize_or_maximize_and_enter_presses_the_focused_button) {
    for (const char* name : {"ok", "cancel"}) {
        SCOPED_TRACE(name);
        bool fixed = false, up = false;
        on_next_modal([&fixed, &up, name](QWidget* w) {
            fixed = !(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) &&
                    declared_only_as(w, Qt::Dialog);
            auto* b = w->findChild<QPushButton*>(name);
            ASSERT_NE(b, nullptr);
            // Held keys in the text box (whose Enter goes on to the box) and
            // on the focused button answer nothing.
            up = held_keys_leave_it_up(w, w->findChild<QLineEdit*>("answer"), {Qt::Key_Return, Qt::Key_Enter});
            b->setFocus(Qt::TabFocusReason);
            up = up && held_keys_leave_it_up(w, b);
            if (!w->isVisible()) return;
            QTest::keyClick(b, Qt::Key_Return);
            if (w->isVisible()) {
                w->findChild<QLineEdit*>("answer")->setText("not pressed");
                w->findChild<QPushButton*>("ok")->click();
            }
        });
        qt_dialogs d;
        EXPECT_EQ(d.inputbox("Enter wind speed in mph.", "Wind", "10"), QString(name) == "ok" ? "10" : "");
        EXPECT_TRUE(fixed);
        EXPECT_TRUE(up);
    }
}

// The prompt is longer than the short title, so only the long titles test the width.
TEST(inputbox, is_wide_enough_for_its_whole_title) {
    for (const char* title : {"Wind", "Enable Rifle File Changes", "Shooting Altitude of the Altitude Compensation"}) {
        SCOPED_TRACE(title);
        int width = 0;
        on_next_modal([&width](QWidget* w) {
            width = w->width();
            w->findChild<QPushButton*>("cancel")->click();
        });
        qt_dialogs d;
        EXPECT_EQ(d.inputbox("Enter shooting altitude in feet", title, "0"), "");
        EXPECT_GE(width, title_width(title));
    }
}

// In masked mode the box echoes as a password, and the typed text still comes back whole.
TEST(inputbox, masked_mode_hides_the_typed_characters) {
    input_seen seen;
    EXPECT_EQ(answer_input(seen, "Secret", "ok", "Enter your Password.", "Enable Rifle File Changes", "",
                           std::nullopt, true),
              "Secret");
    EXPECT_EQ(seen.echo, QLineEdit::Password);
}

// Pasting "Multi\nLine\r\nName\tTab" must show and return "Multi Line Name Tab", one space for
// each break and for the tab, whether or not the box is masked.
TEST(inputbox, a_pasted_text_shows_and_comes_back_on_one_line_masked_or_not) {
    for (const bool masked : {false, true}) {
        QString shown;
        on_next_modal([&shown](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>("answer");
            QGuiApplication::clipboard()->setText("Multi\nLine\r\nName\tTab");
            edit->paste();
            shown = edit->text();
            QTest::mouseClick(w->findChild<QPushButton*>("ok"), Qt::LeftButton);
        });
        qt_dialogs d;
        EXPECT_EQ(d.inputbox("Enter NEW Password.", "Password", "", std::nullopt, masked), "Multi Line Name Tab");
        EXPECT_EQ(shown, "Multi Line Name Tab");
    }
}

// The position is given in twips; the box must stand at the pixels that twips_scale::screen()
// gives for 1500 and 3000.
TEST(inputbox, stands_at_the_position_given_in_twips) {
    const twips_scale sc = twips_scale::screen();
    input_seen seen;
    answer_input(seen, "1", "ok", "Enter range", "t", "", QPoint(1500, 3000));
    EXPECT_EQ(seen.pos, QPoint(sc.x_px(1500), sc.y_px(3000)));
}

}  // namespace

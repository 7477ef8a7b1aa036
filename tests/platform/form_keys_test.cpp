// Keys of the forms: Escape as the Cancel of what is open in a window, Enter
// on a focused button, controls drawn as buttons taken by the keys, keys held
// down that press no button, and the window buttons of fixed windows.
#include "platform/form_keys.h"

#include "../held_key.h"
#include "../window_type.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <initializer_list>

#include "platform/ends_scroll_bar.h"

namespace {

// A window with two frames that have a Cancel, one without, and a Cancel
// of the window's own.
class escape_window : public ::testing::Test {
protected:
    struct frame {
        QGroupBox* box;
        QLineEdit* text;
        QPushButton* ok;
        QPushButton* cancel;
        int oks = 0, cancels = 0;
    };

    void SetUp() override {
        window.setGeometry(60, 60, 600, 400);
        outside = new QLineEdit(&window);
        outside->setGeometry(10, 360, 100, 24);
        build(a, "a", 10, true);
        build(b, "b", 200, true);
        build(c, "c", 400, false);
        whole_cancel = new QPushButton(QStringLiteral("Exit"), &window);
        whole_cancel->setGeometry(500, 360, 80, 24);
        QObject::connect(whole_cancel, &QPushButton::clicked, [this] { ++whole_cancels; });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void build(frame& f, const char* name, int left, bool with_cancel) {
        f.box = new QGroupBox(QString::fromLatin1(name), &window);
        f.box->setGeometry(left, 10, 180, 120);
        f.text = new QLineEdit(f.box);
        f.text->setGeometry(10, 20, 100, 24);
        f.ok = new QPushButton(QStringLiteral("OK"), f.box);
        f.ok->setGeometry(10, 60, 60, 30);
        QObject::connect(f.ok, &QPushButton::clicked, [&f] { ++f.oks; });
        f.cancel = nullptr;
        if (with_cancel) {
            f.cancel = new QPushButton(QStringLiteral("CANCEL"), f.box);
            f.cancel->setGeometry(90, 60, 80, 30);
            QObject::connect(f.cancel, &QPushButton::clicked, [&f] { ++f.cancels; });
        }
        frame_keys(f.box, f.cancel);
        f.box->hide();
    }

    // Escape pressed where the focus is, as a person presses it.
    static void escape() {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, Qt::Key_Escape);
    }
    static void focus(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w->hasFocus());
    }

    QWidget window;
    QLineEdit* outside = nullptr;
    QPushButton* whole_cancel = nullptr;
    int whole_cancels = 0;
    frame a, b, c;
};

TEST_F(escape_window, clicks_the_cancel_of_the_one_frame_shown_wherever_the_focus_is) {
    a.box->show();
    focus(outside);
    escape();
    EXPECT_EQ(a.cancels, 1);
    focus(a.text);
    escape();
    EXPECT_EQ(a.cancels, 2);
    EXPECT_EQ(a.oks, 0);
}

TEST_F(escape_window, does_nothing_for_a_hidden_frame_or_a_cancel_that_is_off) {
    focus(outside);
    escape();
    EXPECT_EQ(a.cancels + b.cancels, 0);
    a.box->show();
    a.cancel->setEnabled(false);
    escape();
    a.cancel->setEnabled(true);
    a.cancel->hide();
    escape();
    EXPECT_EQ(a.cancels, 0);
    EXPECT_TRUE(a.box->isVisible());
}

TEST_F(escape_window, the_frame_holding_the_focus_takes_it_else_the_frame_on_top) {
    a.box->show();
    b.box->show();
    c.box->show();
    focus(a.text);
    escape();
    focus(b.ok);
    escape();
    EXPECT_EQ(a.cancels, 1);
    EXPECT_EQ(b.cancels, 1);
    // A frame without a Cancel holding the focus keeps Escape to itself.
    focus(c.text);
    escape();
    EXPECT_EQ(a.cancels + b.cancels, 2);
    // With the focus outside every frame: the one on top.
    focus(outside);
    escape();
    EXPECT_EQ(b.cancels, 2);
    a.box->raise();
    escape();
    EXPECT_EQ(a.cancels, 2);
}

TEST_F(escape_window, the_windows_own_cancel_comes_after_its_frames) {
    frame_keys(&window, whole_cancel);
    focus(outside);
    escape();
    EXPECT_EQ(whole_cancels, 1);
    a.box->show();
    escape();
    EXPECT_EQ(a.cancels, 1);
    EXPECT_EQ(whole_cancels, 1);
}

TEST_F(escape_window, an_open_list_takes_its_own_escape_first) {
    auto* list = new QComboBox(a.box);
    list->addItems({QStringLiteral("one"), QStringLiteral("two")});
    list->setGeometry(10, 95, 100, 24);
    a.box->show();
    focus(list);
    list->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(a.cancels, 0);
    escape();
    EXPECT_EQ(a.cancels, 1);
}

TEST_F(escape_window, enter_on_a_focused_button_clicks_it_once_and_a_text_box_keeps_its_enter) {
    a.box->show();
    focus(a.ok);
    QTest::keyClick(a.ok, Qt::Key_Return);
    QTest::keyClick(a.ok, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(a.oks, 2);
    // A held key: its repeats press nothing more.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(a.ok, &repeat);
    EXPECT_EQ(a.oks, 2);
    focus(a.cancel);
    QTest::keyClick(a.cancel, Qt::Key_Return);
    EXPECT_EQ(a.cancels, 1);
    int returns = 0;
    QObject::connect(a.text, &QLineEdit::returnPressed, [&returns] { ++returns; });
    focus(a.text);
    QTest::keyClick(a.text, Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(a.oks + a.cancels, 3);
}

// A key held down presses no button: the focused button it was pressed on
// once (Enter at the press, Space at the release), a button of a frame that
// came up while it was down never; a fresh press then does.
TEST_F(escape_window, a_held_key_presses_no_button_and_a_fresh_press_then_does) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        a.oks = b.oks = 0;
        a.box->show();
        focus(a.ok);
        hold_key(a.ok, key, nullptr, a.ok);
        EXPECT_EQ(a.oks, 1);
        a.box->hide();
        focus(outside);
        hold_key(outside, key, [this] {
            b.box->show();
            focus(b.ok);
        }, b.ok);
        EXPECT_EQ(b.oks, 0);
        QTest::keyClick(b.ok, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(b.oks, 1);
        b.box->hide();
    }
}

TEST(click_by_keys, tab_reaches_the_control_and_enter_or_space_clicks_it) {
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* label = new QLabel(QStringLiteral("OK"), &window);
    label->move(0, 40);
    int clicks = 0;
    click_by_keys(label, [&clicks] { ++clicks; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(label->hasFocus());
    QTest::keyClick(label, Qt::Key_Return);
    QTest::keyClick(label, Qt::Key_Space);
    QTest::keyClick(label, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 3);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(label, &repeat);
    QTest::keyClick(label, Qt::Key_A);
    EXPECT_EQ(clicks, 3);
    // A key held down since before the control took the focus clicks it
    // not at all, one held on it once.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        hold_key(first, key, [&] { label->setFocus(Qt::TabFocusReason); }, label);
        EXPECT_EQ(clicks, 3);
        hold_key(label, key, nullptr, label);
        EXPECT_EQ(clicks, 4);
        clicks = 3;
    }
}

// A control that has the focus shows it, however the focus came to it (put
// there by the program here, not by a key): the style's mark on a check box,
// a button, an option, a list, one of our own on a scroll bar, whose style
// draws none.
TEST(focus_marks, every_control_that_has_the_focus_shows_it) {
    watch_keys();
    QWidget window;
    window.setGeometry(60, 60, 300, 200);
    auto* other = new QLineEdit(&window);
    other->setGeometry(10, 10, 100, 24);
    auto* check = new QCheckBox(QStringLiteral("Show this box at start-up."), &window);
    check->setGeometry(10, 40, 200, 24);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    button->setGeometry(10, 70, 80, 30);
    auto* bar = new ends_scroll_bar(Qt::Horizontal, 50, 500, 25, 100, &window);
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setGeometry(10, 110, 200, 20);
    auto* option = new QRadioButton(QStringLiteral("None"), &window);
    option->setGeometry(10, 140, 100, 24);
    auto* list = new QComboBox(&window);
    list->addItems({QStringLiteral("Federal"), QStringLiteral("Hornady")});
    list->setGeometry(120, 140, 100, 24);
    auto* lines = new QListWidget(&window);
    lines->addItems({QStringLiteral("150gr. Super-X"), QStringLiteral("160gr. Partition")});
    lines->setGeometry(10, 170, 200, 60);
    window.setGeometry(60, 60, 300, 260);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (QWidget* control : std::initializer_list<QWidget*>{check, button, bar, option, list, lines}) {
        SCOPED_TRACE(control->metaObject()->className());
        other->setFocus(Qt::OtherFocusReason);
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(control->hasFocus());
        EXPECT_NE(control->grab().toImage(), without);
    }
}

// A command that disables the control holding the focus, or the frame round
// it, leaves the focus on an entry that is on screen: of the same frame when
// it has one, else of the window; in a window that is not active too.
TEST(disabled_focus, goes_to_a_shown_enabled_entry_of_the_frame_or_window) {
    watch_keys();
    QWidget window;
    window.setGeometry(60, 60, 400, 200);
    auto* step1 = new QGroupBox(QStringLiteral("one"), &window);
    step1->setGeometry(10, 10, 180, 120);
    auto* text1 = new QLineEdit(step1);
    text1->setGeometry(10, 20, 100, 24);
    auto* ok1 = new QPushButton(QStringLiteral("OK"), step1);
    ok1->setGeometry(10, 60, 60, 30);
    auto* step2 = new QGroupBox(QStringLiteral("two"), &window);
    step2->setGeometry(200, 10, 180, 120);
    auto* list2 = new QComboBox(step2);
    list2->setGeometry(10, 20, 100, 24);
    auto* ok2 = new QPushButton(QStringLiteral("OK"), step2);
    ok2->setGeometry(10, 60, 60, 30);
    step2->setEnabled(false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The focused OK turns off inside its frame: the frame's entry.
    ok1->setFocus(Qt::TabFocusReason);
    ok1->setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), text1);
    // A step's OK: the next step opens and the step's frame is closed with
    // the focus in it: the window's first entry on screen.
    ok1->setEnabled(true);
    ok1->setFocus(Qt::TabFocusReason);
    step2->setEnabled(true);
    step1->setEnabled(false);
    EXPECT_EQ(window.focusWidget(), nullptr);  // as Qt leaves it
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), list2);
    // The command placed the focus itself: it stays there.
    step1->setEnabled(true);
    text1->setFocus(Qt::TabFocusReason);
    step1->setEnabled(false);
    ok2->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), ok2);
    // In a window that is not the active one.
    step1->setEnabled(true);
    text1->setFocus(Qt::TabFocusReason);
    QWidget box;
    box.setGeometry(100, 100, 100, 50);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    step1->setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.focusWidget(), list2);
}

TEST(no_min_max_buttons, leaves_title_and_close_and_the_shown_window_its_own_type) {
    for (const Qt::WindowFlags flags : {Qt::WindowFlags(Qt::Dialog), Qt::Window | Qt::WindowMinMaxButtonsHint,
                                        Qt::Dialog | Qt::FramelessWindowHint}) {
        QDialog w(nullptr, flags);
        no_min_max_buttons(&w);
        const Qt::WindowFlags f = w.windowFlags();
        EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(f & Qt::WindowType_Mask, flags & Qt::WindowType_Mask);
        if (flags & Qt::FramelessWindowHint) {
            EXPECT_TRUE(f & Qt::FramelessWindowHint);
        } else {
            EXPECT_TRUE(f & Qt::CustomizeWindowHint);
            EXPECT_TRUE(f & Qt::WindowTitleHint);
            EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
        }
        w.show();
        EXPECT_TRUE(declared_only_as(&w, Qt::WindowType(int(flags & Qt::WindowType_Mask))));
    }
}

}  // namespace

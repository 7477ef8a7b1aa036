// A box of a frame keeps its value, its selection and its caret, and runs no
// check, when a menu opened by a click is closed by Escape (the menu bar then
// holds the keys until a second Escape), on a screen with a window manager
// (metacity on an X display of this program's own, see desktop.h). The other
// events that leave a box as it was are tested without a window manager, in
// kept_focus_test.cpp; there a menu that opens takes the window's focus, as no
// window manager lets it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>

#include "desktop.h"
#include "mainwin/select_rifle_fixture.h"

namespace {

// How long the window manager may take to do what it is asked.
constexpr int wm_wait_ms = 10000;

bool wait_for(const std::function<bool()>& done) {
    for (QElapsedTimer clock; !done();) {
        if (!clock.isValid()) clock.start();
        if (clock.elapsed() > wm_wait_ms) return false;
        QTest::qWait(10);
    }
    return true;
}

struct frame_box {
    const char* command;  // opens the frame
    const char* box;
    const char* close;    // the button that closes the frame
    const char* typed;    // a value the box's check, if any, refuses
};

const frame_box frame_boxes[] = {
    {"mnu_edit_rifle_scope", "text_edit_scope", "btn_edit_scope_height_cancel", "9.5"},
    {"mnu_edit_rifle_sightin", "txt_range2", "btn_range2_cancel", "600"},
    {"mnu_options_elev_set", "text_elevation", "btn_elev_ok", "123"},
    {"mnu_options_set_moa", "text_moa", "btn_moa_ok", "123"},
};

class kept_focus_on_screen : public rifle_window, public ::testing::WithParamInterface<frame_box> {
protected:
    void SetUp() override {
        desktop& dt = desktop::get();
        if (!dt.running()) GTEST_SKIP() << "no X display with metacity for this test: " << dt.why().toStdString();
        rifle_window::SetUp();
        add(rifle("Alpha", 50));
        choose("Alpha");
        m->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m.get()));
        m->activateWindow();
        ASSERT_TRUE(wait_for([this] { return m->isActiveWindow(); }));
    }
    void TearDown() override {
        if (!m) return;
        rifle_window::TearDown();
        m->hide();
    }

    // A key as the window system delivers it: to the open menu, else to the
    // window that has the focus.
    void press(Qt::Key key) {
        QWindow* at = m->windowHandle();
        if (QWidget* popup = QApplication::activePopupWidget()) at = popup->windowHandle();
        QTest::keyClick(at, key);
        QCoreApplication::processEvents();
    }

    // Opens the frame with the value typed and two characters chosen from
    // right to left (the caret after the first); runs `event`; then the box
    // has the focus, the value, the choice and the caret as before, no
    // check has run, and what is typed replaces the two characters.
    void expect_kept(const std::function<void(QLineEdit*)>& event) {
        const frame_box& f = GetParam();
        m->click(QLatin1String(f.command));
        auto* box = m->surface()->findChild<QLineEdit*>(QLatin1String(f.box));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(wait_for([box] { return box->hasFocus(); }));
        // The frame's opening has ended (it places the focus once the command
        // has returned).
        QCoreApplication::processEvents();
        const QString typed = QLatin1String(f.typed);
        box->setText(typed);
        box->setSelection(3, -2);
        event(box);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), typed);
        EXPECT_EQ(box->cursorPosition(), 1);
        EXPECT_EQ(box->selectedText(), typed.mid(1, 2));
        EXPECT_TRUE(d.done());
        QTest::keyClick(box, Qt::Key_7);
        EXPECT_EQ(box->text(), typed.left(1) + "7" + typed.mid(3));
        m->surface()->findChild<QPushButton*>(QLatin1String(f.close))->click();
        QCoreApplication::processEvents();
    }
};

TEST_P(kept_focus_on_screen, AMenuOpenedByAClickAndClosedByEscapeLeavesTheBoxAsItWas) {
    expect_kept([this](QLineEdit*) {
        QMenuBar* bar = m->menuBar();
        QAction* title = bar->actions().front();
        ASSERT_NE(title->menu(), nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
        ASSERT_TRUE(wait_for([] { return QApplication::activePopupWidget() != nullptr; }));
        press(Qt::Key_Escape);
        ASSERT_TRUE(wait_for([] { return QApplication::activePopupWidget() == nullptr; }));
        // The bar holds the keys, its title marked, until Escape again.
        EXPECT_TRUE(bar->hasFocus());
        press(Qt::Key_Escape);
        EXPECT_FALSE(bar->hasFocus());
    });
}

INSTANTIATE_TEST_SUITE_P(Frames, kept_focus_on_screen, ::testing::ValuesIn(frame_boxes),
                         [](const ::testing::TestParamInfo<frame_box>& i) { return std::string(i.param.box); });

}  // namespace

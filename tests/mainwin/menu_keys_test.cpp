// The menu bar from the keyboard: F10 opens the first menu, Alt pressed and
// released alone selects the bar, and the arrows, Enter and Escape walk it;
// a command reached so keeps the rules of the open frames.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <QtTest/QTest>

#include "select_rifle_fixture.h"

namespace {

class menu_keys : public rifle_window {
protected:
    void SetUp() override {
        rifle_window::SetUp();
        add(rifle("Alpha", 50));
        choose("Alpha");
        m->show();
        m->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    }
    // A key as the window system delivers it: to the window that has the
    // focus (an open menu's, when one is open).
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWindow* at = QGuiApplication::focusWindow();
        if (QWidget* popup = QApplication::activePopupWidget()) at = popup->windowHandle();
        QTest::keyClick(at ? at : m->windowHandle(), key, mods);
    }
    QMenu* open_menu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    QMenuBar* bar() { return m->menuBar(); }
};

TEST_F(menu_keys, F10ThenDownThenReturnRunsTheFirstItem) {
    press(Qt::Key_F10);
    ASSERT_NE(open_menu(), nullptr);
    EXPECT_EQ(open_menu(), m->menu("mnuFile"));
    d.expect_input("Enter name you want to give this rifle", "", QStringLiteral("Rifle Name"));
    press(Qt::Key_Down);
    EXPECT_EQ(open_menu()->activeAction(), m->action("mnu_newrifle"));
    press(Qt::Key_Return);
    EXPECT_TRUE(d.done());
    EXPECT_EQ(open_menu(), nullptr);
}

TEST_F(menu_keys, AltSelectsTheBarAndTheArrowsWalkIt) {
    QWidget* focus = QApplication::focusWidget();
    press(Qt::Key_Alt);
    EXPECT_TRUE(bar()->hasFocus());
    EXPECT_EQ(bar()->activeAction(), m->menu("mnuFile")->menuAction());
    press(Qt::Key_Right);
    EXPECT_EQ(bar()->activeAction(), m->menu("mnu_edit")->menuAction());
    press(Qt::Key_Down);
    EXPECT_EQ(open_menu(), m->menu("mnu_edit"));
    press(Qt::Key_Escape);
    EXPECT_EQ(open_menu(), nullptr);
    press(Qt::Key_Escape);
    EXPECT_FALSE(bar()->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), focus);
    // A letter with Alt opens nothing: the menus have no access keys.
    press(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(open_menu(), nullptr);
}

TEST_F(menu_keys, ACommandReachedByKeysKeepsTheRuleOfAnOpenFrame) {
    m->click("mnu_options_set_moa");
    ASSERT_TRUE(s.ui.panel_open);
    press(Qt::Key_F10);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(open_menu()->activeAction(), m->action("mnu_selectrifle"));
    press(Qt::Key_Return);
    EXPECT_FALSE(m->surface()->findChild<QGroupBox*>("frm_select_rifle")->isVisible());
    EXPECT_TRUE(m->surface()->findChild<QGroupBox*>("frm_moa")->isVisible());
}

}  // namespace

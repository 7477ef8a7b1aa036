// The menu bar from the keyboard: F10 opens the first menu, Alt pressed and
// released alone selects the bar and marks the title selected, and the
// arrows, Enter and Escape walk it; a command reached so keeps the rules of
// the open frames, and F1 opens the topic of the item the user sees
// highlighted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest/QTest>

#include "mainwin/help_sound.h"
#include "menu_mark.h"
#include "platform/help_viewer.h"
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

TEST_F(menu_keys, AltMarksTheTitleItSelects) { expect_key_marks_the_bar(bar(), Qt::Key_Alt); }

// A help file with the topics of some menu items, in the working folder.
class menu_help : public menu_keys {
protected:
    void SetUp() override {
        menu_keys::SetUp();
        QFile f(QDir(folder.path()).filePath("brevanta.hlp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"(<html><body>
<!-- topic id="contents" title="Contents" --><h2>Contents</h2><p>All topics.</p>
<!-- topic id="sight_in" context="29" title="Sight In" --><p>The sight-in window.</p>
<!-- topic id="elevation" context="30" title="Elevation" --><p>Shooting up or down hill.</p>
<!-- topic id="sound" context="31" title="Sound" --><p>The sounds.</p>
<!-- topic id="lead" context="3" title="Lead" --><p>A moving target.</p>
</body></html>)");
        f.close();
        QDir::setCurrent(folder.path());
    }
    void TearDown() override {
        QDir::setCurrent(old);
        menu_keys::TearDown();
    }
    QString topic() { return m->group<help_sound>()->help().current_topic_id(); }

    QTemporaryDir folder;
    const QString old = QDir::currentPath();
};

TEST_F(menu_help, F1OnABarTitleTheKeysSelectedOpensItsTopic) {
    press(Qt::Key_Alt);
    for (int i = 0; i < 10 && bar()->activeAction() != m->action("mnu_calc_target"); ++i) press(Qt::Key_Right);
    ASSERT_EQ(bar()->activeAction(), m->action("mnu_calc_target"));
    press(Qt::Key_F1);
    EXPECT_EQ(topic(), "sight_in");
}

// The pointer resting on a submenu's parent opens the submenu with nothing
// in it highlighted: the parent is the item the user sees highlighted.
TEST_F(menu_help, F1OnTheParentOfAnOpenSubmenuOpensItsTopic) {
    for (const auto& [parent, id] : {std::pair{"mnu_options_sound", "sound"}, std::pair{"mnu_options_elev", "elevation"}}) {
        SCOPED_TRACE(parent);
        QMenu* options = m->menu("mnu_options");
        options->popup(m->mapToGlobal(QPoint(100, 40)));
        QAction* item = m->menu(parent)->menuAction();
        options->setActiveAction(item);
        QTRY_COMPARE(QApplication::activePopupWidget(), m->menu(parent));
        ASSERT_EQ(m->menu(parent)->activeAction(), nullptr);
        ASSERT_EQ(options->activeAction(), item);
        press(Qt::Key_F1);
        EXPECT_EQ(topic(), QLatin1String(id));
        EXPECT_EQ(open_menu(), nullptr);
    }
    // A highlighted item of a submenu gives its own topic, as before.
    QMenu* options = m->menu("mnu_options");
    options->popup(m->mapToGlobal(QPoint(100, 40)));
    options->setActiveAction(m->action("mnu_options_lead"));
    press(Qt::Key_F1);
    EXPECT_EQ(topic(), "lead");
}

}  // namespace

#pragma once
// What a window manager does to a window of the program, without one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QtTest/QTest>

// The window minimized and restored, as a window manager does it: the
// window loses the focus (here to a window of its own, which no modal window
// blocks) and Qt tells the window and its controls that they hide, as
// events the program did not cause (spontaneous ones); at the restore the
// window manager gives the window the focus back and shows it again, so the
// window is active when Qt tells its controls that they show.
inline void minimize_and_restore(QWidget* window) {
    {
        QWidget elsewhere;
        elsewhere.setGeometry(window->geometry().translated(40, 40));
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        ASSERT_FALSE(window->isActiveWindow());
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        QCoreApplication::processEvents();
    }
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->isActiveWindow());
}

#pragma once
// What a menu bar shows when the keys select it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QWindow>
#include <QtTest/QTest>

// Presses `key` in the bar's window (Alt alone, or F10): the bar must look
// otherwise than before, the title the keys selected being marked; Escape
// then leaves the bar as it was.
inline void expect_key_marks_the_bar(QMenuBar* bar, Qt::Key key) {
    SCOPED_TRACE(testing::Message() << "key " << std::hex << key);
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar->window()));
    const QImage before = bar->grab().toImage();
    QTest::keyClick(QGuiApplication::focusWindow(), key);
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_NE(bar->grab().toImage(), before);
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup->windowHandle() : QGuiApplication::focusWindow(), Qt::Key_Escape);
    if (QApplication::activePopupWidget()) QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    if (bar->activeAction()) QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->grab().toImage(), before);
}

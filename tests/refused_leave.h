#pragma once
// A text box left by Tab with a value its check refuses: the message box is
// answered, and the box must then hold the focus with the text to be replaced
// selected, so that what is typed next replaces it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>

#include "platform/scripted_dialogs.h"

inline void expect_refused_leave_selects(QLineEdit* box, scripted_dialogs& d, const QString& typed,
                                         const QString& message, int style, const QString& title, int answer,
                                         const QString& selected) {
    SCOPED_TRACE(message.toStdString());
    box->setText(typed);
    d.expect_msg(message, style, title, answer);
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();  // the focus change has ended
    d.done();
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText().toStdString(), selected.toStdString());
    QTest::keyClicks(QApplication::focusWidget(), "3");
    EXPECT_EQ(box->text().toStdString(), "3");
}

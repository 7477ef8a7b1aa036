#pragma once
// Typing and choosing in a window's controls as a user does, and reading
// what a list offers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QtTest/QTest>

// Types `text` into an emptied box and presses Enter.
inline void type_line(QLineEdit* t, const QString& text) {
    t->clear();
    QTest::keyClicks(t, text);
    QTest::keyClick(t, Qt::Key_Return);
}

// Chooses the item `text`, as a click on it would (the activated signal
// included); fails the test when the box does not list it.
inline void choose_item(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
}

// The texts the box lists, in order.
inline QStringList combo_items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

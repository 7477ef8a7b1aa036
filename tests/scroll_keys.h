#pragma once
// The keys of a scroll bar against its arrows: each key moves the bar as a
// click on the arrow (or the page area) on its side does, and Home and End
// go to the bar's two ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest/QTest>

#include "platform/ends_scroll_bar.h"

// Where the part `part` of a scroll bar lies, as its style draws it.
inline QRect scroll_bar_part(const QAbstractSlider* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    opt.subControls = QStyle::SC_All;
    if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

// The position of `bar` after a click on its part `part`, from position `from`.
inline int position_after_click(ends_scroll_bar* bar, int from, QStyle::SubControl part) {
    bar->set_position(from);
    const QRect r = scroll_bar_part(bar, part);
    EXPECT_FALSE(r.isEmpty()) << part;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
    return bar->position();
}

// The position of `bar` after the key `key`, from position `from`.
inline int position_after_key(ends_scroll_bar* bar, int from, Qt::Key key) {
    bar->set_position(from);
    QTest::keyClick(bar, key);
    return bar->position();
}

// Every key of `bar` against its arrows and page areas, from `from` (a
// position at least a large step away from both ends).
inline void expect_keys_move_as_arrows(ends_scroll_bar* bar, int from) {
    SCOPED_TRACE(bar->objectName().toStdString());
    const bool across = bar->orientation() == Qt::Horizontal;
    const struct {
        Qt::Key key;
        QStyle::SubControl part;  // the arrow or page area it moves as
    } rows[] = {
        {across ? Qt::Key_Right : Qt::Key_Down, QStyle::SC_ScrollBarAddLine},
        {across ? Qt::Key_Left : Qt::Key_Up, QStyle::SC_ScrollBarSubLine},
        {Qt::Key_PageDown, QStyle::SC_ScrollBarAddPage},
        {Qt::Key_PageUp, QStyle::SC_ScrollBarSubPage},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "key " << std::hex << row.key);
        const int by_click = position_after_click(bar, from, row.part);
        EXPECT_NE(by_click, from);
        EXPECT_EQ(position_after_key(bar, from, row.key), by_click);
    }
    EXPECT_EQ(position_after_key(bar, from, Qt::Key_Home), bar->top_end());
    EXPECT_EQ(position_after_key(bar, from, Qt::Key_End), bar->bottom_end());
}

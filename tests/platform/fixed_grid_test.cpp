// The grid keeps its heading row and heading column in view while it scrolls.

#include "platform/fixed_grid.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace {

const QColor heading_grey(224, 224, 224);

void pump() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A grid of 12 rows and 20 columns in a window that shows a few of them,
// its row 0 and column 0 grey headings.
struct small_grid {
    fixed_grid g;
    small_grid() {
        g.horizontalHeader()->hide();
        g.verticalHeader()->hide();
        g.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        g.setRowCount(12);
        g.setColumnCount(20);
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 20; ++c) {
                auto* it = new QTableWidgetItem(QStringLiteral("%1,%2").arg(r).arg(c));
                if (r == 0 || c == 0) it->setBackground(heading_grey);
                g.setItem(r, c, it);
            }
        g.setColumnWidth(0, 70);
        for (int c = 1; c < 20; ++c) g.setColumnWidth(c, 45);
        g.resize(260, 160);
        g.show();
        pump();
    }
    // The colour on screen at a point of the scrolling area.
    QColor colour_at(const QImage& shot, QPoint area_point) const {
        return shot.pixelColor(g.viewport()->geometry().topLeft() + area_point);
    }
};

TEST(fixed_grid, headings_stay_in_view_while_the_grid_scrolls_both_ways) {
    small_grid t;
    fixed_grid& g = t.g;
    QScrollBar* across = g.horizontalScrollBar();
    QScrollBar* down = g.verticalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    ASSERT_GT(down->maximum(), 0);
    across->setValue(across->maximum());
    down->setValue(down->maximum());
    pump();
    // The grid itself has scrolled its first row and column away.
    const QPoint inside_corner(5, 5);
    ASSERT_NE(g.indexAt(inside_corner).row(), 0);
    ASSERT_NE(g.indexAt(inside_corner).column(), 0);

    QTableView* column = g.heading_column();
    QTableView* row = g.heading_row();
    QTableView* corner = g.heading_corner();
    for (QTableView* v : {column, row, corner}) {
        ASSERT_TRUE(v->isVisible()) << v->objectName().toStdString();
        EXPECT_EQ(v->pos(), g.viewport()->pos()) << v->objectName().toStdString();
    }
    EXPECT_EQ(column->width(), g.columnWidth(0));
    EXPECT_EQ(column->height(), g.viewport()->height());
    EXPECT_EQ(row->height(), g.rowHeight(0));
    EXPECT_EQ(row->width(), g.viewport()->width());
    EXPECT_EQ(corner->size(), QSize(g.columnWidth(0), g.rowHeight(0)));

    // Along the left edge each row of the grid has its heading beside it;
    // along the top each column has its heading above it.
    const int h0 = g.rowHeight(0), w0 = g.columnWidth(0);
    for (int y = h0 + 3; y < g.viewport()->height() - 3; y += 7) {
        const QModelIndex beside = g.indexAt(QPoint(w0 + 3, y));
        const QModelIndex heading = column->indexAt(QPoint(3, y));
        EXPECT_EQ(heading.column(), 0) << y;
        EXPECT_EQ(heading.row(), beside.row()) << y;
    }
    for (int x = w0 + 3; x < g.viewport()->width() - 3; x += 7) {
        const QModelIndex under = g.indexAt(QPoint(x, h0 + 3));
        const QModelIndex heading = row->indexAt(QPoint(x, 3));
        EXPECT_EQ(heading.row(), 0) << x;
        EXPECT_EQ(heading.column(), under.column()) << x;
    }
    EXPECT_EQ(corner->indexAt(inside_corner), g.model()->index(0, 0));

    // On screen the headings are the grey cells beside and above the white
    // data (points at the top of a cell, clear of texts and rules).
    const QImage shot = g.grab().toImage();
    const int c = g.columnAt(g.viewport()->width() - 10);
    const int r = g.rowAt(h0 + 5) + 1;
    const int x = g.columnViewportPosition(c) + 2, y = g.rowViewportPosition(r) + 2;
    ASSERT_GT(x, w0);
    EXPECT_EQ(t.colour_at(shot, QPoint(x, y)), QColor(Qt::white));
    EXPECT_EQ(t.colour_at(shot, QPoint(w0 - 4, y)), heading_grey);
    EXPECT_EQ(t.colour_at(shot, QPoint(x, 2)), heading_grey);

    // Back at the start the headings are where the grid's own cells are.
    across->setValue(0);
    down->setValue(0);
    pump();
    EXPECT_EQ(column->indexAt(QPoint(3, h0 + 3)), g.indexAt(QPoint(3, h0 + 3)));
    EXPECT_EQ(row->indexAt(QPoint(w0 + 3, 3)), g.indexAt(QPoint(w0 + 3, 3)));
}

TEST(fixed_grid, headings_follow_new_sizes_and_counts) {
    small_grid t;
    fixed_grid& g = t.g;
    g.setColumnWidth(0, 90);
    g.setRowHeight(0, 30);
    g.setRowCount(4);
    pump();
    EXPECT_EQ(g.heading_column()->width(), 90);
    EXPECT_EQ(g.heading_row()->height(), 30);
    EXPECT_EQ(g.heading_column()->columnWidth(0), 90);
    EXPECT_EQ(g.heading_row()->rowHeight(0), 30);
    EXPECT_EQ(g.heading_column()->model()->rowCount(), 4);
    for (int c = 0; c < g.columnCount(); ++c) EXPECT_EQ(g.heading_row()->columnWidth(c), g.columnWidth(c)) << c;
    // No cells: nothing of the headings shows.
    g.setColumnCount(0);
    pump();
    EXPECT_EQ(g.heading_column()->width(), 0);
    EXPECT_EQ(g.heading_corner()->width(), 0);
}

}  // namespace

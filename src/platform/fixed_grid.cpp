/*
 * Keeps row 0 and column 0 in view with three input-free QTableViews that share the grid's model
 * and lie over its viewport. follow() copies the grid's display settings, column widths and row
 * heights onto them, sizes them to the first row, the first column and their meeting cell, and
 * matches their scroll positions to the grid's. Scroll bar and header signals, and
 * updateGeometries(), run it again; the destructor cuts those links first.
 */
#include "platform/fixed_grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

fixed_grid::fixed_grid(QWidget* parent) : QTableWidget(parent) {
    // The heading row under the heading column, the cell where they meet on
    // top: each scrolls only the way its headings run.
    row_ = make_heading_view("heading_row");
    column_ = make_heading_view("heading_column");
    // The corner is made last, so it stacks above the other two, and follow() reads a null corner_
    // as the grid still being built.
    corner_ = make_heading_view("heading_corner");

    // A heading view takes the grid's scroll position, also after its own
    // range has followed a change of sizes.
    auto sideways = [this] { row_->horizontalScrollBar()->setValue(horizontalScrollBar()->value()); };
    auto down = [this] { column_->verticalScrollBar()->setValue(verticalScrollBar()->value()); };
    links_.push_back(connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, sideways));
    // A range change after the grid has scrolled may have clamped the earlier setValue, so the
    // value is set again.
    links_.push_back(connect(row_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, sideways));
    links_.push_back(connect(verticalScrollBar(), &QScrollBar::valueChanged, this, down));
    links_.push_back(connect(column_->verticalScrollBar(), &QScrollBar::rangeChanged, this, down));
    for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
        links_.push_back(connect(h, &QHeaderView::sectionResized, this, &fixed_grid::follow));
        links_.push_back(connect(h, &QHeaderView::sectionCountChanged, this, &fixed_grid::follow));
    }
    follow();
}

fixed_grid::~fixed_grid() {
    for (const QMetaObject::Connection& c : links_) disconnect(c);
}

QTableView* fixed_grid::make_heading_view(const char* name) {
    auto* v = new QTableView(this);
    v->setObjectName(QLatin1String(name));
    v->setModel(model());
    v->setFrameShape(QFrame::NoFrame);
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->horizontalHeader()->setMinimumSectionSize(1);
    v->verticalHeader()->setMinimumSectionSize(1);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setFocusPolicy(Qt::NoFocus);
    v->setAttribute(Qt::WA_TransparentForMouseEvents);
    return v;
}

int fixed_grid::column_fit(int column) const {
    int widest = 0;
    for (int r = 0; r < rowCount(); ++r) {
        const QModelIndex at = model()->index(r, column);
        if (!at.data().toString().isEmpty()) widest = std::max(widest, sizeHintForIndex(at).width());
    }
    // Only cells with text count, so an empty column gives 0, or 1 with grid lines shown; a widest
    // text of 40 with the grid shown gives 41.
    return widest + (showGrid() ? 1 : 0);
}

void fixed_grid::updateGeometries() {
    QTableWidget::updateGeometries();
    follow();
}

void fixed_grid::follow() {
    if (!corner_) return;  // still being built
    const int rows = rowCount(), cols = columnCount();
    for (QTableView* v : {row_, column_, corner_}) {
        v->setWordWrap(wordWrap());
        v->setTextElideMode(textElideMode());
        v->setShowGrid(showGrid());
        v->setGridStyle(gridStyle());
        v->setHorizontalScrollMode(horizontalScrollMode());
        v->setVerticalScrollMode(verticalScrollMode());
        for (int c = 0; c < cols; ++c)
            if (v->columnWidth(c) != columnWidth(c)) v->setColumnWidth(c, columnWidth(c));
        for (int r = 0; r < rows; ++r)
            if (v->rowHeight(r) != rowHeight(r)) v->setRowHeight(r, rowHeight(r));
    }
    const QRect area = viewport()->geometry();
    const bool cells = rows > 0 && cols > 0;
    // A heading strip is never wider or taller than the viewport: a 120 px column 0 in an 80 px
    // viewport gives an 80 px column view; with no rows or no columns both sizes are 0 and the
    // views vanish.
    const int w = cells ? std::min(columnWidth(0), area.width()) : 0;
    const int h = cells ? std::min(rowHeight(0), area.height()) : 0;
    row_->setGeometry(area.x(), area.y(), area.width(), h);
    column_->setGeometry(area.x(), area.y(), w, area.height());
    corner_->setGeometry(area.x(), area.y(), w, h);
    // Scroll positions are set after the geometry, which can change the views' ranges.
    row_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    column_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

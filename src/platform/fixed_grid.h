#pragma once
// A grid control with one fixed heading row (row 0) and one fixed heading
// column (column 0), as the forms' grid has: the headings stay in view while
// the grid scrolls sideways or down. The headings are ordinary cells of the
// grid (item(r, 0), item(0, c)) and keep the look the cells give them; views
// of the same cells lie over the scrolling area and follow its column widths,
// row heights and scrolling. They take no input: clicks and the wheel reach
// the grid under them.

#include <QTableWidget>
#include <vector>

class QTableView;

class fixed_grid : public QTableWidget {
    Q_OBJECT
public:
    explicit fixed_grid(QWidget* parent = nullptr);
    ~fixed_grid() override;

    // The views that keep the heading column, the heading row and the cell
    // where they meet in view.
    QTableView* heading_column() const { return column_; }
    QTableView* heading_row() const { return row_; }
    QTableView* heading_corner() const { return corner_; }

    // Width in pixels that shows every text of the column whole: the widest
    // cell as the grid's style lays it out (its padding and text margins),
    // and the rule at its right.
    int column_fit(int column) const;

protected:
    void updateGeometries() override;

private:
    QTableView* make_heading_view(const char* name);
    // Sizes, places and scrolls the heading views as the grid stands.
    void follow();

    QTableView* row_ = nullptr;
    QTableView* column_ = nullptr;
    QTableView* corner_ = nullptr;
    // The grid's links to the heading views, cut before the base classes
    // take the grid down (their model's reset would still call them).
    std::vector<QMetaObject::Connection> links_;
};

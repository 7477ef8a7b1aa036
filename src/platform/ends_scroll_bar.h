#pragma once
// A scroll bar set up by its two end values, the first at the top (or left)
// end: a bar from 60 at the top to 5 at the bottom runs upward, so that its
// top arrow raises the value. position() is the value between the ends.
//
// The keys move it as its arrow buttons do: Left and Up toward the top (or
// left) end, as the top (left) arrow; Right and Down toward the bottom (or
// right) end; Page Up and Page Down by its large step the same ways; Home
// and End to the two ends. It shows a focus mark while it has the focus.

#include <QScrollBar>

class ends_scroll_bar : public QScrollBar {
    Q_OBJECT
public:
    ends_scroll_bar(Qt::Orientation o, int top_end, int bottom_end, int small_step, int large_step,
                    QWidget* parent = nullptr);
    int position() const;
    // Moves the bar (limited to its ends); position_changed follows a change.
    void set_position(int p);
    // New end values, the first at the top (or left).
    void set_ends(int top_end, int bottom_end);
    int top_end() const { return top_end_; }
    int bottom_end() const { return bottom_end_; }
    int large_step() const { return pageStep(); }

signals:
    void position_changed(int p);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool reversed() const { return top_end_ > bottom_end_; }
    int top_end_;
    int bottom_end_;
};

#pragma once
// Every control that has the focus shows its mark, however the focus came
// to it: the style's mark (which the style may keep for a focus moved by a
// key), and a mark of our own where the style draws none (paint_focus_mark,
// called by such a control's paint event).

class QObject;
class QPainter;
class QWidget;

namespace focus_marks {
// The application-wide filter that lets the style mark every focus.
QObject* make_filter();
// Ends a paint event of `control`: marks it while it has the focus.
void paint(QWidget* control, QPainter& p);
}  // namespace focus_marks

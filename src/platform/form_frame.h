#pragma once
// Frames of a form drawn whole, as the forms runtime drew them, on the fonts
// installed here (wider than the ones the forms were laid out in).
//
// keep_whole(frame) makes a frame
//  - paint its whole rectangle, caption band included, in its background
//    colour (the Window colour of its palette, which a style sheet's
//    background sets), so nothing under it shows through;
//  - as wide as its texts need: never narrower than its least width (its
//    width when keep_whole runs, or what set_least_width gives), and wider
//    when its caption or the whole text of one of its labels would not fit,
//    up to its most width (set_most_width; none at first). A label narrower
//    than its text is widened to it; a label reaching over the frame's right
//    border is narrowed to the frame, never below its text. A frame inside
//    the frame counts with its own width.
//  - at its most width, show a label or caption that does not fit cut short
//    with "..." (the one cut rule, platform/cut_text.h), its whole text being
//    then the tip of the label or of the frame.
// The frame is fitted again whenever one of its labels changes its text or
// font or is shown or hidden, when the frame is shown, when its least or
// most width is set, and when its caption is set through form_frame::setTitle.

#include <QGroupBox>
#include <functional>

class QLabel;

void keep_whole(QGroupBox* frame);
// Fits the frame now (it must be kept whole).
void fit_frame(QGroupBox* frame);
// The width (pixels) below which the frame does not go; fits it.
void set_least_width(QGroupBox* frame, int pixels);
// The width (pixels) above which the frame does not grow for its texts;
// 0 for none. The least width wins over it. Fits the frame.
void set_most_width(QGroupBox* frame, int pixels);
// The width (pixels) at which the frame shows all its texts whole: what it
// takes without a most width.
int whole_width(const QGroupBox* frame);
// The room (pixels) kept between the end of a label's text and the frame's
// right edge: frame_text_room unless set. Fits the frame.
constexpr int frame_text_room = 4;
void set_text_room(QGroupBox* frame, int pixels);
// Runs fn after a fit has changed the frame's width.
void on_width_change(QGroupBox* frame, std::function<void()> fn);

// The text a label of a kept-whole frame shows: its whole text, or the text
// cut short with "..." when the frame has no room for it.
QString shown_text(const QLabel* label);

// A frame whose caption changes while the program runs: a caption set
// through this type fits the frame to it, and a caption wider than the frame
// at its most width is shown cut short with "...". (QGroupBox::setTitle is
// not virtual; this one hides it, so set the caption through a form_frame*.)
class form_frame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;
    void setTitle(const QString& title);
    // The caption as it is drawn.
    QString shown_title() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

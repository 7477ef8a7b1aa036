/*
 * Keeps a drawing on a backing image sized in device pixels and paints the exposed part of that
 * image on each repaint, so the drawing persists. Every drawing call converts twips to logical
 * pixels through tpp_, which is read once at construction. Each call draws on the image and then
 * asks for a repaint. grow only enlarges the image, carrying the old drawing across, and runs on
 * resize and on a change of the screen's ratio.
 */
#include "platform/canvas.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include "platform/screen_ratio.h"
#include "platform/twips.h"
#include <cmath>

canvas::canvas(QWidget* parent) : QWidget(parent), tpp_(twips_per_pixel_y()) {
    setAutoFillBackground(false);
    font_ = QFont("Arial", 9);
    grow(QSize(1, 1));
    // On a screen of another ratio the picture is made anew at that ratio;
    // what was drawn stays, enlarged or reduced, until its owner redraws it.
    on_ratio_change(this, [this] {
        grow(size());
        update();
        emit ratio_changed();
    });
}

// Rounds to the nearest pixel: 548 twips at 15 twips per pixel is 36.53, so 37.
int canvas::px(double twips) const { return static_cast<int>(std::lround(twips / tpp_)); }
double canvas::tw(int pixels) const { return pixels * tpp_; }

void canvas::place(QWidget* w, int left, int top, int width, int height) const {
    // A negative size keeps the widget's current size in that direction; left and top are always
    // converted.
    const int wpx = width < 0 ? w->width() : px(width);
    const int hpx = height < 0 ? w->height() : px(height);
    w->setGeometry(px(left), px(top), wpx, hpx);
}

void canvas::grow(const QSize& s) {
    const QSize have = img_.isNull() ? QSize(0, 0) : logical_size(img_);
    // The image never shrinks: an 800 × 600 picture asked for 400 × 900 becomes 800 × 900, so a
    // drawing beyond a narrowed window survives a later widening.
    const QSize want(std::max(s.width(), have.width()), std::max(s.height(), have.height()));
    const qreal ratio = devicePixelRatioF();
    // When size and ratio are unchanged, the image and its drawing are kept as they are.
    if (want == have && ratio == img_.devicePixelRatio()) return;
    QImage next = ratio_image(want, ratio, QImage::Format_RGB32);
    next.fill(back_);
    if (!img_.isNull()) {
        QPainter p(&next);
        p.drawImage(QPointF(0, 0), img_);
    }
    img_ = std::move(next);
}

void canvas::resizeEvent(QResizeEvent*) { grow(size()); }

void canvas::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect r = e->rect();
    const qreal k = img_.devicePixelRatio();
    // The exposed logical rectangle is scaled by the image's ratio to pick its device pixels: at
    // ratio 2 a 10 × 10 area reads 20 × 20 pixels.
    p.drawImage(QRectF(r), img_, QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k));
}

void canvas::cls() {
    img_.fill(back_);
    update();
}

void canvas::set_back_color(const QColor& c) {
    back_ = c;
    cls();
}

void canvas::line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, fore_); }

void canvas::line(double x1, double y1, double x2, double y2, const QColor& c) {
    QPainter p(&img_);
    // The draw style applies only to one-pixel lines; wider lines are always solid.
    QPen pen(c, width_, width_ > 1 ? Qt::SolidLine : style_);
    p.setPen(pen);
    p.drawLine(QPointF(x1 / tpp_, y1 / tpp_), QPointF(x2 / tpp_, y2 / tpp_));
    update();
}

void canvas::pset(double x, double y, const QColor& c) {
    const int ix = px(x), iy = px(y);
    if (width_ <= 1) {
        // One logical pixel: on a screen of a higher ratio a square of device
        // pixels, placed to the device pixel, so a path drawn point by point
        // runs smooth.
        const double ratio = img_.devicePixelRatio();
        const int side = std::max(1, static_cast<int>(std::lround(ratio)));
        // The square is centred on the point: at ratio 2 the side is 2, and the start moves half a
        // device pixel back before rounding.
        const int dx = static_cast<int>(std::lround(x / tpp_ * ratio - (side - 1) / 2.0));
        const int dy = static_cast<int>(std::lround(y / tpp_ * ratio - (side - 1) / 2.0));
        // Pixels off the image are skipped, so a point near an edge is drawn only in part.
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                if (img_.rect().contains(dx + i, dy + j)) img_.setPixelColor(dx + i, dy + j, c);
    } else {
        QPainter p(&img_);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(ix, iy), width_ / 2.0, width_ / 2.0);
    }
    // The repaint covers the point, its width on every side and a margin, for both the square and
    // the disc.
    update(QRect(ix - width_ - 1, iy - width_ - 1, 2 * width_ + 3, 2 * width_ + 3));
}

void canvas::circle(double x, double y, double radius, const QColor& c, bool filled) {
    QPainter p(&img_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, width_));
    if (filled) p.setBrush(c);
    const double r = radius / tpp_;
    p.drawEllipse(QPointF(x / tpp_, y / tpp_), r, r);
    update();
}

void canvas::print_text(double x, double y, const QString& text) {
    QPainter p(&img_);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(fore_);
    p.setFont(font_);
    const QFontMetricsF fm(font_);
    // drawText places text by its baseline, so adding the ascent puts the text's top at y.
    p.drawText(QPointF(x / tpp_, y / tpp_ + fm.ascent()), text);
    update();
}

double canvas::text_width(const QString& text) const {
    // Widths and heights are returned in twips, the units callers draw in.
    return QFontMetricsF(font_).horizontalAdvance(text) * tpp_;
}

double canvas::text_height(const QString&) const { return QFontMetricsF(font_).height() * tpp_; }

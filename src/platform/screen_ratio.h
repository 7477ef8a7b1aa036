#pragma once
// The device pixel ratio of the screen a window is on (2 on a screen scaled
// to 200 %). What is kept in an image is drawn at that ratio, in logical
// pixels, so that it is as sharp as the window's own text.

#include <QImage>
#include <QSize>
#include <functional>

class QWidget;

// Runs fn whenever the ratio of the screen w's window is on is no longer the
// one w was made or last seen with: the window moved to a screen of another
// ratio, or its screen changed its own.
void on_ratio_change(QWidget* w, std::function<void()> fn);

// An image for drawing `logical` pixels at `ratio`: enough device pixels to
// cover them, its device pixel ratio set, so that a painter on it works in
// logical pixels.
QImage ratio_image(QSize logical, qreal ratio, QImage::Format format);

// The image's size in logical pixels.
QSize logical_size(const QImage& image);

#pragma once

// Positions and sizes of the windows are given in twips (1/1440 inch). The screen
// has 1440 / logical DPI twips per pixel: 15 at 96 DPI.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// A twips <-> pixels scale. `screen()` follows the primary screen's logical DPI;
// `fixed()` serves drawings that must not depend on the display (the sight-in
// target works at 15 twips per pixel).
struct twips_scale {
    double tpp_x = 15.0;  // twips per pixel, horizontal
    double tpp_y = 15.0;  // twips per pixel, vertical

    static twips_scale screen();
    static twips_scale fixed(double twips_per_pixel);
    static twips_scale for_dpi(double dpi_x, double dpi_y);

    // Twips to pixels, rounded to the nearest pixel.
    int x_px(double twips) const;
    int y_px(double twips) const;
    QPoint to_px(QPointF twips) const;
    QSize to_px(QSizeF twips) const;
    QRect to_px(QRectF twips) const;

    // Pixels to twips.
    double x_twips(double px) const { return px * tpp_x; }
    double y_twips(double px) const { return px * tpp_y; }
    QPointF to_twips(QPointF px) const { return {x_twips(px.x()), y_twips(px.y())}; }
    QSizeF to_twips(QSizeF px) const { return {x_twips(px.width()), y_twips(px.height())}; }
};

// Twips per pixel of the primary screen (15 at 96 DPI).
double twips_per_pixel_x();
double twips_per_pixel_y();

// The primary screen's full size in twips (the whole screen, taskbars included).
QSizeF screen_size_twips();

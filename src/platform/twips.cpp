/*
 * Converts between twips and pixels using the primary screen's logical DPI, or 96 DPI when there
 * is no application, no screen or an unusable DPI. A scale keeps twips per pixel for each axis.
 * Conversions to pixels divide by it and round; conversions to twips multiply by it.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

constexpr double twips_per_inch = 1440.0;
constexpr double fallback_dpi = 96.0;

int round_px(double v) { return static_cast<int>(std::lround(v)); }

// A zero, negative, NaN or infinite DPI would give a meaningless division, so 96 is used instead,
// which is 15 twips per pixel.
double usable_dpi(double dpi) { return (std::isfinite(dpi) && dpi > 0) ? dpi : fallback_dpi; }

QScreen* primary() { return qGuiApp ? QGuiApplication::primaryScreen() : nullptr; }

}  // namespace

twips_scale twips_scale::screen() {
    QScreen* s = primary();
    if (!s) return for_dpi(fallback_dpi, fallback_dpi);
    return for_dpi(s->logicalDotsPerInchX(), s->logicalDotsPerInchY());
}

twips_scale twips_scale::fixed(double twips_per_pixel) { return {twips_per_pixel, twips_per_pixel}; }

twips_scale twips_scale::for_dpi(double dpi_x, double dpi_y) {
    return {twips_per_inch / usable_dpi(dpi_x), twips_per_inch / usable_dpi(dpi_y)};
}

int twips_scale::x_px(double twips) const { return round_px(twips / tpp_x); }
int twips_scale::y_px(double twips) const { return round_px(twips / tpp_y); }

QPoint twips_scale::to_px(QPointF twips) const { return {x_px(twips.x()), y_px(twips.y())}; }

QSize twips_scale::to_px(QSizeF twips) const { return {x_px(twips.width()), y_px(twips.height())}; }

QRect twips_scale::to_px(QRectF twips) const { return {to_px(twips.topLeft()), to_px(twips.size())}; }

double twips_per_pixel_x() { return twips_scale::screen().tpp_x; }
double twips_per_pixel_y() { return twips_scale::screen().tpp_y; }

QSizeF screen_size_twips() {
    const twips_scale sc = twips_scale::screen();
    QScreen* s = primary();
    // With no screen, screen() has also fallen back to 96 DPI, so the 1024 x 768 default comes out
    // as 15360 x 11520 twips.
    const QSize px = s ? s->geometry().size() : QSize(1024, 768);
    return sc.to_twips(QSizeF(px));
}

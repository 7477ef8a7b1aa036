#pragma once
// The paper target of the sight-in window, drawn from its geometry: 8 x 10
// target inches on a 354 x 442 pixel picture with a one-inch grid of
// 44-pixel squares, dashed half-inch lines, a one-inch red bull at the
// centre and the inch numbers along the two centre lines.

#include <QImage>

namespace target_picture {

constexpr int width_px = 354;
constexpr int height_px = 442;
constexpr int inch_px = 44;

// The target as an 8-bit picture with the 16-colour palette. At a device
// pixel ratio above 1 the same target is drawn with that many device pixels
// to its pixel, for a screen of that ratio.
QImage draw(qreal ratio = 1);

}  // namespace target_picture

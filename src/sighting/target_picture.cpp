#include "sighting/target_picture.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QVector>

#include "platform/screen_ratio.h"

namespace target_picture {

namespace {

QVector<QRgb> palette16() {
    return {qRgb(0, 0, 0),       qRgb(0, 0, 128),     qRgb(0, 128, 0),   qRgb(0, 128, 128),
            qRgb(128, 0, 0),     qRgb(128, 0, 128),   qRgb(128, 128, 0), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(0, 0, 255),     qRgb(0, 255, 0),   qRgb(0, 255, 255),
            qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0), qRgb(255, 255, 255)};
}

// Grid line positions: every 44 pixels, the last one on the picture's edge.
// The two spare pixels of each side widen one square by a pixel: the last
// column (308 to 353) and the ninth row (352 to 397, then 441).
int grid_x(int i) { return i == 8 ? width_px - 1 : i * inch_px; }
int grid_y(int i) {
    if (i == 10) return height_px - 1;
    return i == 9 ? 9 * inch_px + 1 : i * inch_px;
}

}  // namespace

QImage draw(qreal ratio) {
    QImage rgb = ratio_image(QSize(width_px, height_px), ratio, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        QPainter p(&rgb);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        // At a higher ratio a line one pixel wide covers that pixel's device
        // pixels, as the picture at one device pixel to the pixel shows it.
        if (ratio != 1) p.translate(0.5, 0.5);

        // Half-inch lines, dashed blue, midway between the grid lines.
        QPen dash(QColor(0, 0, 255), 1, Qt::CustomDashLine);
        dash.setDashPattern({3, 3});
        p.setPen(dash);
        for (int i = 0; i < 8; ++i) {
            const int x = (grid_x(i) + grid_x(i + 1)) / 2;
            p.drawLine(x, 0, x, height_px - 1);
        }
        for (int i = 0; i < 10; ++i) {
            const int y = (grid_y(i) + grid_y(i + 1)) / 2;
            p.drawLine(0, y, width_px - 1, y);
        }

        // The one-inch grid.
        p.setPen(QPen(Qt::black, 1));
        for (int i = 0; i <= 8; ++i) p.drawLine(grid_x(i), 0, grid_x(i), height_px - 1);
        for (int i = 0; i <= 10; ++i) p.drawLine(0, grid_y(i), width_px - 1, grid_y(i));

        // The bull: one inch across, centred on the picture's centre.
        const int cx = width_px / 2, cy = height_px / 2;
        p.setPen(QPen(QColor(255, 0, 0), 1));
        p.setBrush(QColor(255, 0, 0));
        p.drawEllipse(QPoint(cx, cy), inch_px / 2, inch_px / 2);

        // Inch numbers beside the crossings of the centre lines.
        QFont f("Arial");
        f.setPixelSize(10);
        f.setBold(true);
        f.setStyleStrategy(QFont::NoAntialias);
        p.setFont(f);
        p.setPen(Qt::black);
        const int mid_x = grid_x(4), mid_y = grid_y(5);
        for (int v = -3; v <= 3; ++v) {
            if (v == 0) continue;
            const int x = grid_x(v + 4);
            p.drawText(QRect(x + 2, mid_y + 2, 30, 12), Qt::AlignLeft | Qt::AlignTop, QString::number(v));
        }
        for (int v = 4; v >= -4; --v) {
            if (v == 0) continue;
            const int y = grid_y(5 - v);
            p.drawText(QRect(mid_x + 2, y + 2, 30, 12), Qt::AlignLeft | Qt::AlignTop, QString::number(v));
        }
    }
    QImage picture = rgb.convertToFormat(QImage::Format_Indexed8, palette16(), Qt::ThresholdDither | Qt::AvoidDither);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

}  // namespace target_picture

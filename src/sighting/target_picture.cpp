#include "sighting/target_picture.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QVector>

namespace target_picture {

namespace {

QVector<QRgb> palette16() {
    return {qRgb(0, 0, 0),       qRgb(0, 0, 128),     qRgb(0, 128, 0),   qRgb(0, 128, 128),
            qRgb(128, 0, 0),     qRgb(128, 0, 128),   qRgb(128, 128, 0), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(0, 0, 255),     qRgb(0, 255, 0),   qRgb(0, 255, 255),
            qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0), qRgb(255, 255, 255)};
}

// Grid line positions: every 44 pixels, the last one on the picture's edge.
int grid_x(int i) { return i == 8 ? width_px - 1 : i * inch_px; }
int grid_y(int i) { return i == 10 ? height_px - 1 : i * inch_px; }

}  // namespace

QImage draw() {
    QImage rgb(width_px, height_px, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        QPainter p(&rgb);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);

        // Half-inch lines, dashed blue, midway between the grid lines.
        QPen dash(QColor(0, 0, 255), 1, Qt::CustomDashLine);
        dash.setDashPattern({3, 3});
        p.setPen(dash);
        for (int i = 0; i < 8; ++i) p.drawLine(i * inch_px + inch_px / 2, 0, i * inch_px + inch_px / 2, height_px - 1);
        for (int i = 0; i < 10; ++i) p.drawLine(0, i * inch_px + inch_px / 2, width_px - 1, i * inch_px + inch_px / 2);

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
        const int mid_x = 4 * inch_px, mid_y = 5 * inch_px;
        for (int v = -3; v <= 3; ++v) {
            if (v == 0) continue;
            const int x = (v + 4) * inch_px;
            p.drawText(QRect(x + 2, mid_y + 2, 30, 12), Qt::AlignLeft | Qt::AlignTop, QString::number(v));
        }
        for (int v = 4; v >= -4; --v) {
            if (v == 0) continue;
            const int y = (5 - v) * inch_px;
            p.drawText(QRect(mid_x + 2, y + 2, 30, 12), Qt::AlignLeft | Qt::AlignTop, QString::number(v));
        }
    }
    return rgb.convertToFormat(QImage::Format_Indexed8, palette16(), Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace target_picture

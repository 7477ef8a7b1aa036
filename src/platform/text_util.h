#pragma once
// Small text helpers the windows and printouts share.

#include <QFont>
#include <QString>
#include <string>

// Text of the shared records (UTF-8) as Qt text.
inline QString q(const std::string& s) { return QString::fromStdString(s); }

// The forms' Arial in a point size, bold or not.
inline QFont arial(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

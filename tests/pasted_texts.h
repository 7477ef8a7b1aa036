#pragma once
// Texts as a user may paste them into a one-line box, and what the program
// keeps of them: one line in the order it shows, cut to 25 UTF-16 units on a
// whole character.

#include <QString>
#include <vector>

struct pasted_text {
    const char* what;
    QString typed;
    QString kept;
    // Longer than a 25-unit field: a box that cuts keeps `kept`, one that
    // refuses says "Limited to 25 characters".
    bool too_long() const { return typed.size() > 25; }
};

inline std::vector<pasted_text> pasted_texts() {
    const QString target = QString::fromUcs4(U"\U0001F3AF");  // two UTF-16 units
    return {
        {"line breaks", "Multi\nLine\r\nName", "Multi Line Name"},
        {"a lone CR and a line separator", QString("Old\rMac") + QChar(0x2028) + "Name", "Old Mac Name"},
        {"tab and bell", "Tab\tand\abell", "Tab and bell"},
        {"a right-to-left override", QString("abc") + QChar(0x202E) + "def", "abcdef"},
        {"two units across the cut", QString(24, 'A') + target + "Z", QString(24, 'A')},
        {"an accent across the cut", QString(24, 'B') + "e" + QChar(0x0301), QString(24, 'B')},
        {"two units before the cut", QString(23, 'C') + target + "Z", QString(23, 'C') + target},
    };
}

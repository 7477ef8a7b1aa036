#pragma once
// Texts as a user may paste them into a one-line box, and what the program
// keeps of them: one line in the order it shows, cut to 25 UTF-16 units on a
// whole character. The same texts written into the file by another program
// are shown as `shown`: on one line in the order they are kept, whole, while
// the stored text stays as it is.

#include <QString>
#include <vector>

struct pasted_text {
    const char* what;
    QString typed;
    QString kept;
    QString shown;
    // Longer than a 25-unit field: a box that cuts keeps `kept`, one that
    // refuses says "Limited to 25 characters".
    bool too_long() const { return typed.size() > 25; }
};

inline std::vector<pasted_text> pasted_texts() {
    const QString target = QString::fromUcs4(U"\U0001F3AF");  // two UTF-16 units
    // Every embedding, override and isolate of bidirectional text; a text
    // written after them would show in another order than it is kept.
    QString marks;
    for (char16_t u : {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069}) marks += QChar(u);
    return {
        {"line breaks", "Multi\nLine\r\nName", "Multi Line Name", "Multi Line Name"},
        {"a lone CR and a line separator", QString("Old\rMac") + QChar(0x2028) + "Name", "Old Mac Name", "Old Mac Name"},
        {"tab and bell", "Tab\tand\abell", "Tab and bell", "Tab and bell"},
        {"a right-to-left override", QString("abc") + QChar(0x202E) + "def", "abcdef", "abcdef"},
        {"a reversing override before the name", QString(QChar(0x202E)) + "Paste 9 Rifle", "Paste 9 Rifle",
         "Paste 9 Rifle"},
        {"every embedding, override and isolate", "R" + marks + "ifle" + marks, "Rifle", "Rifle"},
        {"two units across the cut", QString(24, 'A') + target + "Z", QString(24, 'A'), QString(24, 'A') + target + "Z"},
        {"an accent across the cut", QString(24, 'B') + "e" + QChar(0x0301), QString(24, 'B'),
         QString(24, 'B') + "e" + QChar(0x0301)},
        {"two units before the cut", QString(23, 'C') + target + "Z", QString(23, 'C') + target,
         QString(23, 'C') + target + "Z"},
    };
}

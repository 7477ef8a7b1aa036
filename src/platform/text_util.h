#pragma once
// Small text helpers the windows and printouts share.

#include <QFont>
#include <QString>
#include <string>

// A typed text on one line, as a one-line box keeps it: every line break
// (CR LF, CR, LF, the Unicode line and paragraph separators) and every other
// control character, a tab included, becomes one blank; the bidirectional
// embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069) are left
// out.
QString one_line(const QString& text);

// The most a one-line box holds, in UTF-16 units (a longer text typed or
// pasted into it is cut there).
constexpr qsizetype max_line_length = 32767;

// True for a text that a one-line box can hold as it is: one_line leaves it
// unchanged and it is no longer than max_line_length.
bool one_line_text(const QString& text);

// The beginning of `text` that fits in `units` UTF-16 units, cut where a
// character ends: a character made of several units (a pair of surrogates, a
// letter with its accents) is kept whole or left out whole.
QString left_whole(const QString& text, qsizetype units);

// Text of the shared records (UTF-8) as Qt text.
inline QString q(const std::string& s) { return QString::fromStdString(s); }

// A name read back from the data file or the settings (a rifle, maker,
// type, bullet or chamber) as the windows and printouts show it: through the
// filter a typed name goes through (one_line), so that a name another program
// has written shows on one line and in the order it is kept. The stored text
// itself is left as it is: a command that finds, compares or writes a row
// uses that, never the text shown.
inline QString shown_name(const QString& stored) { return one_line(stored); }
inline QString shown_name(const std::string& stored) { return one_line(q(stored)); }

// The forms' Arial in a point size, bold or not.
inline QFont arial(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

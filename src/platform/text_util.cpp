/*
 * Flattens text onto one line and cuts text where a character ends; one_line_text holds only when
 * one_line changes nothing and the text fits max_line_length, so one pass of the filter settles
 * whether the text needs changing at all.
 */
#include "platform/text_util.h"

#include <QTextBoundaryFinder>

QString one_line(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A CR right before an LF is dropped, so the pair turns into the single blank that the LF
        // gives and not two.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) continue;
        // The embeddings, overrides and isolates of bidirectional text would
        // show the text in another order than it is kept: they are left out.
        const char16_t u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) continue;
        const bool breaks = c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                            c == QChar::ParagraphSeparator;
        out += breaks ? QChar(QLatin1Char(' ')) : c;
    }
    return out;
}

bool one_line_text(const QString& text) { return text.size() <= max_line_length && one_line(text) == text; }

QString left_whole(const QString& text, qsizetype units) {
    if (text.size() <= units) return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(units);
    // A cut inside a surrogate pair or an accent cluster lies off a grapheme boundary, so it backs
    // up: "ab" plus 'e' and a combining accent, cut at 3 units, falls between 'e' and its accent
    // and returns "ab".
    if (!characters.isAtBoundary()) characters.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, characters.position()));
}

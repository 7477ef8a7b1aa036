/*
 * Checks two text helpers through tables of input and expected output. one_line turns each line
 * break or other control character into one blank and drops bidirectional embeddings, overrides
 * and isolates. left_whole keeps at most a given number of UTF-16 units without splitting a
 * character.
 */
#include "platform/text_util.h"

#include <gtest/gtest.h>

namespace {

// "\r\n" counts as one break and gives one blank, while "\n\n" gives two; a trailing "\r" still
// becomes a trailing blank.
TEST(one_line, line_breaks_and_other_control_characters_become_one_blank_each) {
    const struct {
        QString typed, kept;
    } rows[] = {
        {"a\r\nb", "a b"},
        {"a\n\nb", "a  b"},
        {"a\rb\r", "a b "},
        {QString("a") + QChar(0x2028) + "b" + QChar(0x2029), "a b "},
        {QString("a\tb") + QChar(0x0085) + QChar(0x7f) + QChar(0), "a b   "},
        // Embeddings, overrides and isolates of bidirectional text are left
        // out; the marks beside them are kept.
        {QString("abc") + QChar(0x202E) + "def", "abcdef"},
        {QString(QChar(0x202A)) + "a" + QChar(0x202B) + QChar(0x202C) + QChar(0x202D) + "b" + QChar(0x2066) +
             QChar(0x2067) + QChar(0x2068) + QChar(0x2069) + QChar(0x200F),
         QString("ab") + QChar(0x200F)},
        // Joiners and accents are no control characters.
        {QString::fromUcs4(U"\U0001F468\u200D\U0001F469 e\u0301"), QString::fromUcs4(U"\U0001F468\u200D\U0001F469 e\u0301")},
        {"", ""},
    };
    // The typed text is printed with any failure.
    for (const auto& r : rows) EXPECT_EQ(one_line(r.typed), r.kept) << r.typed.toStdString();
}

// The target is two UTF-16 units, so "ab" plus target cut at 3 keeps "ab" and cut at 4 keeps all
// of it. Cutting "abe" plus an accent at 3 would part e from its accent, so e goes too. "a" plus
// the flag is 5 units, so a cut at 4 keeps only "a".
TEST(left_whole, cuts_where_a_character_ends) {
    const QString flag = QString::fromUcs4(U"\U0001F1E9\U0001F1EA");  // two characters' units, one flag
    const QString target = QString::fromUcs4(U"\U0001F3AF");
    const struct {
        QString text;
        qsizetype units;
        QString kept;
    } rows[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 25, "abc"},
        {"ab" + target, 3, "ab"},
        {"ab" + target, 4, "ab" + target},
        {"abe\u0301", 3, "ab"},
        {"a" + flag, 4, "a"},
        {target, 1, ""},
    };
    for (const auto& r : rows) EXPECT_EQ(left_whole(r.text, r.units), r.kept) << r.text.toStdString();
}

}  // namespace

#include "platform/password.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/text_util.h"

namespace {

TEST(password, two_digests_of_one_password_differ_and_hide_the_password) {
    const QString a = password::digest("Secret");
    const QString b = password::digest("Secret");
    EXPECT_NE(a, b);
    for (const QString& d : {a, b}) {
        EXPECT_TRUE(d.startsWith("$argon2id$")) << d.toStdString();
        EXPECT_TRUE(password::is_digest(d));
        EXPECT_FALSE(d.contains("secret", Qt::CaseInsensitive));
        EXPECT_TRUE(password::matches("Secret", d));
    }
}

TEST(password, comparison_ignores_letter_case_only) {
    const QString stored = password::digest("Secret");
    struct {
        const char* typed;
        bool opens;
    } cases[] = {{"Secret", true}, {"sEcReT", true}, {"SECRET", true}, {"Secrets", false},
                 {"Secre", false}, {" Secret", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(password::matches(c.typed, stored), c.opens) << c.typed;

    const QString accented = password::digest(QString::fromUtf8("Ärger"));
    EXPECT_TRUE(password::matches(QString::fromUtf8("äRGER"), accented));
}

TEST(password, no_password_is_the_empty_text_and_opens_only_on_an_empty_answer) {
    EXPECT_EQ(password::digest(""), "");
    EXPECT_TRUE(password::matches("", ""));
    EXPECT_FALSE(password::matches("x", ""));
}

TEST(password, recognises_the_digest_form_only) {
    for (const char* text : {"", "Secret", "$argon2id$", "$argon2id$v=19$m=65536,t=2,p=1$garbage",
                             "$argon2i$v=19$m=65536,t=2,p=1$c29tZXNhbHQ$aGFzaA"})
        EXPECT_FALSE(password::is_digest(text)) << text;
    // A text that is not a digest opens nothing, not even itself.
    EXPECT_FALSE(password::matches("Secret", "Secret"));
}

TEST(password, a_clear_value_from_an_older_store_is_replaced_by_its_digest) {
    const QString stored = password::from_store("Secret");
    EXPECT_TRUE(password::is_digest(stored));
    EXPECT_TRUE(password::matches("sEcReT", stored));
    EXPECT_EQ(password::from_store(stored), stored);
    EXPECT_EQ(password::from_store(""), "");
}

TEST(password, a_digest_dearer_than_the_programs_own_reads_as_no_password_and_is_never_checked) {
    const QString own = password::digest("Secret");
    ASSERT_TRUE(own.contains("$m=65536,t=2,p=1$")) << own.toStdString();
    const QString cheaper = QString(own).replace("$m=65536,t=2,p=1$", "$m=8,t=1,p=1$");
    EXPECT_EQ(password::from_store(cheaper), cheaper);
    // Four GiB and four thousand million passes would never end; each cost
    // above the program's own is refused on its own.
    for (const char* costs : {"$m=4194304,t=4294967295,p=1$", "$m=65537,t=2,p=1$", "$m=65536,t=3,p=1$",
                              "$m=65536,t=2,p=2$"}) {
        const QString dear = QString(own).replace("$m=65536,t=2,p=1$", costs);
        EXPECT_EQ(password::from_store(dear), "") << costs;
        EXPECT_FALSE(password::matches("Secret", dear)) << costs;
    }
    // Costs too large to read, or a digest cut short (in its hash too, where
    // what is left still reads as a shorter hash, or within its first
    // letters): damaged, not a clear password to be digested.
    for (const QString& damaged : {QString(own).replace("$m=65536,", "$m=99999999999999999999,"), own.left(40),
                                   own.chopped(10), own.left(5), own.left(1),
                                   QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$garbage")}) {
        EXPECT_EQ(password::from_store(damaged), "") << damaged.toStdString();
        EXPECT_TRUE(password::damaged_digest(damaged)) << damaged.toStdString();
        EXPECT_FALSE(password::matches("Secret", damaged)) << damaged.toStdString();
    }
    for (const QString& sound : {own, cheaper, QString(), QStringLiteral("Secret"), QStringLiteral("$ecret")})
        EXPECT_FALSE(password::damaged_digest(sound)) << sound.toStdString();
}

// A digest damaged anywhere (in the name it begins with, its costs, its salt
// or hash, or cut short) is reported, never taken for a clear password and
// digested over; any text that could have been typed as a password, "$" and
// digest-like pieces included, is still a clear password of an older store.
TEST(password, a_damaged_digest_is_never_taken_for_a_clear_password) {
    const QString own = password::digest("Secret");
    ASSERT_TRUE(own.contains("$v=19$m=65536,t=2,p=1$")) << own.toStdString();
    const qsizetype salt_at = own.indexOf("$", 30) + 1;
    const qsizetype hash_at = own.lastIndexOf("$") + 1;
    ASSERT_EQ(hash_at - salt_at, 23);
    auto set = [](QString text, qsizetype at, const char* c) { return text.replace(at, 1, QString::fromLatin1(c)); };
    const QString no_name = set(own, 0, "X");

    std::vector<QString> damaged;
    // Each of the first seven characters ("$argon2") changed or lost, as in
    // "Xargon2id$v=19$..." and "$arg0n2id$...".
    for (qsizetype i = 0; i < 7; ++i) {
        damaged.push_back(set(own, i, "X"));
        damaged.push_back(set(own, i, "0"));
        damaged.push_back(QString(own).remove(i, 1));
    }
    damaged.push_back(" " + own);
    damaged.push_back("x" + own);
    damaged.push_back(own + " ");
    // The costs: with the name whole, and with the name damaged too (then
    // its salt and hash tell).
    for (const char* costs : {"$v=1x$m=65536,t=2,p=1$", "$v=19$m=65 536,t=2,p=1$", "$v=19$m=65536;t=2,p=1$",
                              "$v=19$m=65536,t=2,p=$", "$v=19$$m=65536,t=2,p=1$", "$V=19$M=65536,T=2,P=1$"}) {
        damaged.push_back(QString(own).replace("$v=19$m=65536,t=2,p=1$", costs));
        damaged.push_back(QString(no_name).replace("$v=19$m=65536,t=2,p=1$", costs));
    }
    // The salt and the hash: a letter that is not base64, one lost; with the
    // name whole, and with it damaged too (then its costs tell).
    for (const QString& base : {own, no_name}) {
        damaged.push_back(set(base, salt_at + 5, "!"));
        damaged.push_back(QString(base).remove(salt_at + 5, 1));
        damaged.push_back(set(base, hash_at + 20, "-"));
        damaged.push_back(QString(base).remove(hash_at + 20, 1));
    }
    // Cut short anywhere, also within "$argon2"; and cut with the name
    // damaged.
    for (qsizetype n : {1, 2, 3, 4, 5, 6, 7, 9, 12, 20, 29, 31, 40, 54}) damaged.push_back(own.left(n));
    damaged.push_back(own.chopped(1));
    damaged.push_back(no_name.left(30));
    damaged.push_back(no_name.chopped(10));
    // No one could have typed these in a one-line answer box.
    for (const QString& untypable :
         {QStringLiteral("Sec\nret"), QStringLiteral("Secret\t"), QString("Sec") + QChar(0x0001) + "ret",
          QString("Sec") + QChar(0x2028) + "ret", QString("Sec") + QChar(0x202E) + "ret",
          QString(max_line_length + 1, QLatin1Char('a'))})
        damaged.push_back(untypable);

    for (const QString& value : damaged) {
        SCOPED_TRACE(value.left(120).toStdString());
        EXPECT_TRUE(password::damaged_digest(value));
        EXPECT_EQ(password::from_store(value), "");
        EXPECT_FALSE(password::matches("Secret", value));
    }

    // Clear passwords that must still be digested: "$" and pieces of a
    // digest's text in them, blanks, letters of any script, the longest a
    // box holds.
    const QString clear[] = {QStringLiteral("Secret"),
                             QStringLiteral("pa$$word"),
                             QStringLiteral("$ecret"),
                             QStringLiteral("$$"),
                             QStringLiteral("100$"),
                             QStringLiteral("$b"),
                             QStringLiteral("$ar gon"),
                             QStringLiteral("$argon3"),
                             QStringLiteral("$Argon2"),
                             QStringLiteral("argon2id"),
                             QStringLiteral("my$argon2id$pw"),
                             QStringLiteral("$v=19"),
                             QStringLiteral("$v=19$m=65536"),
                             QStringLiteral("$m=65536,t=2,p=1$"),
                             QStringLiteral("$1$salt$hash"),
                             QStringLiteral(" Secret "),
                             QString::fromUtf8("\u00c4rger \u00df $"),
                             QString::fromUtf8("\U0001F511 $ key"),
                             QString(max_line_length, QLatin1Char('a'))};
    for (const QString& value : clear) {
        SCOPED_TRACE(value.left(120).toStdString());
        EXPECT_FALSE(password::damaged_digest(value));
        const QString stored = password::from_store(value);
        EXPECT_TRUE(password::is_digest(stored)) << stored.toStdString();
        EXPECT_TRUE(password::matches(value, stored));
        EXPECT_FALSE(password::matches(value + "x", stored));
    }
}

}  // namespace

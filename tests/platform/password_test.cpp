#include "platform/password.h"

#include <gtest/gtest.h>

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

}  // namespace

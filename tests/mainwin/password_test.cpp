// Options > Password: Enable Edit Save and New Password, with masked answer
// boxes, their attempt limits and the digest kept in place of the password.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <memory>

#include "mainwin/mainform.h"
#include "mainwin/password_cmds.h"
#include "mainwin/prefs.h"
#include "platform/password.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "rifles/store.h"
#include "rifles/temp_db.h"
#include "../pasted_texts.h"

namespace {

// The settings section that load and each test write before the window exists and read back after
// unload, when the window stores what it holds.
const QString app = QStringLiteral("brevanta");
const QString sec = QStringLiteral("startup");
// Every startup key of that section; after a password change the test scans all of them to show
// that no key holds the password as typed, in any letter case.
const char* const keys[] = {"password", "chrono",     "speed",        "start",         "sound",         "check_pass",
                            "last_gun", "last_gun_ID", "last_gun2",   "last_gun2_ID",  "show_tgt_help", "use_alt"};

class edit_password : public ::testing::Test {
protected:
    // A window with protection on and, when given, a password.
    void load(const QString& pw = QString()) {
        // Settings are written before the mainform is built, so Form_Load finds protection on; an
        // empty pw writes no password key, so the window starts with none set.
        settings.write(app, sec, "check_pass", "True");
        if (!pw.isEmpty()) settings.write(app, sec, "password", password::digest(pw));
        // The store opens the temporary database on each call, so each test gets a database of its
        // own.
        m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
        ASSERT_TRUE(m->Form_Load());
    }
    void TearDown() override { d.done(); }

    void answer_enable(const QString& typed) {
        // Each answer is queued before the command runs and is used in the order the command asks.
        d.expect_input("Enter your Password.", typed, "Enable Rifle File Changes", true, "");
    }
    void answer_current(const QString& typed) { d.expect_input("Enter your CURRENT Password.", typed, "Password", true, ""); }
    void answer_new(const QString& first, const QString& again) {
        d.expect_input("Enter NEW Password.", first, "Password", true, "");
        d.expect_input("Enter NEW Password again.", again, "Password", true, "");
    }
    // The answer picks the button pressed on the message: btn_retry asks for the password again,
    // btn_cancel ends the command.
    void wrong_enable_message(int answer) { d.expect_msg("Password incorrect", 37, "Enter Password", answer); }
    void wrong_current_message(int answer) {
        d.expect_msg("Incorrect Password.  Try again?", 53, "Password", answer);
    }
    void enable() { m->click("mnu_options_password_enable"); }
    void new_password() { m->click("mnu_options_password_new"); }
    QCheckBox* check_password() { return m->group<prefs_group>()->check_password; }
    // All three fields that held typed text must be empty once a command ends, whatever its
    // outcome.
    bool typed_texts_cleared() const {
        return s.ui.pass_typed.isEmpty() && s.ui.pass_again.isEmpty() && s.ui.pass_current.isEmpty();
    }

    temp_db db;
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
};

}  // namespace

// Each pasted text becomes the new password; its one-line kept form is then the current password
// asked for before the next change, so each text must be one that can be typed again.
TEST_F(edit_password, PastedPasswordIsTakenOnOneLineSoItCanBeTypedAgain) {
    load();
    QString current;
    for (const pasted_text& c : pasted_texts()) {
        if (c.too_long()) continue;  // a password is not cut
        SCOPED_TRACE(c.what);
        // No current password is asked for while none is set, so the first pass queues only the
        // two new entries.
        if (!current.isEmpty()) answer_current(current);
        answer_new(c.typed, c.typed);
        new_password();
        EXPECT_TRUE(d.done());
        EXPECT_TRUE(password::matches(c.kept, s.settings.edit_password));
        current = c.kept;
    }
    m->unload();
    // After unload the stored digest still matches the last kept text.
    EXPECT_TRUE(password::matches(current, settings.read(app, sec, "password", "")));
}

// The second change answers the current password in lower case and confirms the new one in upper
// case, so letter case is ignored in both checks.
TEST_F(edit_password, NewPasswordIsKeptOnlyAsADigestThatDiffersEachTime) {
    load();
    answer_new("Secret", "Secret");
    new_password();
    const QString first = s.settings.edit_password;
    EXPECT_TRUE(password::is_digest(first));
    EXPECT_TRUE(s.options.edits_unlocked);
    EXPECT_TRUE(typed_texts_cleared());

    answer_current("secret");
    answer_new("Secret", "SECRET");  // the same password in other case
    new_password();
    const QString second = s.settings.edit_password;
    EXPECT_TRUE(password::is_digest(second));
    // The same password yields a different digest, so a digest can only be checked through
    // password::matches, never by comparing text.
    EXPECT_NE(first, second);
    EXPECT_TRUE(password::matches("Secret", second));

    m->unload();
    for (const char* k : keys)
        EXPECT_FALSE(settings.read(app, sec, k, "").contains("secret", Qt::CaseInsensitive)) << k;
    EXPECT_EQ(settings.read(app, sec, "password", ""), second);
    // Every input box the commands showed was masked.
    for (const shown_box& b : d.shown())
        if (b.kind == shown_box::input) {
            EXPECT_TRUE(b.masked) << b.text.toStdString();
        }
}

TEST_F(edit_password, EnableOpensTheLockWithThePasswordInAnyLetterCase) {
    load("Secret");
    EXPECT_FALSE(s.options.edits_unlocked);
    // While the lock is closed the protection check box in preferences is disabled; opening the
    // lock enables it and disables the Enable item.
    EXPECT_FALSE(check_password()->isEnabled());
    EXPECT_TRUE(m->action("mnu_options_password_enable")->isEnabled());
    answer_enable("sEcReT");
    enable();
    EXPECT_TRUE(s.options.edits_unlocked);
    EXPECT_TRUE(check_password()->isEnabled());
    EXPECT_FALSE(m->action("mnu_options_password_enable")->isEnabled());
    EXPECT_TRUE(typed_texts_cleared());
}

TEST_F(edit_password, AWrongPasswordIsRefusedAndCancelEndsTheCommand) {
    load("Secret");
    // A longer text, an empty answer and a prefix all fail; Cancel on the message leaves the lock
    // closed each time.
    for (const char* typed : {"Secrets", "", "Secre"}) {
        answer_enable(typed);
        wrong_enable_message(btn_cancel);
        enable();
        EXPECT_FALSE(s.options.edits_unlocked) << typed;
    }
    EXPECT_TRUE(typed_texts_cleared());
}

TEST_F(edit_password, EnableTakesFourAnswersAtMostAndThenAFreshCount) {
    load("Secret");
    // Three wrong answers each bring the message and Retry; the fourth wrong answer ends the
    // command without one, and pending() of 0 shows that every queued answer was used.
    for (int i = 0; i < 3; ++i) {
        answer_enable("wrong");
        wrong_enable_message(btn_retry);
    }
    answer_enable("wrong");  // the fourth: no message
    enable();
    EXPECT_EQ(d.pending(), 0);
    EXPECT_FALSE(s.options.edits_unlocked);
    // A new Enable starts counting again, so the right answer now opens the lock.
    answer_enable("secret");
    enable();
    EXPECT_TRUE(s.options.edits_unlocked);
}

// With no password set, only an empty answer opens the lock; any other text counts as wrong.
TEST_F(edit_password, NoPasswordOpensOnAnEmptyAnswerOnly) {
    load();
    answer_enable("anything");
    wrong_enable_message(btn_retry);
    answer_enable("");
    enable();
    EXPECT_TRUE(s.options.edits_unlocked);
}

TEST_F(edit_password, NewPasswordWithNoneSetAsksOnlyForTheNewOneTwice) {
    load();
    answer_new("Apple", "apple");
    new_password();
    // Two boxes only: the two new entries, with no current password and no mismatch message, since
    // "Apple" and "apple" agree apart from case.
    EXPECT_EQ(d.shown().size(), 2u);
    EXPECT_TRUE(password::matches("APPLE", s.settings.edit_password));
}

// Five wrong current passwords bring the message with Retry; the sixth brings none and disables
// the whole Password submenu, leaving the old password in place.
TEST_F(edit_password, SixWrongCurrentPasswordsDisableTheSubmenu) {
    load("Secret");
    for (int i = 0; i < 5; ++i) {
        answer_current("wrong");
        wrong_current_message(btn_retry);
    }
    answer_current("wrong");  // the sixth: no message
    new_password();
    EXPECT_EQ(d.pending(), 0);
    EXPECT_FALSE(m->action("mnu_options_password")->isEnabled());
    EXPECT_TRUE(password::matches("Secret", s.settings.edit_password));
    // Both commands are out of reach now.
    new_password();
    enable();
    // Eleven boxes are the six inputs and five messages from before; neither later command shows
    // anything.
    EXPECT_EQ(d.shown().size(), 11u);
}

TEST_F(edit_password, CancelAfterAWrongCurrentPasswordChangesNothing) {
    load("Secret");
    const QString before = s.settings.edit_password;
    answer_current("nope");
    wrong_current_message(btn_cancel);
    new_password();
    EXPECT_EQ(s.settings.edit_password, before);
    EXPECT_FALSE(s.options.edits_unlocked);
}

// Entries that differ bring the message; Retry asks for both entries again, and Cancel leaves the
// password as it was and the lock closed.
TEST_F(edit_password, EntriesThatDifferAskAgainAndCancelKeepsThePassword) {
    load("Secret");
    const QString before = s.settings.edit_password;
    answer_current("Secret");
    answer_new("One", "Two");
    d.expect_msg("Did not match.  Try again?", 37, "Password Verify", btn_retry);
    answer_new("One", "Three");
    d.expect_msg("Did not match.  Try again?", 37, "Password Verify", btn_cancel);
    new_password();
    EXPECT_EQ(s.settings.edit_password, before);
    EXPECT_FALSE(s.options.edits_unlocked);
    EXPECT_TRUE(typed_texts_cleared());
}

TEST_F(edit_password, TwoEmptyEntriesRemoveThePasswordAndLeaveTheLockOpen) {
    load("Secret");
    answer_current("SECRET");
    answer_new("", "");
    new_password();
    EXPECT_TRUE(s.settings.edit_password.isEmpty());
    EXPECT_TRUE(s.options.edits_unlocked);
    m->unload();
    // Reading with a non-empty default shows that the key is stored as an empty value rather than
    // left out.
    EXPECT_EQ(settings.read(app, sec, "password", "<none>"), QString());
}

TEST_F(edit_password, CommandsWaitWhileAPanelIsOpen) {
    load("Secret");
    // With a panel open, neither command shows any box.
    s.ui.panel_open = true;
    enable();
    new_password();
    EXPECT_TRUE(d.shown().empty());
}

TEST_F(edit_password, SameTextIgnoringCase) {
    // Case is ignored beyond ASCII, but a trailing space still makes the texts differ.
    EXPECT_TRUE(password_cmds::same_password("Ωmega", "ωMEGA"));
    EXPECT_TRUE(password_cmds::same_password("", ""));
    EXPECT_FALSE(password_cmds::same_password("one", "one "));
}

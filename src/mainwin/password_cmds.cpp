/*
 * Handles the two password commands of the Options menu: unlocking file edits with the stored
 * password, and setting a new one. Both return at once while a panel is open, or once the Password
 * submenu has been disabled, which the new-password command does itself after too many wrong
 * current passwords. The typed texts live in the shared main_ui while a command runs, and a guard
 * clears them on every way out. The stored setting holds what password::digest made, and each
 * entry is checked against it with password::matches.
 */
#include "mainwin/password_cmds.h"

#include <QAction>
#include <QCheckBox>
#include <stdexcept>

#include "mainwin/prefs.h"
#include "platform/dialogs.h"
#include "platform/password.h"

namespace {

// The typed texts of one command are dropped when it ends, however it ends.
class typed_texts {
public:
    // Holds the main_ui by reference, so it must not outlive the session that owns it.
    explicit typed_texts(main_ui& ui) : ui_(ui) {}
    // Clears all three typed fields on an early return or an exception as well, since locals are
    // destroyed in either case.
    ~typed_texts() {
        ui_.pass_typed.clear();
        ui_.pass_again.clear();
        ui_.pass_current.clear();
    }
    // Not copyable, so each command clears the texts exactly once.
    typed_texts(const typed_texts&) = delete;
    typed_texts& operator=(const typed_texts&) = delete;

private:
    main_ui& ui_;
};

}  // namespace

// Ties the two menu names to the commands; the names match rows of the menu table.
password_cmds::password_cmds(mainform& mf) : m(mf) {
    m.on_command(QStringLiteral("mnu_options_password_enable"), [this] { mnu_options_password_enable(); });
    m.on_command(QStringLiteral("mnu_options_password_new"), [this] { mnu_options_password_new(); });
}

// The Password submenu's enabled state is the lock: when its action is disabled both commands
// refuse, and a missing action counts as not locked.
bool password_cmds::locked_out() const {
    const QAction* submenu = m.action(QStringLiteral("mnu_options_password"));
    return submenu && !submenu->isEnabled();
}

// Compares after NFC normalization and case folding, so "Secret" and "SECRET" match, as do a
// composed and a decomposed é; it is used only to check that the two new entries agree.
bool password_cmds::same_password(const QString& a, const QString& b) {
    auto fold = [](const QString& t) { return t.normalized(QString::NormalizationForm_C).toCaseFolded(); };
    return fold(a) == fold(b);
}

// Asks until the entry matches, the user declines to retry, or enable_tries wrong entries are
// reached; the last wrong entry returns with no box.
void password_cmds::mnu_options_password_enable() {
    session& s = m.s;
    if (s.ui.panel_open || locked_out()) return;
    typed_texts drop(s.ui);
    int wrong = 0;
    for (;;) {
        s.ui.pass_typed = m.dlg.inputbox(QStringLiteral("Enter your Password."),
                                         QStringLiteral("Enable Rifle File Changes"), QString(), std::nullopt, true);
        if (password::matches(s.ui.pass_typed, s.settings.edit_password)) {
            // On success, edits are unlocked and the command disables its own menu item, so it is
            // not offered again this run.
            s.options.edits_unlocked = true;
            if (auto* p = m.group<prefs_group>()) p->check_password->setEnabled(true);
            if (QAction* a = m.action(QStringLiteral("mnu_options_password_enable"))) a->setEnabled(false);
            return;
        }
        if (++wrong == enable_tries) return;
        if (m.dlg.msgbox(QStringLiteral("Password incorrect"), 37, QStringLiteral("Enter Password")) != btn_retry)
            return;
    }
}

void password_cmds::mnu_options_password_new() {
    session& s = m.s;
    if (s.ui.panel_open || locked_out()) return;
    typed_texts drop(s.ui);

    // With no password stored yet, the current-password check is skipped and the user goes
    // straight to choosing one.
    if (!s.settings.edit_password.isEmpty()) {
        int wrong = 0;
        for (;;) {
            s.ui.pass_current = m.dlg.inputbox(QStringLiteral("Enter your CURRENT Password."),
                                               QStringLiteral("Password"), QString(), std::nullopt, true);
            if (password::matches(s.ui.pass_current, s.settings.edit_password)) break;
            if (++wrong == current_tries) {
                // Both password commands stay out of reach for the rest of the run.
                if (QAction* a = m.action(QStringLiteral("mnu_options_password"))) a->setEnabled(false);
                return;
            }
            s.ui.msg_answer = m.dlg.msgbox(QStringLiteral("Incorrect Password.  Try again?"), 53,
                                           QStringLiteral("Password"));
            if (s.ui.msg_answer != btn_retry) return;
        }
    }

    for (;;) {
        s.ui.pass_typed = m.dlg.inputbox(QStringLiteral("Enter NEW Password."), QStringLiteral("Password"), QString(),
                                         std::nullopt, true);
        s.ui.pass_again = m.dlg.inputbox(QStringLiteral("Enter NEW Password again."), QStringLiteral("Password"),
                                         QString(), std::nullopt, true);
        // Only the two new entries are compared with each other; the first one is what gets
        // digested and stored.
        if (same_password(s.ui.pass_typed, s.ui.pass_again)) {
            QString stored;
            try {
                stored = password::digest(s.ui.pass_typed);
            } catch (const std::runtime_error& e) {
                // No digest could be made: the password stays as it was, and
                // the user is told so.
                failure_box(m.dlg, QStringLiteral("The new password could not be stored, so the password was not changed."),
                            e.what());
                return;
            }
            // Edits are unlocked and the setting is changed only after a digest was made, so a
            // failure leaves both as they were.
            s.options.edits_unlocked = true;
            s.settings.edit_password = stored;
            return;
        }
        s.ui.msg_answer = m.dlg.msgbox(QStringLiteral("Did not match.  Try again?"), 37,
                                       QStringLiteral("Password Verify"));
        if (s.ui.msg_answer != btn_retry) return;
    }
}

REGISTER_COMMAND_GROUP(password_cmds, 151);

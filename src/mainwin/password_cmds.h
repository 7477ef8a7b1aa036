#pragma once
// Options > Password: Enable Edit Save opens the edit lock that deletes of
// rifles and cartridges need while protection is on; New Password sets,
// changes or removes the password. The password is kept only as a digest of
// its text folded to one letter case; answer boxes hide what is typed.

#include "mainwin/mainform.h"

class password_cmds : public command_group {
public:
    explicit password_cmds(mainform& m);

    // Options > Password > Enable Edit Save: at most four answers.
    void mnu_options_password_enable();
    // Options > Password > New Password: at most six wrong current passwords.
    void mnu_options_password_new();

    // Wrong answers after which each command gives up.
    static constexpr int enable_tries = 4;
    static constexpr int current_tries = 6;

    // Two typed texts that are the same password (letter case ignored).
    static bool same_password(const QString& a, const QString& b);

private:
    // The Password submenu was disabled after too many wrong passwords.
    bool locked_out() const;

    mainform& m;
};

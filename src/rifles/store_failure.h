#pragma once
// A read or write of the store that fails inside a command ends the command in
// one critical box, through the window's dialogs, so that the user always
// learns that nothing was stored.

#include <QString>
#include <string>
#include <utility>

#include "platform/dialogs.h"
#include "rifles/sqlite_db.h"

class row_changed_error;

// The fixed text of that box.
inline constexpr const char* store_failure_text =
    "The database velko.mdb could not be read or written, so the command was not completed.";

// The box of a damaged cartridge row (style 16, no title of its own), naming
// the cartridge: "The cartridge " + its name + " is corrupt.  You must use
// Delete Cartridge in the Cartridge menu to delete it."
QString damaged_cartridge_text(const std::string& cartridge);

// The box of a change refused because its rifle or cartridge was changed or
// deleted by another copy of the program (style 16, no title of its own):
// "The rifle " + its name + " was changed or deleted by another copy of the
// program, so the command was not completed.  Select a rifle to see what is
// stored.", "The cartridge " + its name + " was changed or deleted by
// another copy of the program, so the command was not completed.", or for a
// reading "The chrono data of this rifle for the cartridge " + its
// cartridge's name + " was changed or deleted ..." as for a cartridge.
QString changed_row_text(const row_changed_error& e);

// The box of a damaged chronograph row of the current rifle (style 16, no
// title of its own), naming its cartridge as the box above does; the rifle is
// used without it.
QString damaged_chrono_text(const std::string& cartridge);

// The box of a database failure: the fixed text and the failure's detail. A
// damaged cartridge row gets the box above; any other damaged row, the
// corrupt-definition box of the rifle; a row another copy of the program
// changed, the changed-row box.
void report_store_failure(dialogs& dlg, const db_error& e);

// Runs one step of reads and writes of the store. A db_error ends it in the
// box above, through the report_store_failure that serves `where` (the
// dialogs, or a window that first puts back what it shows), and false; true
// when the step ran to its end.
template <class Where, class Step>
[[nodiscard]] bool store_step(Where& where, Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const db_error& e) {
        report_store_failure(where, e);
        return false;
    }
}

// As store_step, but a change the store refuses with a `Refusal` (a name
// taken, a cartridge in use) ends in on_refusal, the command's own box for
// it, and false.
template <class Refusal, class Where, class Step, class OnRefusal>
[[nodiscard]] bool store_step_or(Where& where, Step&& step, OnRefusal&& on_refusal) {
    bool refused = false;
    const bool done = store_step(where, [&] {
        try {
            std::forward<Step>(step)();
        } catch (const Refusal& e) {
            refused = true;
            std::forward<OnRefusal>(on_refusal)(e);
        }
    });
    return done && !refused;
}

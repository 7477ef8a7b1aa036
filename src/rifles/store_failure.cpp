#include "rifles/store_failure.h"

#include <QtGlobal>

#include "ballistic/searches.h"
#include "platform/text_util.h"
#include "rifles/store.h"

QString damaged_cartridge_text(const std::string& cartridge) {
    return QStringLiteral("The cartridge ") + shown_name(cartridge) +
           QStringLiteral(" is corrupt.  You must use Delete Cartridge in the Cartridge menu to delete it.");
}

QString changed_row_text(const row_changed_error& e) {
    using kind = row_changed_error::kind;
    const QString row = e.which() == kind::rifle       ? QStringLiteral("The rifle ")
                        : e.which() == kind::cartridge ? QStringLiteral("The cartridge ")
                                                       : QStringLiteral("The chrono data of this rifle for the cartridge ");
    QString text = row + shown_name(e.name()) +
                   QStringLiteral(" was changed or deleted by another copy of the program, so the command was not "
                                  "completed.");
    if (e.which() == kind::rifle) text += QStringLiteral("  Select a rifle to see what is stored.");
    return text;
}

QString damaged_chrono_text(const std::string& cartridge) {
    return QStringLiteral("The chrono data of this rifle for the cartridge ") + shown_name(cartridge) +
           QStringLiteral(" is corrupt.  It is not used; enter new chrono data for this cartridge in Select Active "
                          "of the Cartridge menu to replace it.");
}

void report_store_failure(dialogs& dlg, const db_error& e) {
    // The statement that failed is for a developer: it goes to the log, and
    // the box carries only what the database said.
    if (!e.statement().empty()) qWarning("%s: %s", e.statement().c_str(), e.what());
    // A row holding values the windows would never accept is not a failure of
    // the file: the cartridge, or else the rifle definition, is damaged.
    if (const auto* changed = dynamic_cast<const row_changed_error*>(&e)) {
        dlg.msgbox(changed_row_text(*changed), 16);
        return;
    }
    if (const auto* cartridge = dynamic_cast<const damaged_cartridge_error*>(&e)) {
        dlg.msgbox(damaged_cartridge_text(cartridge->cartridge()), 16);
        return;
    }
    if (dynamic_cast<const bad_row_error*>(&e)) {
        dlg.msgbox(QString::fromLatin1(rifle_corrupt_text), 16);
        return;
    }
    failure_box(dlg, QString::fromLatin1(store_failure_text), e.what());
}

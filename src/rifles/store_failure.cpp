#include "rifles/store_failure.h"

#include <QtGlobal>

#include "ballistic/searches.h"

void report_store_failure(dialogs& dlg, const db_error& e) {
    // The statement that failed is for a developer: it goes to the log, and
    // the box carries only what the database said.
    if (!e.statement().empty()) qWarning("%s: %s", e.statement().c_str(), e.what());
    // A row holding values the windows would never accept is not a failure of
    // the file: the rifle definition itself is damaged.
    if (dynamic_cast<const bad_row_error*>(&e)) {
        dlg.msgbox(QString::fromLatin1(rifle_corrupt_text), 16);
        return;
    }
    failure_box(dlg, QString::fromLatin1(store_failure_text), e.what());
}

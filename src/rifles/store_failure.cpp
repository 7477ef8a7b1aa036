#include "rifles/store_failure.h"

#include "ballistic/searches.h"

void report_store_failure(dialogs& dlg, const db_error& e) {
    // A row holding values the windows would never accept is not a failure of
    // the file: the rifle definition itself is damaged.
    if (dynamic_cast<const bad_row_error*>(&e)) {
        dlg.msgbox(QString::fromLatin1(rifle_corrupt_text), 16);
        return;
    }
    failure_box(dlg, QString::fromLatin1(store_failure_text), e.what());
}

#include "rifles/store_failure.h"

void report_store_failure(dialogs& dlg, const db_error& e) {
    failure_box(dlg,
                QStringLiteral("The database velko.mdb could not be read or written, so the command was not "
                               "completed."),
                e.what());
}

#include "rifles/store_failure.h"

void report_store_failure(dialogs& dlg, const db_error& e) {
    failure_box(dlg, QString::fromLatin1(store_failure_text), e.what());
}

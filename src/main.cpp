// Brevanta: a ballistics calculator for rifle shooters. The program reads its
// database, sounds and help from the current folder.
#include <QApplication>
#include <QDir>

#include "mainwin/mainform.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "rifles/store.h"

namespace {
// Files of the working folder are found without regard to letter case.
std::string local_file(const char* name) {
    const QStringList hits = QDir::current().entryList({QString::fromLatin1(name)}, QDir::Files);
    return (hits.isEmpty() ? QString::fromLatin1(name) : hits.first()).toStdString();
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brevanta");
    session s;
    qt_dialogs dlg;
    qt_settings_store settings;
    mainform w(s, dlg, settings, [] { return store::open(local_file(store::file_name)); });
    if (!w.Form_Load()) {
        w.unload();
        return 1;
    }
    w.show();
    return app.exec();
}

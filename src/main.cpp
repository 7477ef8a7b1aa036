// Brevanta: a ballistics calculator for rifle shooters. The program reads its
// database, sounds and help from the current folder.
#include <QApplication>
#include <QDir>

#include "mainwin/mainform.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"  // find_file_nocase
#include "rifles/store.h"

namespace {
// The application object. A failure that escapes an event handler (a
// database error in a command, above all) is reported in a message box and
// the program goes on, instead of ending there and then.
class brevanta_app : public QApplication {
public:
    using QApplication::QApplication;
    // The program's message and input boxes; they live as long as the
    // application object's own events do.
    qt_dialogs dlg;

    bool notify(QObject* receiver, QEvent* event) override {
        return mainform::deliver_guarded(dlg, [&] { return QApplication::notify(receiver, event); });
    }
};

// Files of the working folder are found without regard to letter case; an
// exact match wins.
std::string local_file(const char* name) {
    const QString found = find_file_nocase(QDir::currentPath(), QString::fromLatin1(name));
    return (found.isEmpty() ? QString::fromLatin1(name) : found).toStdString();
}
}  // namespace

int main(int argc, char** argv) {
    brevanta_app app(argc, argv);
    QApplication::setApplicationName("Brevanta");
    session s;
    qt_settings_store settings;
    mainform w(s, app.dlg, settings, [] { return store::open(local_file(store::file_name)); });
    if (!w.Form_Load()) {
        w.unload();
        return 1;
    }
    // A message box over the main window leaves the rifle's summary readable.
    app.dlg.keep_clear_of(w.summary_box());
    w.show();
    return app.exec();
}

// Brevanta: a ballistics calculator for rifle shooters. The program reads its
// database, sounds and help from the current folder.
#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <cstdio>
#include <functional>

#include "mainwin/mainform.h"
#include "platform/dialogs.h"
#include "platform/display_check.h"
#include "platform/end_signals.h"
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

    // Set while the main window is up: a request to quit (the session
    // manager's, at the end of a session) ends the program as File > Exit
    // does, rather than by closing the windows under a command that is
    // waiting for one of its boxes.
    std::function<void()> on_quit;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Quit && on_quit) {
            on_quit();
            return true;
        }
        return QApplication::event(e);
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
    // With no display to open, one line says so, and nothing is read or written.
    if (const std::string no_display = missing_display(argc, argv); !no_display.empty()) {
        std::fprintf(stderr, "%s\n", no_display.c_str());
        return 1;
    }
    brevanta_app app(argc, argv);
    QApplication::setApplicationName("Brevanta");
    session s;
    qt_settings_store settings;
    mainform w(s, app.dlg, settings, [] { return store::open(local_file(store::file_name)); });
    // SIGTERM and SIGHUP, and a session that ends, end the program as File >
    // Exit does: the settings are written and nothing is asked.
    end_signals ending([&w] { w.end_program(); });
    if (!w.Form_Load()) {
        w.unload();
        return 1;
    }
    app.on_quit = [&w] { w.end_program(); };
    // The session manager may end the program without a word after this.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &w, [&w](QSessionManager& manager) {
        bool told = false;
        w.save_settings([&] { return told = manager.allowsInteraction(); });
        if (told) manager.release();
    });
    // A message box over the main window leaves the rifle's summary readable.
    app.dlg.keep_clear_of(w.summary_box());
    w.show();
    const int code = w.ending() ? 0 : app.exec();
    // The unload step, when the loop ended otherwise than by closing the
    // window (it does nothing a second time).
    w.unload();
    app.on_quit = nullptr;
    return code;
}

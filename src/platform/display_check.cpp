#include "platform/display_check.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace {

// The value of the last "-platform" or "-display" argument (also written with
// two dashes), as Qt reads its arguments; empty when there is none.
QByteArray argument(int argc, char** argv, const char* name) {
    QByteArray value;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!argv[i]) continue;
        QByteArray arg(argv[i]);
        if (arg.startsWith("--")) arg.remove(0, 1);
        if (arg == name) value = argv[++i];
    }
    return value;
}

// Why the X display cannot be opened, or "" when it answers.
std::string x_display_missing(const QByteArray& named) {
    const QByteArray name = named.isEmpty() ? qgetenv("DISPLAY") : named;
    if (name.isEmpty()) return "DISPLAY is not set";
    xcb_connection_t* c = xcb_connect(name.constData(), nullptr);
    const bool failed = xcb_connection_has_error(c) != 0;
    xcb_disconnect(c);
    return failed ? "the display " + name.toStdString() + " does not answer" : std::string();
}

// Why the Wayland display cannot be found, or "" when its socket is there
// (or handed over as WAYLAND_SOCKET).
std::string wayland_display_missing() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return {};
    const QByteArray set = qgetenv("WAYLAND_DISPLAY");
    const QString name = QString::fromLocal8Bit(set.isEmpty() ? QByteArray("wayland-0") : set);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = name.startsWith(QLatin1Char('/')) ? name : runtime + QLatin1Char('/') + name;
    if ((name.startsWith(QLatin1Char('/')) || !runtime.isEmpty()) && QFileInfo::exists(socket)) return {};
    return set.isEmpty() ? "WAYLAND_DISPLAY is not set" : "the Wayland display " + set.toStdString() + " is not there";
}

}  // namespace

std::string missing_display(int argc, char** argv) {
    QByteArray requested = argument(argc, argv, "-platform");
    if (requested.isEmpty()) requested = qgetenv("QT_QPA_PLATFORM");
    // With none asked for, Qt takes the desktop's: Wayland or X11.
    const QList<QByteArray> platforms =
        requested.isEmpty() ? QList<QByteArray>{"wayland", "xcb"} : requested.split(';');
    std::string why;
    for (const QByteArray& entry : platforms) {
        // A platform's name, before the options it may carry ("xcb:nograb").
        const QByteArray name = entry.split(':').first().trimmed().toLower();
        if (name.isEmpty()) continue;
        std::string missing;
        if (name == "xcb")
            missing = x_display_missing(argument(argc, argv, "-display"));
        else if (name.startsWith("wayland"))
            missing = wayland_display_missing();
        else
            return {};
        if (missing.empty()) return {};
        // With none asked for, X11 is the display a user knows to look for.
        if (requested.isEmpty() && name != "xcb") continue;
        why += (why.empty() ? "" : ", ") + missing;
    }
    if (why.empty()) return {};
    return "brevanta: there is no display to open (" + why +
           "). It needs a desktop display; elsewhere use xvfb-run ./run";
}

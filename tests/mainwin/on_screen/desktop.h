#pragma once
// An X display of this test program's own, on which metacity (GNOME's window
// manager) draws the screen through its compositor: a window of the program
// reaches the screen only where the X server tells the compositor that the
// window drew.
//
// Xvfb chooses a free display itself, so programs of tests that run side by
// side never share one. The window manager runs with nothing of a desktop
// session of the machine: no session bus, no settings of the user (metacity
// reads its own defaults, which composite), folders of its own. Both end with
// the test program, also when it dies first (the kernel sends them SIGTERM).
//
// start() runs before the application connects to a display (there is no
// application yet, so the two are started with plain POSIX calls) and points
// the application at this display; when the display or the window manager
// cannot run, the reason is kept for the tests' skip message and the
// application stays offscreen.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

class desktop {
public:
    // The one desktop of this test program.
    static desktop& get() {
        static desktop d;
        return d;
    }

    bool running() const { return started_ && why_.isEmpty(); }
    // Why there is no desktop, for the tests' skip message.
    QString why() const { return started_ ? why_ : QStringLiteral("the desktop was not started"); }

    // Starts Xvfb and metacity (once) and makes the application that is
    // created next connect to them.
    void start() {
        if (started_) return;
        started_ = true;
        why_ = launch();
        if (!why_.isEmpty()) {
            stop();
            return;
        }
        qputenv("DISPLAY", display_.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
    }

    // The program reaches for no session bus of the machine, with a desktop
    // or without one (a server, a CI runner): its own bus address leads
    // nowhere, so libdbus starts no bus of its own (dbus-launch --autolaunch)
    // where there is none, and no accessibility bus is named to it. Call it
    // before the application is created.
    void leave_session_bus() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", no_bus_address().toLocal8Bit());
        for (const char* name : {"AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"}) qunsetenv(name);
        qputenv("NO_AT_BRIDGE", "1");
    }
    // A bus address of this program's own, where no bus ever listens.
    QString no_bus_address() const { return "unix:path=" + QDir(dir_.path()).filePath("no-bus"); }

    ~desktop() { stop(); }
    desktop(const desktop&) = delete;
    desktop& operator=(const desktop&) = delete;

private:
    desktop() : dir_(QDir(QDir::tempPath()).filePath("brevanta-desktop-XXXXXX")) {}

    // Long enough for a machine busy with a whole test run beside this one.
    static constexpr int start_ms = 30000;

    // The environment of this program without its desktop session, with
    // `extra` ("NAME=value") added.
    static std::vector<std::string> environment(const std::vector<std::string>& extra) {
        static const char* const dropped[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "XAUTHORITY=",
                                              "DBUS_SESSION_BUS_ADDRESS=", "SESSION_MANAGER=", "GSETTINGS_BACKEND=",
                                              "HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=",
                                              "XDG_RUNTIME_DIR="};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v(*e);
            bool keep = true;
            for (const char* d : dropped) keep = keep && v.rfind(d, 0) != 0;
            if (keep) env.push_back(v);
        }
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }

    // Runs `program` with its output in `log`; `fd_out`, when given, becomes
    // its file descriptor 3. The process ends when this program ends.
    static pid_t spawn(const QString& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const QString& log, int fd_out = -1) {
        std::vector<std::string> argv_s{program.toStdString()};
        argv_s.insert(argv_s.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (std::string& s : argv_s) argv.push_back(s.data());
        argv.push_back(nullptr);
        std::vector<std::string> env_s = env;
        for (std::string& s : env_s) envp.push_back(s.data());
        envp.push_back(nullptr);
        const std::string log_s = log.toStdString();
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid != 0) return pid;
        // The child: only async-signal-safe calls from here on.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        const int out = open(log_s.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        if (fd_out >= 0) dup2(fd_out, 3);
        for (int fd = 4; fd < 1024; ++fd) close(fd);
        if (out > 3) close(out);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }

    // Whether the process still runs; one that has ended is reaped and
    // forgotten, so that its number is never signalled again.
    static bool alive(pid_t& pid) {
        if (pid <= 0) return false;
        if (waitpid(pid, nullptr, WNOHANG) == 0) return true;
        pid = -1;
        return false;
    }

    QString log_of(const char* name) const {
        QFile f(QDir(dir_.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(2000)) : QString();
    }

    QString launch() {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        const QString wm = QStandardPaths::findExecutable("metacity");
        if (xvfb.isEmpty()) return "no Xvfb on this machine (package xvfb)";
        if (wm.isEmpty()) return "no metacity on this machine (package metacity)";
        if (!dir_.isValid()) return "no temporary folder for the display";
        QDir d(dir_.path());
        for (const char* sub : {"config", "data", "cache", "runtime"}) d.mkpath(sub);
        QFile::setPermissions(d.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // Xvfb writes the number of the display it found free to its file
        // descriptor 3 once it accepts connections.
        int number_pipe[2];
        if (pipe2(number_pipe, O_CLOEXEC) != 0) return "no pipe for Xvfb";
        // A screen of 1280 x 1024 logical pixels at the scale the tests ask for.
        const double scale = std::max(1.0, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        const std::string size = std::to_string(std::lround(1280 * scale)) + "x" +
                                 std::to_string(std::lround(1024 * scale)) + "x24";
        xvfb_ = spawn(xvfb, {"-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp"},
                      environment({}), d.filePath("xvfb.log"), number_pipe[1]);
        close(number_pipe[1]);
        std::string number;
        QElapsedTimer clock;
        clock.start();
        while (number.find('\n') == std::string::npos && clock.elapsed() < start_ms && alive(xvfb_)) {
            pollfd p{number_pipe[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buf[32];
            const ssize_t n = read(number_pipe[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(number_pipe[0]);
        if (number.find('\n') == std::string::npos) return "Xvfb found no display: " + log_of("xvfb.log");
        display_ = ":" + QString::fromStdString(number).trimmed();

        wm_ = spawn(wm, {"--sm-disable"},
                    environment({"DISPLAY=" + display_.toStdString(), "HOME=" + d.path().toStdString(),
                                 "XDG_CONFIG_HOME=" + d.filePath("config").toStdString(),
                                 "XDG_DATA_HOME=" + d.filePath("data").toStdString(),
                                 "XDG_CACHE_HOME=" + d.filePath("cache").toStdString(),
                                 "XDG_RUNTIME_DIR=" + d.filePath("runtime").toStdString(),
                                 // its own defaults, which composite
                                 "GSETTINGS_BACKEND=memory",
                                 // no session bus, and none started for it
                                 "DBUS_SESSION_BUS_ADDRESS=" + no_bus_address().toStdString(),
                                 "NO_AT_BRIDGE=1"}),
                    d.filePath("wm.log"));
        return wait_for_compositor();
    }

    // Waits until metacity manages the screen and its compositor draws it.
    QString wait_for_compositor() {
        std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> c(
            xcb_connect(display_.toLocal8Bit().constData(), nullptr), xcb_disconnect);
        if (xcb_connection_has_error(c.get())) return "cannot connect to the display " + display_;
        const xcb_atom_t wm = atom(c.get(), "WM_S0"), cm = atom(c.get(), "_NET_WM_CM_S0");
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const bool managed = owned(c.get(), wm), composited = owned(c.get(), cm);
            if (managed && composited) return QString();
            if (!alive(wm_)) return "metacity ended: " + log_of("wm.log");
            if (clock.elapsed() > start_ms)
                return managed ? "metacity manages the screen without its compositor: " + log_of("wm.log")
                               : "metacity did not manage the screen: " + log_of("wm.log");
            QThread::msleep(50);
        }
    }

    static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        free(r);
        return a;
    }

    static bool owned(xcb_connection_t* c, xcb_atom_t selection) {
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        const bool yes = r && r->owner != XCB_WINDOW_NONE;
        free(r);
        return yes;
    }

    // Ends the window manager, then the display.
    void stop() {
        for (pid_t* p : {&wm_, &xvfb_}) {
            if (!alive(*p)) continue;
            kill(*p, SIGTERM);
            QElapsedTimer clock;
            clock.start();
            while (alive(*p) && clock.elapsed() < 5000) QThread::msleep(20);
            if (alive(*p)) {
                kill(*p, SIGKILL);
                waitpid(*p, nullptr, 0);
                *p = -1;
            }
        }
    }

    QTemporaryDir dir_;
    pid_t xvfb_ = -1, wm_ = -1;
    QString display_;
    QString why_;
    bool started_ = false;
};

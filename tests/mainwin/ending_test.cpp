// The program itself, ended by SIGTERM or SIGHUP: it ends as File > Exit
// does, with its settings written and nothing asked, whether it waits in its
// event loop or on a box. Started with no display to open, it says so in one
// line and ends at once, having written nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>

namespace {

// Writes a file whole.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits until `ready` holds while the program runs (it starts slowly under
// the sanitizers, so up to a minute); false when it ended or never got there.
bool wait_until(QProcess& p, const std::function<bool()>& ready) {
    for (int i = 0; i < 6000; ++i) {
        if (ready()) return true;
        if (p.state() == QProcess::NotRunning) return false;
        QThread::msleep(10);
    }
    return false;
}

// Every file and folder under `root` with its bytes, by path.
QMap<QString, QByteArray> tree(const QString& root) {
    QMap<QString, QByteArray> found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        found[path] = it.fileInfo().isDir() ? QByteArray("<folder>") : read_file(path);
    }
    return found;
}

}  // namespace

TEST(ending, ASignalToEndWritesTheSettingsAsExitDoes) {
    struct row {
        const char* what;
        int signal;
        // The settings file the program starts with.
        QByteArray settings;
        // Tells from the settings folder that the program waits where the
        // case wants it: in its event loop once the password read in clear
        // has been stored as a digest, or on the box of a damaged settings
        // file once the file has been kept aside.
        std::function<bool(const QDir&)> waiting;
    };
    const auto loop = [](const QDir& d) { return read_file(d.filePath("brevanta.ini")).contains("argon2id"); };
    const auto box = [](const QDir& d) { return QFile::exists(d.filePath("brevanta.ini.damaged")); };
    const QByteArray clear = "[startup]\npassword=Secret\nspeed=40\nstart=False\n";
    const QByteArray damaged = "[startup]\nchrono=far\nspeed=40\nstart=False\n";
    const row rows[] = {
        {"SIGTERM in the event loop", SIGTERM, clear, loop},
        {"SIGHUP in the event loop", SIGHUP, clear, loop},
        {"SIGTERM on a box", SIGTERM, damaged, box},
        {"SIGHUP on a box", SIGHUP, damaged, box},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        QTemporaryDir work, config;
        ASSERT_TRUE(work.isValid() && config.isValid());
        ASSERT_TRUE(QFile::copy(VELKO_DB_PATH, work.filePath("velko.mdb")));
        const QDir folder(config.filePath("brevanta"));
        ASSERT_TRUE(folder.mkpath("."));
        write_file(folder.filePath("brevanta.ini"), r.settings);

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(work.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(BREVANTA_PROGRAM, QStringList());
        ASSERT_TRUE(p.waitForStarted());
        const bool waiting = wait_until(p, [&] { return r.waiting(folder); });
        if (waiting) ::kill(static_cast<pid_t>(p.processId()), r.signal);
        const bool ended = p.waitForFinished(60000);
        if (!ended) p.kill(), p.waitForFinished();
        ASSERT_TRUE(waiting) << p.readAll().toStdString();
        ASSERT_TRUE(ended);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAll().toStdString();
        EXPECT_EQ(p.exitCode(), 0);

        // The twelve settings as the unload step writes them.
        QSettings stored(folder.filePath("brevanta.ini"), QSettings::IniFormat);
        stored.beginGroup("startup");
        EXPECT_EQ(stored.childKeys().size(), 12) << stored.childKeys().join(", ").toStdString();
        EXPECT_EQ(stored.value("speed").toString(), " 40");
        EXPECT_EQ(stored.value("start").toString(), "False");
        EXPECT_EQ(stored.value("use_alt").toString(), "False");
        EXPECT_EQ(stored.value("last_gun_ID").toString(), " 0");
    }
}

TEST(starting, WithNoDisplayToOpenOneLineSaysSoAndNothingIsWritten) {
    // An X display number that nothing serves.
    int unused = 4711;
    while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(unused))) ++unused;
    struct row {
        const char* what;
        QList<std::pair<QString, QString>> env;
        QStringList args;
        bool refused;
    };
    const row rows[] = {
        {"no DISPLAY", {}, {}, true},
        {"X11 asked for", {{"QT_QPA_PLATFORM", "xcb"}}, {}, true},
        {"X11 asked for by argument", {{"QT_QPA_PLATFORM", "offscreen"}}, {"-platform", "xcb"}, true},
        {"a display that does not answer", {{"DISPLAY", QString(":%1").arg(unused)}}, {}, true},
        // Platforms that need no display still start.
        {"offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, false},
        {"offscreen by argument", {}, {"-platform", "offscreen"}, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QDir top(root.path());
        for (const char* sub : {"home", "config/brevanta", "data", "runtime", "work"}) ASSERT_TRUE(top.mkpath(sub));
        QFile::setPermissions(top.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
        ASSERT_TRUE(QFile::copy(VELKO_DB_PATH, top.filePath("work/velko.mdb")));
        // A clear password, which a start digests at once.
        const QString ini = top.filePath("config/brevanta/brevanta.ini");
        write_file(ini, "[startup]\npassword=Secret\nstart=False\n");
        const QMap<QString, QByteArray> before = tree(root.path());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* gone : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(gone);
        env.insert("HOME", top.filePath("home"));
        env.insert("XDG_CONFIG_HOME", top.filePath("config"));
        env.insert("XDG_DATA_HOME", top.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", top.filePath("runtime"));
        for (const auto& [name, value] : r.env) env.insert(name, value);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(top.filePath("work"));
        p.start(BREVANTA_PROGRAM, r.args);
        ASSERT_TRUE(p.waitForStarted());
        if (r.refused) {
            const bool ended = p.waitForFinished(60000);
            if (!ended) p.kill(), p.waitForFinished();
            ASSERT_TRUE(ended);
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 1);
            const QString err = QString::fromUtf8(p.readAllStandardError());
            EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
            EXPECT_TRUE(err.startsWith("brevanta: there is no display to open (")) << err.toStdString();
            EXPECT_TRUE(err.endsWith(" use xvfb-run ./run\n")) << err.toStdString();
            EXPECT_EQ(p.readAllStandardOutput(), "");
            // Not a byte written: the settings, the database, the folders.
            EXPECT_EQ(tree(root.path()), before);
        } else {
            const bool loaded = wait_until(p, [&] { return read_file(ini).contains("argon2id"); });
            if (loaded) ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
            const bool ended = p.waitForFinished(60000);
            if (!ended) p.kill(), p.waitForFinished();
            ASSERT_TRUE(loaded) << p.readAllStandardError().toStdString();
            ASSERT_TRUE(ended);
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 0);
        }
    }
}

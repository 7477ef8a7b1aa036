// The program itself, ended by SIGTERM or SIGHUP: it ends as File > Exit
// does, with its settings written and nothing asked, whether it waits in its
// event loop or on a box.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

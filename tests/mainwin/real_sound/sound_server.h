#pragma once
// A private PulseAudio server for the tests of this program, with one null
// sink whose monitor a recorder reads, so a test hears what the program plays.
//
// The server runs as the user of the test, from a folder of its own (its
// runtime folder, socket, cookie and settings), and is killed when the test
// program ends, also when the program dies first (the kernel sends it SIGKILL
// then). The program connects to it through PULSE_SERVER, set before anything
// in the program opens an audio device.

#include <sys/prctl.h>
#include <csignal>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

// The sink's format: the program's own sounds are 16-bit mono at this rate,
// so they reach the monitor sample for sample.
constexpr int sink_rate = 22050;

inline QProcessEnvironment strip_session(QProcessEnvironment env) {
    // Nothing of a desktop session the tests may run in takes part.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER", "PULSE_SINK",
                          "PULSE_SOURCE", "PULSE_COOKIE", "PULSE_CLIENTCONFIG", "PULSE_RUNTIME_PATH",
                          "PULSE_STATE_PATH", "PULSE_LATENCY_MSEC"})
        env.remove(v);
    return env;
}

// Runs `program` so that it dies with the test program.
inline void start_tied(QProcess& p, const QString& program, const QStringList& args) {
    p.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
}

class sound_server {
public:
    static constexpr const char* sink = "brevanta_test";

    // The one server of this test program, started at the first call.
    static sound_server& get() {
        static sound_server s;
        return s;
    }

    bool running() const { return why_.isEmpty(); }
    // Why there is no server, for the test's skip message.
    QString why() const { return why_; }
    // The environment of the sound tools that talk to the server.
    QProcessEnvironment tool_env() const { return env_; }
    QString folder() const { return dir_.path(); }
    QString log() const {
        QFile f(dir_.filePath("server.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(4000)) : QString();
    }

    // Runs a sound tool to its end; its output, or an empty string on failure.
    QString tool(const QString& name, const QStringList& args, bool* ok = nullptr) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        start_tied(p, QStandardPaths::findExecutable(name), args);
        const bool done = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!done) p.kill(), p.waitForFinished(2000);
        if (ok) *ok = done;
        return done ? QString::fromLocal8Bit(p.readAll()) : QString();
    }

    ~sound_server() {
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }

private:
    sound_server() : dir_(QDir(QDir::tempPath()).filePath("brevanta-sound-XXXXXX")) { start(); }

    void start() {
        const QString daemon = QStandardPaths::findExecutable("pulseaudio");
        for (const char* tool : {"parecord", "pactl"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return void(why_ = QString("no %1 on this machine (package pulseaudio-utils)").arg(tool));
        if (daemon.isEmpty()) return void(why_ = "no pulseaudio on this machine (package pulseaudio)");
        if (!dir_.isValid()) return void(why_ = "no temporary folder for the sound server");

        QDir d(dir_.path());
        d.mkpath("rt");
        QFile::setPermissions(d.filePath("rt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socket = d.filePath("rt/native");
        QFile cookie(d.filePath("cookie"));
        if (!cookie.open(QIODevice::WriteOnly) || cookie.write(QByteArray(256, '\x5a')) != 256)
            return void(why_ = "cannot write the sound server's cookie");
        cookie.close();
        QFile(d.filePath("client.conf")).open(QIODevice::WriteOnly);  // empty: no system client settings

        env_ = strip_session(QProcessEnvironment::systemEnvironment());
        env_.insert("HOME", d.path());
        env_.insert("XDG_RUNTIME_DIR", d.filePath("rt"));
        env_.insert("XDG_CONFIG_HOME", d.filePath("config"));
        env_.insert("XDG_STATE_HOME", d.filePath("state"));
        env_.insert("PULSE_RUNTIME_PATH", d.filePath("rt/pulse"));
        env_.insert("PULSE_STATE_PATH", d.filePath("state/pulse"));
        env_.insert("PULSE_COOKIE", cookie.fileName());
        env_.insert("PULSE_CLIENTCONFIG", d.filePath("client.conf"));

        server_.setProcessEnvironment(env_);
        start_tied(server_, daemon,
                   {"-n", "--daemonize=no", "--use-pid-file=no", "--disable-shm=yes", "--no-cpu-limit=yes",
                    "--exit-idle-time=-1", "--log-target=file:" + d.filePath("server.log"),
                    QString("--load=module-null-sink sink_name=%1 format=s16le rate=%2 channels=1 "
                            "channel_map=mono norewinds=1")
                        .arg(sink)
                        .arg(sink_rate),
                    "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
        if (!server_.waitForStarted(10000)) return void(why_ = "pulseaudio did not start: " + server_.errorString());

        env_.insert("PULSE_SERVER", "unix:" + socket);
        // Ready when a client gets the server's answer.
        QElapsedTimer t;
        t.start();
        bool ok = false;
        while (!ok && t.elapsed() < 30000 && server_.state() == QProcess::Running) {
            if (QFile::exists(socket)) tool("pactl", {"info"}, &ok);
            if (!ok) QThread::msleep(50);
        }
        if (!ok) {
            why_ = "pulseaudio did not answer: " + QString::fromLocal8Bit(server_.readAll()) + log();
            server_.kill();
            server_.waitForFinished(5000);
            return;
        }
        // This program's own audio connects here.
        for (const char* v : {"PULSE_SERVER", "PULSE_COOKIE", "PULSE_CLIENTCONFIG"})
            qputenv(v, env_.value(v).toLocal8Bit());
        qunsetenv("PULSE_SINK");
        qunsetenv("PULSE_LATENCY_MSEC");
    }

    QTemporaryDir dir_;
    QProcessEnvironment env_;
    QProcess server_;
    QString why_;
};

// Records the sink's monitor, 16-bit mono at the sink's rate, into a file:
// silence while nothing plays, and every sound as the sink played it. The
// sink never rewinds what it has played, so the recording is what a person
// at the loudspeaker would have heard.
class monitor_recorder {
public:
    explicit monitor_recorder(const sound_server& server) : server_(server) {
        path_ = QDir(server.folder()).filePath(QString("monitor-%1.raw").arg(++count()));
        p_.setProcessEnvironment(server.tool_env());
        start_tied(p_, QStandardPaths::findExecutable("parecord"),
                   {QString("--device=%1.monitor").arg(sound_server::sink), "--raw", "--format=s16le",
                    QString("--rate=%1").arg(sink_rate), "--channels=1", "--latency-msec=20", path_});
    }
    ~monitor_recorder() { finish(); }

    // True once the recorder is connected to the monitor.
    bool wait_connected() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && p_.state() != QProcess::NotRunning) {
            if (!server_.tool("pactl", {"list", "short", "source-outputs"}).trimmed().isEmpty()) return true;
            QThread::msleep(50);
        }
        return false;
    }

    // What has been recorded so far.
    std::vector<float> samples() const {
        QFile f(path_);
        std::vector<float> out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        const QByteArray b = f.readAll();
        out.resize(size_t(b.size() / 2));
        for (size_t i = 0; i < out.size(); ++i) {
            const auto lo = static_cast<unsigned char>(b[int(2 * i)]);
            const auto hi = static_cast<unsigned char>(b[int(2 * i + 1)]);
            out[i] = float(static_cast<qint16>(quint16(lo | hi << 8)));
        }
        return out;
    }

    // Ends the recording and returns it.
    std::vector<float> finish() {
        if (p_.state() != QProcess::NotRunning) {
            p_.terminate();
            if (!p_.waitForFinished(5000)) {
                p_.kill();
                p_.waitForFinished(5000);
            }
        }
        return samples();
    }

private:
    static int& count() {
        static int n = 0;
        return n;
    }
    const sound_server& server_;
    QString path_;
    QProcess p_;
};

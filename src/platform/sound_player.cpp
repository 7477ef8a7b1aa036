#include "platform/sound_player.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::string flag_text(bool on) { return on ? "True" : "False"; }

// A waiting "play" returns at the latest this long after the sound's own
// length, so a sound server that never reports cannot hold the program.
constexpr int wait_margin_ms = 1500;
// A notified play that the server has not finished this long after its
// length is reported as failed. Nothing waits for it, so the limit is wide:
// a server that starts a stream late must not have the next sound started
// over the end of this one.
constexpr int notify_margin_ms = 5000;
// How far ahead of what is heard the server may hold a sound (its stream's
// buffer and the sink's own latency together; it grants the buffer a little
// less). The buffer carries a sound over a machine that stalls for a moment,
// where the server then plays on from what it holds. The end of a sound is
// still known soon after it has been heard, whatever this figure: the
// silence after the sound is as long as the server holds.
constexpr int latency_ms = 500;
// A sound that has ended is kept this long before its stream is closed: it
// only plays silence by then, and the server is not left without a stream
// between one sound and the next.
constexpr int retire_ms = 1000;

quint32 le32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}
quint16 le16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return quint16(b[0] | b[1] << 8);
}

// A sound's samples followed by silence, read by an audio sink.
class sample_stream : public QIODevice {
public:
    sample_stream(QByteArray samples, char silence, QObject* parent)
        : QIODevice(parent), samples_(std::move(samples)), silence_(silence) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    void add_silence(qint64 bytes) { tail_ += bytes; }
    // Everything has been read.
    bool finished() const { return offset_ >= size(); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return samples_.size() + tail_; }
    // Never at its end, as far as the sink can tell: on an underflow at the
    // end of its source, Qt's PulseAudio sink drains the stream with a
    // callback to itself that may come after the sink is gone. The end is
    // told by finished(), and by reads that return nothing.
    bool atEnd() const override { return false; }
    qint64 bytesAvailable() const override { return size() - offset_; }

protected:
    qint64 readData(char* data, qint64 max) override {
        qint64 done = 0;
        if (offset_ < samples_.size()) {
            done = std::min(max, samples_.size() - offset_);
            std::memcpy(data, samples_.constData() + offset_, size_t(done));
        }
        const qint64 quiet = std::min(max - done, size() - offset_ - done);
        if (quiet > 0) std::memset(data + done, silence_, size_t(quiet));
        offset_ += done + std::max<qint64>(quiet, 0);
        return done + std::max<qint64>(quiet, 0);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray samples_;
    char silence_;
    qint64 tail_ = 0;
    qint64 offset_ = 0;
};

}  // namespace

// Lives on the sound thread: one audio sink per play.
class sound_output : public QObject {
    Q_OBJECT
public:
    void play(unsigned serial, std::shared_ptr<const wav_samples> sound, const QAudioDevice& device);
    // Stops the play `serial` at once when it is still running.
    void stop(unsigned serial);
    // Stops and closes everything, before the thread ends.
    void shut_down();

signals:
    // The play has ended: `heard` when the server has played it to its end,
    // false when it could not be started or its stream failed.
    void ended(unsigned serial, bool heard);

private:
    struct voice {
        unsigned serial;
        QAudioSink* sink;
        sample_stream* stream;
    };
    void state_changed(unsigned serial, QAudio::State state);
    void retire(unsigned serial, bool cut);

    std::vector<voice> voices_;
    bool closing_ = false;
};

void sound_output::play(unsigned serial, std::shared_ptr<const wav_samples> sound, const QAudioDevice& device) {
    if (closing_) return;
    auto* sink = new QAudioSink(device, sound->format, this);
    sink->setBufferSize(sound->format.bytesForDuration(qint64(latency_ms) * 1000));
    const char silence = sound->format.sampleFormat() == QAudioFormat::UInt8 ? char(0x80) : char(0);
    auto* stream = new sample_stream(sound->data, silence, sink);
    voices_.push_back({serial, sink, stream});
    connect(sink, &QAudioSink::stateChanged, this, [this, serial](QAudio::State st) { state_changed(serial, st); });
    sink->start(stream);  // returns once the server's stream is ready
    const auto mine = [&](const voice& v) { return v.serial == serial; };
    if (std::none_of(voices_.begin(), voices_.end(), mine)) return;  // failed, and reported as it did
    if (sink->state() == QAudio::StoppedState) {
        retire(serial, true);
        emit ended(serial, false);
        return;
    }
    // The server takes no more than the latency asked for (at least the
    // buffer it granted) ahead of what has been played: once this much
    // silence after the sound has been taken, the sound has been heard.
    const qint64 frame = std::max(1, sound->format.bytesPerFrame());
    const qint64 ahead = std::max<qint64>(sound->format.bytesForDuration(qint64(latency_ms) * 1000),
                                          sink->bufferSize() + sound->format.bytesForDuration(50'000));
    const qint64 quiet = ahead + sound->format.bytesForDuration(50'000);
    stream->add_silence((quiet + frame - 1) / frame * frame);
}

void sound_output::state_changed(unsigned serial, QAudio::State state) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const voice& v) { return v.serial == serial; });
    if (it == voices_.end()) return;
    if (state == QAudio::IdleState && it->stream->finished()) {
        retire(serial, false);
        emit ended(serial, true);
    } else if (state == QAudio::StoppedState) {
        // The stream failed (the server went away).
        retire(serial, true);
        emit ended(serial, false);
    }
    // An idle sink with data still to come has only run short for a moment:
    // it goes on when fed.
}

void sound_output::retire(unsigned serial, bool cut) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const voice& v) { return v.serial == serial; });
    if (it == voices_.end()) return;
    QAudioSink* sink = it->sink;
    voices_.erase(it);
    sink->disconnect(this);
    if (cut) {
        sink->stop();
        sink->deleteLater();
    } else {
        QTimer::singleShot(retire_ms, sink, &QObject::deleteLater);
    }
}

void sound_output::stop(unsigned serial) { retire(serial, true); }

void sound_output::shut_down() {
    closing_ = true;
    // A sink's destructor runs this thread's events; none of them plays a
    // sound any more.
    std::vector<QPointer<QAudioSink>> sinks;
    for (QAudioSink* s : findChildren<QAudioSink*>(Qt::FindDirectChildrenOnly)) {
        s->disconnect(this);
        s->stop();
        sinks.emplace_back(s);
    }
    voices_.clear();
    for (const auto& s : sinks) delete s.data();  // null when already gone
}

// ---------------------------------------------------------------------------

void recording_sound_control::set_file_name(const QString& name) {
    log.push_back("FileName=" + name.toStdString());
}
void recording_sound_control::set_wait(bool on) { log.push_back("Wait=" + flag_text(on)); }
void recording_sound_control::set_notify(bool on) { log.push_back("Notify=" + flag_text(on)); }
void recording_sound_control::command(const QString& cmd) {
    log.push_back("Command=" + cmd.toStdString());
}
void recording_sound_control::load_files(const QStringList& names) {
    for (const QString& n : names) loaded.push_back(n.toStdString());
}

// ---------------------------------------------------------------------------

QString find_file_nocase(const QString& folder, const QString& name) {
    if (name.isEmpty() || name.contains('/')) return {};
    QDir dir(folder);
    if (QFileInfo exact(dir.filePath(name)); exact.isFile()) return exact.absoluteFilePath();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.absoluteFilePath(e);
    return {};
}

namespace {

// Reads the header of a wave file up to its data chunk. Returns the size of
// the data (as its header gives it) or -1.
qint64 read_wav_header(QFile& f, QAudioFormat& format) {
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return -1;
    bool have_format = false;
    for (;;) {
        const QByteArray ch = f.read(8);
        if (ch.size() < 8) return -1;
        const quint32 size = le32(ch.constData() + 4);
        if (ch.startsWith("fmt ")) {
            const QByteArray fmt = f.read(size);
            if (fmt.size() < 16 || quint32(fmt.size()) < size) return -1;
            const int tag = le16(fmt.constData());
            const int channels = le16(fmt.constData() + 2);
            const quint32 rate = le32(fmt.constData() + 4);
            const quint32 byte_rate = le32(fmt.constData() + 8);
            const int block = le16(fmt.constData() + 12);
            const int bits = le16(fmt.constData() + 14);
            QAudioFormat::SampleFormat sample = QAudioFormat::Unknown;
            if (tag == 1 && bits == 8) sample = QAudioFormat::UInt8;
            if (tag == 1 && bits == 16) sample = QAudioFormat::Int16;
            if (tag == 1 && bits == 32) sample = QAudioFormat::Int32;
            if (tag == 3 && bits == 32) sample = QAudioFormat::Float;
            if (sample == QAudioFormat::Unknown || channels < 1 || channels > 8 || rate < 1000 || rate > 384000 ||
                block != channels * bits / 8 || byte_rate != rate * quint32(block))
                return -1;
            format.setSampleFormat(sample);
            format.setChannelCount(channels);
            format.setSampleRate(int(rate));
            have_format = true;
            if (size & 1) f.read(1);
        } else if (ch.startsWith("data")) {
            return have_format ? qint64(size) : -1;
        } else {
            if (!f.seek(f.pos() + size + (size & 1))) return -1;
        }
    }
}

}  // namespace

int wav_length_ms(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QAudioFormat format;
    const qint64 bytes = read_wav_header(f, format);
    if (bytes < 0) return -1;
    return int(bytes * 1000 / (qint64(format.sampleRate()) * format.bytesPerFrame()));
}

bool read_wav(const QString& path, wav_samples& out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QAudioFormat format;
    const qint64 bytes = read_wav_header(f, format);
    if (bytes < 0) return false;
    QByteArray data = f.read(bytes);
    const int frame = format.bytesPerFrame();
    data.truncate(data.size() / frame * frame);  // a short file plays what it holds
    if (data.isEmpty()) return false;
    out.format = format;
    out.length_ms = int(qint64(data.size()) * 1000 / (qint64(format.sampleRate()) * frame));
    out.data = std::move(data);
    return true;
}

// ---------------------------------------------------------------------------

qt_sound_control::qt_sound_control(QObject* parent) : QObject(parent) {
    setObjectName("MMControl1");
}

qt_sound_control::~qt_sound_control() {
    if (!thread_) return;
    QMetaObject::invokeMethod(output_, &sound_output::shut_down, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete output_;
    delete thread_;
}

void qt_sound_control::set_file_name(const QString& name) { file_name_ = name; }
void qt_sound_control::set_wait(bool on) { wait_ = on; }
void qt_sound_control::set_notify(bool on) { notify_ = on; }

void qt_sound_control::command(const QString& cmd) {
    const QString c = cmd.trimmed().toLower();
    if (c == "open")
        do_open();
    else if (c == "close")
        do_close();
    else if (c == "play")
        do_play();
    // Both switches are good for one command only.
    wait_ = false;
    notify_ = false;
}

void qt_sound_control::load_files(const QStringList& names) {
    for (const QString& n : names) {
        const QString path = find_file_nocase(QDir::currentPath(), n);
        if (!path.isEmpty()) samples_of(path);
    }
}

// The samples of the file at `path`, read again only when the file has
// changed since it was read.
std::shared_ptr<const wav_samples> qt_sound_control::samples_of(const QString& path) {
    const QFileInfo info(path);
    kept_file& k = kept_[path];
    if (k.size == info.size() && k.modified == info.lastModified()) return k.samples;
    k.size = info.size();
    k.modified = info.lastModified();
    auto s = std::make_shared<wav_samples>();
    k.samples = read_wav(path, *s) ? std::move(s) : nullptr;
    return k.samples;
}

void qt_sound_control::post_done(notify_code code) {
    QMetaObject::invokeMethod(this, [this, code] { report_done(code); }, Qt::QueuedConnection);
}

void qt_sound_control::wait_until(const std::function<bool()>& finished, int limit_ms) {
    if (finished()) return;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;  // the end arrives as an event; polling guards a missed wake-up
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished()) loop.quit();
    });
    limit.start(limit_ms);
    poll.start(10);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The running play ends as far as the program is concerned; the sound itself
// is left alone.
void qt_sound_control::end_play(notify_code code) {
    playing_serial_ = 0;
    if (notify_pending_) {
        notify_pending_ = false;
        post_done(code);
    }
}

void qt_sound_control::do_close() {
    if (playing_serial_ != 0) {
        const unsigned serial = playing_serial_;
        QMetaObject::invokeMethod(output_, [o = output_, serial] { o->stop(serial); });
        end_play(notify_code::aborted);
    }
    opened_.reset();
    opened_path_.clear();
}

void qt_sound_control::do_open() {
    do_close();  // a file still open gives way to the new one
    const QString path = find_file_nocase(QDir::currentPath(), file_name_);
    if (path.isEmpty()) return;
    auto samples = samples_of(path);
    if (!samples) return;  // not a wave file we can play
    opened_ = std::move(samples);
    opened_path_ = path;
}

void qt_sound_control::start_output() {
    if (thread_) return;
    thread_ = new QThread;
    thread_->setObjectName("sound");
    output_ = new sound_output;
    output_->moveToThread(thread_);
    connect(output_, &sound_output::ended, this, &qt_sound_control::on_ended);
    thread_->start();
}

void qt_sound_control::do_play() {
    const bool notify = notify_;
    const bool wait = wait_;
    // The device is looked up here, on the program's own thread, where the
    // audio system keeps its connection to the sound server.
    const QAudioDevice device = opened_ ? QMediaDevices::defaultAudioOutput() : QAudioDevice();
    if (playing_serial_ != 0) {
        // A play cut short by a new one.
        const unsigned old = playing_serial_;
        QMetaObject::invokeMethod(output_, [o = output_, old] { o->stop(old); });
        end_play(notify_code::superseded);
    }
    if (!opened_ || device.isNull()) {
        if (notify) post_done(notify_code::failure);
        return;
    }
    start_output();
    const unsigned serial = ++serial_;
    playing_serial_ = serial;
    notify_pending_ = notify;
    QMetaObject::invokeMethod(output_, [o = output_, serial, s = opened_, device] { o->play(serial, s, device); });
    const int length = opened_->length_ms;
    if (notify)
        QTimer::singleShot(length + notify_margin_ms, this, [this, serial] {
            if (playing_serial_ == serial) end_play(notify_code::failure);
        });
    if (!wait) return;
    wait_until([this, serial] { return playing_serial_ != serial; }, length + wait_margin_ms);
    // Waited long enough: the program goes on, and the sound, late as it
    // is, is left to play out rather than cut off by the next "close".
    if (playing_serial_ == serial) end_play(notify_code::failure);
}

void qt_sound_control::on_ended(unsigned serial, bool heard) {
    if (serial != playing_serial_) return;  // closed, cut or given up already
    end_play(heard ? notify_code::successful : notify_code::failure);
}

// ---------------------------------------------------------------------------

sound_player::sound_player() : sound_player(std::make_unique<qt_sound_control>()) {}

sound_player::sound_player(std::unique_ptr<sound_control> control) : control_(std::move(control)) {
    control_->on_done([this](sound_control::notify_code code) { MMControl1_Done(code); });
}

sound_player::~sound_player() { control_->on_done(nullptr); }

void sound_player::load_sounds() { control_->load_files({"rifle.wav", "hole.wav", "glass.wav"}); }

void sound_player::fire() { play_effect("rifle.wav"); }

void sound_player::play_effect(const QString& file) {
    sound_control& mm = *control_;
    mm.command("close");
    mm.set_file_name(file);
    mm.set_wait(false);
    mm.command("open");
    mm.set_notify(false);
    mm.command("play");
}

void sound_player::start_page_shot() {
    sound_control& mm = *control_;
    mm.set_file_name("rifle.wav");
    mm.set_wait(true);
    mm.command("open");
    mm.set_notify(true);
    mm.command("play");
}

void sound_player::attach_start_page(bool* played_hole_sound, std::function<void()> show_hole) {
    played_ = played_hole_sound ? played_hole_sound : &own_played_;
    show_hole_ = std::move(show_hole);
}

void sound_player::MMControl1_Done(sound_control::notify_code) {
    if (*played_) return;
    *played_ = true;
    sound_control& mm = *control_;
    mm.set_notify(false);
    mm.command("close");
    mm.set_file_name("hole.wav");
    mm.command("open");
    mm.set_wait(true);
    mm.command("play");  // the hole sound plays to its end before the picture shows
    if (show_hole_) show_hole_();
}

#include "sound_player.moc"

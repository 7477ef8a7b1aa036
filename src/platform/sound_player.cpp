#include "platform/sound_player.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QPointer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

std::string flag_text(bool on) { return on ? "True" : "False"; }

// Upper bounds for the waiting commands, so a control that never reports
// cannot hold the program.
constexpr int open_limit_ms = 3000;
constexpr int unknown_length_limit_ms = 5000;
constexpr int play_margin_ms = 1000;

quint32 le32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}
quint16 le16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return quint16(b[0] | b[1] << 8);
}

}  // namespace

// ---------------------------------------------------------------------------

void recording_sound_control::set_file_name(const QString& name) {
    log.push_back("FileName=" + name.toStdString());
}
void recording_sound_control::set_wait(bool on) { log.push_back("Wait=" + flag_text(on)); }
void recording_sound_control::set_notify(bool on) { log.push_back("Notify=" + flag_text(on)); }
void recording_sound_control::command(const QString& cmd) {
    log.push_back("Command=" + cmd.toStdString());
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

int wav_length_ms(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray head = f.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return -1;
    quint32 byte_rate = 0;
    for (;;) {
        const QByteArray ch = f.read(8);
        if (ch.size() < 8) return -1;
        const quint32 size = le32(ch.constData() + 4);
        if (ch.startsWith("fmt ")) {
            const QByteArray fmt = f.read(size);
            if (fmt.size() < 16 || quint32(fmt.size()) < size) return -1;
            if (le16(fmt.constData()) != 1) return -1;  // PCM only
            byte_rate = le32(fmt.constData() + 8);
            if (size & 1) f.read(1);
        } else if (ch.startsWith("data")) {
            if (byte_rate == 0) return -1;
            return int(qint64(size) * 1000 / byte_rate);
        } else {
            if (!f.seek(f.pos() + size + (size & 1))) return -1;
        }
    }
}

// ---------------------------------------------------------------------------

qt_sound_control::qt_sound_control(QObject* parent) : QObject(parent) {
    setObjectName("MMControl1");
}

qt_sound_control::~qt_sound_control() {
    if (effect_) {
        effect_->disconnect(this);
        effect_->stop();
    }
}

void qt_sound_control::set_file_name(const QString& name) { file_name_ = name; }
void qt_sound_control::set_wait(bool on) { wait_ = on; }
void qt_sound_control::set_notify(bool on) { notify_ = on; }

bool qt_sound_control::playing() const { return effect_ && effect_->isPlaying(); }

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

void qt_sound_control::post_done(notify_code code) {
    QMetaObject::invokeMethod(this, [this, code] { report_done(code); }, Qt::QueuedConnection);
}

void qt_sound_control::wait_until(const std::function<bool()>& finished, int limit_ms) {
    if (finished()) return;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;  // the effect reports through signals; polling guards a lost one
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished()) loop.quit();
    });
    limit.start(limit_ms);
    poll.start(20);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void qt_sound_control::do_close() {
    if (notify_pending_) {
        notify_pending_ = false;
        post_done(notify_code::aborted);
    }
    if (effect_) {
        effect_->disconnect(this);
        effect_->stop();
        effect_->deleteLater();
        effect_ = nullptr;
    }
    opened_path_.clear();
    length_ms_ = -1;
}

void qt_sound_control::do_open() {
    do_close();  // a file still open gives way to the new one
    const QString path = find_file_nocase(QDir::currentPath(), file_name_);
    if (path.isEmpty()) return;
    length_ms_ = wav_length_ms(path);
    if (length_ms_ < 0) return;  // not a wave file we can play
    opened_path_ = path;
    effect_ = new QSoundEffect(this);
    connect(effect_, &QSoundEffect::playingChanged, this, &qt_sound_control::on_playing_changed);
    connect(effect_, &QSoundEffect::statusChanged, this, &qt_sound_control::on_status_changed);
    effect_->setSource(QUrl::fromLocalFile(path));
    if (wait_) {
        QSoundEffect* e = effect_;
        wait_until([e] { return e->status() != QSoundEffect::Loading && e->status() != QSoundEffect::Null; },
                   open_limit_ms);
    }
}

void qt_sound_control::do_play() {
    const bool notify = notify_;
    const bool wait = wait_;
    if (!effect_ || effect_->status() == QSoundEffect::Error || QMediaDevices::defaultAudioOutput().isNull()) {
        if (notify) post_done(notify_code::failure);
        return;
    }
    if (notify_pending_) {
        // A notified play that is cut short by a new one.
        notify_pending_ = false;
        post_done(notify_code::superseded);
    }
    effect_->play();
    if (!effect_->isPlaying()) {  // the effect refused to start
        if (notify) post_done(notify_code::failure);
        return;
    }
    notify_pending_ = notify;
    QSoundEffect* e = effect_;
    const int limit = (length_ms_ >= 0 ? length_ms_ : unknown_length_limit_ms) + play_margin_ms;
    // An audio back end that never reports the end of a sound must not hold
    // the sound (and its completion event) for ever: stop it once it has
    // had its length and a margin.
    QPointer<QSoundEffect> guarded(e);
    const unsigned serial = ++play_serial_;
    QTimer::singleShot(limit, this, [this, guarded, serial] {
        if (guarded && guarded == effect_ && serial == play_serial_ && guarded->isPlaying()) guarded->stop();
    });
    if (wait)
        wait_until([this, e] { return effect_ != e || !e->isPlaying() || e->status() == QSoundEffect::Error; },
                   limit);
}

void qt_sound_control::on_playing_changed() {
    if (!effect_ || effect_->isPlaying()) return;
    if (notify_pending_) {
        notify_pending_ = false;
        post_done(notify_code::successful);
    }
}

void qt_sound_control::on_status_changed() {
    if (!effect_ || effect_->status() != QSoundEffect::Error) return;
    if (notify_pending_) {
        notify_pending_ = false;
        post_done(notify_code::failure);
    }
}

// ---------------------------------------------------------------------------

sound_player::sound_player() : sound_player(std::make_unique<qt_sound_control>()) {}

sound_player::sound_player(std::unique_ptr<sound_control> control) : control_(std::move(control)) {
    control_->on_done([this](sound_control::notify_code code) { MMControl1_Done(code); });
}

sound_player::~sound_player() { control_->on_done(nullptr); }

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

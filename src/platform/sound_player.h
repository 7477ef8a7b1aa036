#pragma once

// Sounds. The program plays three short wave files from its working folder
// ("rifle.wav", "hole.wav", "glass.wav") through one multimedia control that
// lives on the hidden sound window `mmform`.
//
// The control is an interface with two implementations:
//   - qt_sound_control plays the samples through Qt Multimedia's QAudioSink;
//   - recording_sound_control only writes down what it is told, so tests can
//     compare the exact command sequences and raise the completion event.
//
// A control takes a file name, the commands "open", "close" and "play", and
// two switches that apply to the next command only and then fall back to off:
//   Wait   - the command returns only when it has finished ("open": the file is
//            loaded; "play": the sound has ended);
//   Notify - the command reports its end through the completion event.
// A file that is missing, cannot be read, or a machine without an audio device
// makes the commands do nothing, silently.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QAudioFormat>
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class QThread;
class sound_output;

class sound_control {
public:
    // How a play started with Notify on ended (the codes of the original
    // multimedia control's notification).
    enum class notify_code { successful = 1, superseded = 2, aborted = 4, failure = 8 };

    virtual ~sound_control() = default;

    // FileName: a bare name, looked up in the current folder without regard
    // to letter case when "open" runs.
    virtual void set_file_name(const QString& name) = 0;
    virtual void set_wait(bool on) = 0;
    virtual void set_notify(bool on) = 0;
    // "open", "close" or "play"; any other text is ignored.
    virtual void command(const QString& cmd) = 0;

    // Reads the named files of the current folder ahead, so that opening
    // them later finds them ready. Sends no command.
    virtual void load_files(const QStringList& names) { (void)names; }

    // The completion event (Done). It is posted to the event loop, never
    // raised directly by command().
    void on_done(std::function<void(notify_code)> handler) { done_ = std::move(handler); }

protected:
    void report_done(notify_code code) {
        if (done_) done_(code);
    }

private:
    std::function<void(notify_code)> done_;
};

// Writes every property change and command as one line:
//   "FileName=rifle.wav", "Wait=True", "Notify=False", "Command=open".
class recording_sound_control : public sound_control {
public:
    void set_file_name(const QString& name) override;
    void set_wait(bool on) override;
    void set_notify(bool on) override;
    void command(const QString& cmd) override;
    void load_files(const QStringList& names) override;

    // Raises the completion event as a real control would at the end of a
    // notified play.
    void finish(notify_code code = notify_code::successful) { report_done(code); }

    std::vector<std::string> log;
    std::vector<std::string> loaded;  // the files read ahead, apart from the commands
};

// The samples of a PCM wave file, read once and kept.
struct wav_samples {
    QAudioFormat format;
    QByteArray data;  // whole frames only
    int length_ms = 0;
};

// Reads a PCM wave file (8, 16 or 32 bits, or 32-bit float). False when the
// file cannot be read or is no wave file Qt can play.
bool read_wav(const QString& path, wav_samples& out);

// Plays through QAudioSink, on a thread of its own so that a busy window
// never starves a sound. Each play writes the samples followed by a stretch
// of silence to a fresh audio stream; the sound server takes no more than its
// buffer ahead of what it has played, so when the stream has taken the last
// byte of that silence (the sink falls idle at the end of its data), the
// sound itself has been played out. That moment ends the play: it raises the
// completion event and lets a waiting "play" return. A sound is stopped only
// by "close" (or a new "play") while it is still being played; one whose end
// has been reported, or that a waiting "play" has given up waiting for,
// finishes on its own.
class qt_sound_control : public QObject, public sound_control {
    Q_OBJECT
public:
    explicit qt_sound_control(QObject* parent = nullptr);
    ~qt_sound_control() override;

    void set_file_name(const QString& name) override;
    void set_wait(bool on) override;
    void set_notify(bool on) override;
    void command(const QString& cmd) override;
    void load_files(const QStringList& names) override;

    // True while a sound is playing (for tests and diagnostics).
    bool playing() const { return playing_serial_ != 0; }
    // The file found by the last "open", empty when none was.
    QString opened_path() const { return opened_path_; }

private:
    struct kept_file {
        qint64 size = -1;
        QDateTime modified;
        std::shared_ptr<const wav_samples> samples;  // null: not playable
    };

    void do_open();
    void do_close();
    void do_play();
    std::shared_ptr<const wav_samples> samples_of(const QString& path);
    void start_output();
    void on_ended(unsigned serial, bool heard);
    void end_play(notify_code code);
    void post_done(notify_code code);
    // Runs the event loop without user input until `finished` holds or
    // `limit_ms` has passed.
    void wait_until(const std::function<bool()>& finished, int limit_ms);

    QString file_name_;
    QString opened_path_;
    std::shared_ptr<const wav_samples> opened_;
    std::map<QString, kept_file> kept_;  // by full path
    bool wait_ = false;
    bool notify_ = false;
    bool notify_pending_ = false;  // the running play was started with Notify on
    unsigned serial_ = 0;          // counts plays
    unsigned playing_serial_ = 0;  // the play still running, 0 when none is
    QThread* thread_ = nullptr;    // created by the first play
    sound_output* output_ = nullptr;
};

// Finds `name` in `folder` without regard to letter case; an exact match wins.
// Returns the full path, or an empty string when there is none.
QString find_file_nocase(const QString& folder, const QString& name);

// Length in milliseconds of a PCM wave file, or -1 when it is not one.
int wav_length_ms(const QString& path);

// The hidden sound window `mmform`: holds the control `MMControl1` and the sound
// sequences of the main window, the graphic and the start page.
class sound_player {
public:
    // With a Qt control.
    sound_player();
    // With a control of the caller's choice (a recording one in tests).
    explicit sound_player(std::unique_ptr<sound_control> control);
    ~sound_player();
    sound_player(const sound_player&) = delete;
    sound_player& operator=(const sound_player&) = delete;

    sound_control& MMControl1() { return *control_; }

    // The load step: the three sounds are read from the current folder and
    // kept, ready to play.
    void load_sounds();

    // The shot: "rifle.wav" by the effect sequence below.
    void fire();
    // The effect sequence for any file (the graphic plays "glass.wav" by it):
    // close; FileName; Wait off, open; Notify off, play.
    void play_effect(const QString& file);
    // The start page's shot: FileName "rifle.wav"; Wait on, open; Notify on,
    // play. Its end raises the completion event, which plays the hole sound.
    void start_page_shot();

    // Where the completion handler keeps `played_hole_sound` and how it shows
    // the hole on the start page. Without a call the flag lives here and no
    // picture is shown.
    void attach_start_page(bool* played_hole_sound, std::function<void()> show_hole);
    bool played_hole_sound() const { return *played_; }

    // The completion event of MMControl1: the bullet-hole sound, once per run.
    void MMControl1_Done(sound_control::notify_code code);

private:
    std::unique_ptr<sound_control> control_;
    bool own_played_ = false;
    bool* played_ = &own_played_;
    std::function<void()> show_hole_;
};

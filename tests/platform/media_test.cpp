// Sounds, help and the about box.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMenu>
#include <QGroupBox>
#include <QMainWindow>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QtEndian>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QSoundEffect>
#include <QUrl>

#include <set>

#include "platform/help_viewer.h"
#include "platform/sound_player.h"

// The about box belongs to the main window's library, which this test does not
// link; its one source file is compiled here.
#include "mainwin/about_box.cpp"

namespace {

using code = sound_control::notify_code;
using lines = std::vector<std::string>;

// The folder the build writes the data files into (build/data).
QString data_dir() {
    // Looks in the program's own folder and then climbs to its parents, checking five folders in
    // all, for a data subfolder holding either the sound or the help file; the first match wins.
    QDir d(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 5; ++up) {
        if (QFile::exists(d.filePath("data/rifle.wav")) || QFile::exists(d.filePath("data/brevanta.hlp")))
            return d.filePath("data");
        // cdUp fails at the top of the file system, which ends the search early rather than
        // checking the same folder again.
        if (!d.cdUp()) break;
    }
    // An empty path means no data folder was found; the tests that need one assert on it and stop
    // with a message.
    return {};
}

// Runs the test body with the working folder set to `dir`.
struct in_folder {
    // The default member initializer runs before the constructor body, so old holds the folder in
    // force before the switch, and the destructor restores it even when an ASSERT leaves the test
    // early.
    QString old = QDir::currentPath();
    explicit in_folder(const QString& dir) { QDir::setCurrent(dir); }
    ~in_folder() { QDir::setCurrent(old); }
};

// Keeps a plain pointer to the recording control while the player owns it, so a test can read and
// drive the control the player talks to.
struct recorded_player {
    recording_sound_control* mm;
    sound_player player;
    recorded_player() : recorded_player(std::make_unique<recording_sound_control>()) {}

private:
    // mm is declared before player and so is set first, while c still holds the control; were the
    // order reversed, c.get() would run after the move and read null.
    explicit recorded_player(std::unique_ptr<recording_sound_control> c) : mm(c.get()), player(std::move(c)) {}
};

// The six commands one effect is expected to send: the earlier sound is closed, the file is named,
// nothing waits for it, it is opened with notification off and played.
const lines effect(const std::string& file) {
    return {"Command=close", "FileName=" + file, "Wait=False", "Command=open", "Notify=False", "Command=play"};
}

// Takes the left list by value and appends to that copy, so effect() results can be chained
// without changing either operand.
lines operator+(lines a, const lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---------------------------------------------------------------------------
// Command sequences

TEST(sound_sequences, effects_and_the_start_page_shot_send_their_exact_commands) {
    // Each case runs on a fresh recorded_player, so the log compared holds only the commands of
    // that case.
    struct {
        const char* what;
        std::function<void(sound_player&)> run;
        lines expected;
    } cases[] = {
        {"fire", [](sound_player& p) { p.fire(); }, effect("rifle.wav")},
        // A second shot closes the first before it starts again.
        {"fire twice", [](sound_player& p) { p.fire(), p.fire(); }, effect("rifle.wav") + effect("rifle.wav")},
        {"ground", [](sound_player& p) { p.play_effect("glass.wav"); }, effect("glass.wav")},
        {"start page shot",
         [](sound_player& p) { p.start_page_shot(); },
         {"FileName=rifle.wav", "Wait=True", "Command=open", "Notify=True", "Command=play"}},
    };
    // The start page shot differs from an effect: no close first, Wait and Notify are on, so its
    // end is reported back to the player.
    for (auto& c : cases) {
        recorded_player r;
        c.run(r.player);
        EXPECT_EQ(r.mm->log, c.expected) << c.what;
        // None of these runs reaches the hole sound, because none of them completes the notified
        // play.
        EXPECT_FALSE(r.player.played_hole_sound()) << c.what;
    }
}

TEST(sound_sequences, completion_plays_the_hole_sound_once_and_then_shows_the_hole) {
    recorded_player r;
    bool played = false;
    std::vector<std::string> order;
    // The callback records how many commands were logged when it ran, which shows whether the hole
    // was shown before or after the hole sound's commands went out.
    r.player.attach_start_page(&played, [&] {
        order.push_back("hole shown after " + std::to_string(r.mm->log.size()) + " commands");
    });
    r.player.start_page_shot();
    // Cleared so that only the commands caused by the completion are compared below.
    r.mm->log.clear();

    // finish() stands for the end of the notified start-page shot reported by the control.
    r.mm->finish();
    // Notify is switched off first, so the hole sound's own end cannot trigger the completion path
    // a second time.
    const lines hole = {"Notify=False", "Command=close", "FileName=hole.wav", "Command=open", "Wait=True",
                        "Command=play"};
    EXPECT_EQ(r.mm->log, hole);
    EXPECT_TRUE(played);
    EXPECT_TRUE(r.player.played_hole_sound());
    // 6 is the size of hole: the start page is shown only after every hole command was sent.
    EXPECT_EQ(order, std::vector<std::string>{"hole shown after 6 commands"});

    // Later completions (whatever their code) do nothing.
    r.mm->log.clear();
    // Completions arriving after the hole sound, aborted or normal, send no commands and do not
    // show the hole again.
    r.mm->finish(code::aborted);
    r.mm->finish();
    EXPECT_TRUE(r.mm->log.empty());
    EXPECT_EQ(order.size(), 1u);
}

// The flag is read through the pointer given to attach_start_page; starting it true stands for a
// start page whose hole sound already played.
TEST(sound_sequences, completion_does_nothing_when_the_hole_sound_was_played_already) {
    recorded_player r;
    bool played = true;
    int shown = 0;
    r.player.attach_start_page(&played, [&] { ++shown; });
    r.mm->finish();
    EXPECT_TRUE(r.mm->log.empty());
    EXPECT_EQ(shown, 0);
}

// ---------------------------------------------------------------------------
// The Qt control

TEST(sound_files, names_are_found_without_regard_to_case) {
    // The files are created with mixed-case names so each lookup below asks for a spelling that
    // differs from the one on disk.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* n : {"RIFLE.WAV", "Hole.wav", "glass.wav"}) {
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct {
        const char* asked;
        // A found value with no characters means the lookup must return an empty path.
        const char* found;  // "" = none
    } cases[] = {{"rifle.wav", "RIFLE.WAV"}, {"hole.wav", "Hole.wav"}, {"GLASS.WAV", "glass.wav"},
                 {"glass.wa", ""},           {"", ""},                  {"../glass.wav", ""}};
    for (const auto& c : cases) {
        const QString path = find_file_nocase(dir.path(), c.asked);
        if (*c.found)
            EXPECT_EQ(QFileInfo(path).fileName(), c.found) << c.asked;
        else
            EXPECT_TRUE(path.isEmpty()) << c.asked;
    }
}

// The working folder is an empty temporary folder, so every sound the player asks for is absent.
TEST(sound_files, missing_files_fail_silently) {
    QTemporaryDir dir;  // no sound in it
    ASSERT_TRUE(dir.isValid());
    in_folder here(dir.path());

    auto control = std::make_unique<qt_sound_control>();
    qt_sound_control* mm = control.get();
    std::vector<code> done;
    sound_player player(std::move(control));
    player.fire();
    player.play_effect("glass.wav");
    // Neither the rifle nor the glass effect leaves a file open or a sound playing.
    EXPECT_FALSE(mm->playing());
    EXPECT_TRUE(mm->opened_path().isEmpty());

    // A notified play that cannot start still reports its end, as a failure;
    // the start page then goes on to the (equally missing) hole sound.
    mm->on_done([&](code c) { done.push_back(c); });
    player.start_page_shot();
    // The failure report is posted to the event loop; QTRY_COMPARE keeps processing events until
    // it arrives or the default timeout passes.
    EXPECT_TRUE(done.empty());  // reported through the event loop, not at once
    QTRY_COMPARE(done.size(), size_t(1));
    EXPECT_EQ(done[0], code::failure);
}

// Uses the real generated sounds and the real Qt control, copied under upper-case names to prove
// the player's lower-case requests still find them.
TEST(sound_files, the_start_page_shot_ends_in_the_hole_sound_with_the_real_control) {
    const QString data = data_dir();
    ASSERT_FALSE(data.isEmpty()) << "the build writes the sounds into build/data";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Upper-case names on disk: the program asks for lower-case ones.
    for (const char* n : {"rifle.wav", "hole.wav"})
        ASSERT_TRUE(QFile::copy(QDir(data).filePath(n), dir.filePath(QString(n).toUpper())));
    in_folder here(dir.path());

    auto control = std::make_unique<qt_sound_control>();
    qt_sound_control* mm = control.get();
    sound_player player(std::move(control));
    bool played = false;
    int shown = 0;
    player.attach_start_page(&played, [&] { ++shown; });

    // fire() opens the file found case-insensitively but, with notification off, does not lead to
    // the hole sound.
    player.fire();  // Notify off: never leads to the hole
    EXPECT_EQ(QFileInfo(mm->opened_path()).fileName(), "RIFLE.WAV");
    player.start_page_shot();
    // Whether this machine can play the shot or not, its end arrives as an
    // event and the hole follows once.
    QTRY_VERIFY_WITH_TIMEOUT(played, 10000);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(QFileInfo(mm->opened_path()).fileName(), "HOLE.WAV");
    EXPECT_FALSE(mm->playing());  // the hole sound has played to its end
    // The sound system reads files on a thread of its own and keeps what it
    // read; the test ends once both files are read, so none is cut off
    // half read when the program ends.
    for (const char* n : {"RIFLE.WAV", "HOLE.WAV"}) {
        // A separate QSoundEffect per file is waited on until it reaches Ready or Error, so both
        // files have been read before the test ends.
        QSoundEffect probe;
        probe.setSource(QUrl::fromLocalFile(dir.filePath(n)));
        QTRY_VERIFY_WITH_TIMEOUT(probe.status() == QSoundEffect::Ready || probe.status() == QSoundEffect::Error, 10000);
    }
}

// ---------------------------------------------------------------------------
// The generated wave files

TEST(sound_files, generated_waves_are_short_16_bit_mono_pcm) {
    // Reads each generated file and checks the canonical 44-byte WAV header field by field at its
    // fixed offsets.
    const QString data = data_dir();
    ASSERT_FALSE(data.isEmpty()) << "the build writes the sounds into build/data";
    struct {
        const char* name;
        double min_s, max_s;
    } cases[] = {{"rifle.wav", 0.3, 1.5}, {"hole.wav", 0.05, 0.5}, {"glass.wav", 0.5, 2.0}};
    for (const auto& c : cases) {
        QFile f(QDir(data).filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray b = f.readAll();
        ASSERT_GE(b.size(), 44) << c.name;
        const char* p = b.constData();
        auto u32 = [&](int at) { return qFromLittleEndian<quint32>(p + at); };
        auto u16 = [&](int at) { return qFromLittleEndian<quint16>(p + at); };
        EXPECT_EQ(b.left(4), "RIFF") << c.name;
        // The RIFF size field counts everything after its own 8 bytes, so it must equal the file
        // size minus 8.
        EXPECT_EQ(u32(4), quint32(b.size() - 8)) << c.name;
        EXPECT_EQ(b.mid(8, 8), "WAVEfmt ") << c.name;
        EXPECT_EQ(u32(16), 16u) << c.name;
        EXPECT_EQ(u16(20), 1) << c.name;   // PCM
        EXPECT_EQ(u16(22), 1) << c.name;   // mono
        const quint32 rate = u32(24);
        EXPECT_GE(rate, 8000u) << c.name;
        // For 16-bit mono the byte rate is rate times 2 and the block is 2 bytes; at 22050 Hz that
        // is 44100 bytes per second.
        EXPECT_EQ(u32(28), rate * 2) << c.name;
        EXPECT_EQ(u16(32), 2) << c.name;
        EXPECT_EQ(u16(34), 16) << c.name;  // bits per sample
        EXPECT_EQ(b.mid(36, 4), "data") << c.name;
        const quint32 data_bytes = u32(40);
        // The data size must equal everything after the header, so the data chunk starts at byte
        // 44 and nothing follows it.
        EXPECT_EQ(data_bytes, quint32(b.size() - 44)) << c.name;
        // Example: 22050 data bytes at 22050 Hz make 22050 / 44100 = 0.5 s, inside the glass
        // sound's range but above the hole sound's.
        const double seconds = double(data_bytes) / (rate * 2);
        EXPECT_GE(seconds, c.min_s) << c.name;
        EXPECT_LE(seconds, c.max_s) << c.name;
        // The expected length uses integer division, so it truncates: 11025 bytes at 22050 Hz give
        // 11025000 / 44100 = 250 ms.
        EXPECT_EQ(wav_length_ms(f.fileName()), int(data_bytes * 1000 / (rate * 2))) << c.name;

        // Loud at its start, not clipped flat, and fading to silence.
        int peak = 0, clipped = 0;
        // Each sample is two little-endian bytes; it is widened to int before abs, so -32768
        // becomes 32768 without overflow and counts as full scale.
        for (quint32 i = 0; i < data_bytes / 2; ++i) {
            const int s = std::abs(int(qFromLittleEndian<qint16>(p + 44 + 2 * i)));
            peak = std::max(peak, s);
            clipped += s >= 32767;
        }
        // The peak must pass about half of full scale, at most two samples may touch full scale,
        // and the very last sample must be exactly zero.
        EXPECT_GT(peak, 16000) << c.name;
        EXPECT_LT(clipped, 3) << c.name;
        EXPECT_EQ(qFromLittleEndian<qint16>(p + b.size() - 2), 0) << c.name;
    }
}

// Wave files as they may be found in the working folder: what can be played
// is read whole, anything else is refused (and later plays as silence).
TEST(sound_files, wave_files_are_read_or_refused) {
    // The defaults describe a valid 16-bit mono 22050 Hz file with 400 data bytes; each case
    // overrides only the fields it tests.
    struct wave {
        int tag = 1, channels = 1, rate = 22050, bits = 16;
        int data_bytes = 400;      // what the data chunk's header says
        int data_present = 400;    // what the file holds
        bool list_first = false;   // an extra chunk before the format
        bool data_first = false;   // the data before the format
        const char* riff = "RIFF";
    };
    // Builds the file bytes: u16 writes the low byte first, u32 writes the low half first, and
    // block is channels times bits over 8, e.g. 2 * 16 / 8 = 4.
    auto bytes = [](const wave& w) {
        auto u16 = [](QByteArray& b, int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
        auto u32 = [&](QByteArray& b, quint32 v) { u16(b, int(v & 0xffff)), u16(b, int(v >> 16)); };
        const int block = w.channels * w.bits / 8;
        QByteArray fmt("fmt ");
        u32(fmt, 16), u16(fmt, w.tag), u16(fmt, w.channels), u32(fmt, quint32(w.rate)),
            u32(fmt, quint32(w.rate * block)), u16(fmt, block), u16(fmt, w.bits);
        QByteArray data("data");
        u32(data, quint32(w.data_bytes));
        // The sample bytes follow a simple non-zero pattern; only their count matters to the
        // checks.
        for (int i = 0; i < w.data_present; ++i) data.append(char(i * 7));
        QByteArray body("WAVE");
        // The LIST chunk is 14 bytes: id, size 5, five payload bytes and one pad byte, since RIFF
        // chunks are padded to an even length.
        if (w.list_first) body.append(QByteArray("LIST\x05\0\0\0abcde\0", 14));
        body.append(w.data_first ? data + fmt : fmt + data);
        QByteArray b(w.riff);
        // The RIFF size is that of the body only, the 8-byte RIFF header excluded.
        u32(b, quint32(body.size()));
        return b + body;
    };
    struct {
        const char* what;
        wave w;
        QAudioFormat::SampleFormat format;  // Unknown: refused
        int data_size, length_ms;
    } cases[] = {
        {"16-bit mono", {}, QAudioFormat::Int16, 400, 9},
        {"8-bit", {.rate = 8000, .bits = 8, .data_bytes = 800, .data_present = 800}, QAudioFormat::UInt8, 800, 100},
        {"stereo", {.channels = 2, .rate = 44100, .data_bytes = 1764, .data_present = 1764}, QAudioFormat::Int16,
         1764, 10},
        {"float", {.tag = 3, .rate = 1000, .bits = 32}, QAudioFormat::Float, 400, 100},
        {"32-bit", {.rate = 1000, .bits = 32}, QAudioFormat::Int32, 400, 100},
        {"a chunk before the format", {.list_first = true}, QAudioFormat::Int16, 400, 9},
        // A cut-off file plays the whole frames it holds.
        {"cut off", {.data_bytes = 4000, .data_present = 401}, QAudioFormat::Int16, 400, 9},
        {"24-bit", {.bits = 24, .data_bytes = 399, .data_present = 399}, QAudioFormat::Unknown, 0, 0},
        {"compressed", {.tag = 2}, QAudioFormat::Unknown, 0, 0},
        {"no samples", {.data_bytes = 0, .data_present = 0}, QAudioFormat::Unknown, 0, 0},
        {"data before the format", {.data_first = true}, QAudioFormat::Unknown, 0, 0},
        {"not a RIFF file", {.riff = "RIFX"}, QAudioFormat::Unknown, 0, 0},
    };
    // The same file name is truncated and rewritten for every case.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        QFile f(dir.filePath("x.wav"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes(c.w));
        f.close();
        wav_samples got;
        const bool ok = read_wav(f.fileName(), got);
        EXPECT_EQ(ok, c.format != QAudioFormat::Unknown) << c.what;
        // For refused files only the return value is checked; the contents of got are not
        // examined.
        if (!ok) continue;
        EXPECT_EQ(got.format.sampleFormat(), c.format) << c.what;
        EXPECT_EQ(got.format.channelCount(), c.w.channels) << c.what;
        EXPECT_EQ(got.format.sampleRate(), c.w.rate) << c.what;
        EXPECT_EQ(got.data.size(), c.data_size) << c.what;
        EXPECT_EQ(got.length_ms, c.length_ms) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Help

const char* const sample_help = R"(<html><head><style>h2 { color: navy; }</style></head><body>
<!-- topic id="contents" title="Contents" keywords="contents" -->
<h2>Contents</h2><p>See <a href="#vel">Vel and Error</a>.</p>
<!-- topic id="vel" context="27" title="Vel and Error" keywords="velocity;Error;velocity" -->
<h2>Vel and Error</h2>
<p>Gives the bullet's <b>velocity</b> and error.</p><p>Second.</p>
<!-- topic id="clicks" context="1" title="Scope Clicks &amp; Clear" keywords="scope clicks;clicks;Error" -->
<h2>Scope Clicks</h2><p>Clicks.</p>
</body></html>)";

// Topics are delimited by HTML comments carrying id, context, title and keywords; the style sheet
// comes from the page head.
TEST(help, the_file_format_gives_topics_contexts_and_keywords) {
    help_file h;
    h.parse(sample_help);
    ASSERT_EQ(h.topics().size(), 3u);
    EXPECT_EQ(h.style_sheet(), "h2 { color: navy; }");
    EXPECT_EQ(h.contents()->id, "contents");
    EXPECT_EQ(h.by_context(27)->id, "vel");
    EXPECT_EQ(h.by_context(1)->title, "Scope Clicks & Clear");
    EXPECT_EQ(h.by_context(2), nullptr);
    // The contents topic has no context attribute, so neither an unused number nor 0 finds a
    // topic.
    EXPECT_EQ(h.by_context(0), nullptr);
    EXPECT_FALSE(h.by_context(1)->html.contains("</body>"));

    // Keywords are listed once each, velocity and Error appear twice in the file, and sorted
    // without regard to case, which puts Error between contents and scope clicks.
    EXPECT_EQ(h.keywords(), QStringList({"clicks", "contents", "Error", "scope clicks", "velocity"}));
    struct {
        const char* partial;
        QStringList found;
    } cases[] = {{"c", {"clicks", "contents"}},  {"CL", {"clicks"}}, {"vel", {"velocity"}},
                 {"velocity", {"velocity"}},     {"x", {}},          {"", h.keywords()},
                 {"  sc", {"scope clicks"}}};
    // Matching is by case-insensitive prefix after leading spaces are dropped; an empty partial
    // returns every keyword.
    for (const auto& c : cases) EXPECT_EQ(h.keywords_matching(c.partial), c.found) << c.partial;

    // The keyword is matched without regard to case and the topics come back in file order.
    const auto both = h.topics_for_keyword("error");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->id, "vel");
    EXPECT_EQ(both[1]->id, "clicks");
    // The What's This text is the bold title followed by the topic's first paragraph only; the
    // second paragraph is left out.
    EXPECT_EQ(h.whats_this(27), "<p><b>Vel and Error</b></p><p>Gives the bullet's <b>velocity</b> and error.</p>");
    EXPECT_EQ(h.whats_this(5), "");
}

// Every menu item's help number, and the windows' numbers, lead to a topic.
TEST(help, the_built_help_file_has_a_topic_for_every_context_number) {
    const QString data = data_dir();
    ASSERT_FALSE(data.isEmpty());
    help_file h;
    ASSERT_TRUE(h.load(QDir(data).filePath("brevanta.hlp")));
    const int menu_numbers[] = {1, 2, 3, 6, 7, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    for (int n : menu_numbers) {
        const auto* t = h.by_context(n);
        ASSERT_NE(t, nullptr) << n;
        EXPECT_FALSE(h.whats_this(n).isEmpty()) << n;
        EXPECT_FALSE(t->keywords.isEmpty()) << n;
    }
    // Every number from the main window's context to the active frame's must also have a topic.
    for (int n = help_ctx::main_window; n <= help_ctx::active_frame; ++n) EXPECT_NE(h.by_context(n), nullptr) << n;

    // Context numbers and ids are unique; every link leads to a topic.
    std::set<int> numbers;
    std::set<QString> ids;
    static const QRegularExpression link(R"re(href="([^"]*)")re");
    for (const auto& t : h.topics()) {
        // Topics without a context number are skipped, since several may share none.
        if (t.context) {
            EXPECT_TRUE(numbers.insert(t.context).second) << t.context;
        }
        EXPECT_TRUE(ids.insert(t.id).second) << t.id.toStdString();
    }
    // Every href in every topic must be a fragment naming an existing topic id.
    for (const auto& t : h.topics()) {
        auto it = link.globalMatch(t.html);
        while (it.hasNext()) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(target.startsWith('#') && h.by_id(target.mid(1))) << t.id.toStdString() << " -> "
                                                                          << target.toStdString();
        }
    }
    EXPECT_EQ(h.contents()->id, "contents");
}

// The QTemporaryDir member exists before the constructor body runs, so the file can be written
// into it; folder and file go away with the struct.
struct help_folder {
    QTemporaryDir dir;
    help_folder(const QString& name, const QString& text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

TEST(help, the_viewer_opens_topics_by_number_and_runs_the_help_commands) {
    // Stored with a capital letter; the viewer asks for the lower-case name and still finds it.
    help_folder folder("Brevanta.hlp", sample_help);  // asked for as "brevanta.hlp"
    in_folder here(folder.dir.path());
    help_viewer v;

    v.show_help(help_viewer::help_context, 27);
    EXPECT_TRUE(v.isVisible());
    EXPECT_FALSE(v.isModal());
    EXPECT_EQ(v.current_topic_id(), "vel");
    EXPECT_TRUE(v.browser()->toPlainText().contains("Gives the bullet's velocity and error."));

    v.show_help(help_viewer::help_contents);
    EXPECT_EQ(v.current_topic_id(), "contents");

    // An unknown number shows the contents.
    EXPECT_FALSE(v.show_context(99));
    EXPECT_EQ(v.current_topic_id(), "contents");

    // Links move between topics; any other link is not followed.
    emit v.browser()->anchorClicked(QUrl("#clicks"));
    EXPECT_EQ(v.current_topic_id(), "clicks");
    for (const char* url : {"http://example.invalid/#vel", "file:///etc/passwd", "brevanta.hlp#vel"}) {
        emit v.browser()->anchorClicked(QUrl(url));
        EXPECT_EQ(v.current_topic_id(), "clicks") << url;
    }

    v.show_help(help_viewer::help_quit);
    EXPECT_FALSE(v.isVisible());
}

TEST(help, the_viewer_opens_wholly_on_the_screen) {
    // At a high scale the viewer's own size is more than the screen holds.
    help_folder folder("brevanta.hlp", sample_help);
    in_folder here(folder.dir.path());
    QWidget home;
    home.setGeometry(100, 80, 400, 300);
    home.show();
    home.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&home));
    const QRect screen = home.screen()->availableGeometry();
    help_viewer v;
    // The requested size exceeds the available screen by 300 by 200 pixels; showing must shrink
    // and place the whole frame inside it.
    v.resize(screen.width() + 300, screen.height() + 200);
    v.show_help(help_viewer::help_contents);
    ASSERT_TRUE(v.isVisible());
    EXPECT_TRUE(screen.contains(v.frameGeometry())) << v.frameGeometry().width() << "x" << v.frameGeometry().height();
    // Moved partly off the screen and closed, it opens on the screen again.
    v.show_help(help_viewer::help_quit);
    // Only about 50 pixels of the hidden viewer stay on screen; showing it again brings it wholly
    // back.
    v.move(screen.right() - 50, screen.bottom() - 50);
    v.show_help(help_viewer::help_contents);
    EXPECT_TRUE(screen.contains(v.frameGeometry()));
}

TEST(help, the_search_finds_topics_by_partial_keyword) {
    help_folder folder("brevanta.hlp", sample_help);
    in_folder here(folder.dir.path());
    help_viewer v;

    // The search opened with nothing typed lists all five keywords.
    v.show_help(help_viewer::help_partial_key);  // the search, nothing typed
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(v.search_box()->isVisible());
    EXPECT_EQ(v.keyword_list()->count(), 5);

    v.search_box()->clear();
    // Typed keys feed the prefix search: "ER" matches only Error, whose two topics appear in file
    // order; Return opens the selected one.
    QTest::keyClicks(v.search_box(), "ER");
    ASSERT_EQ(v.keyword_list()->count(), 1);
    EXPECT_EQ(v.keyword_list()->item(0)->text(), "Error");
    ASSERT_EQ(v.topic_list()->count(), 2);
    EXPECT_EQ(v.topic_list()->item(1)->text(), "Scope Clicks & Clear");
    v.topic_list()->setCurrentRow(1);
    QTest::keyClick(v.search_box(), Qt::Key_Return);
    EXPECT_EQ(v.current_topic_id(), "clicks");

    // show_search fills the search box itself and lists the matches as typing would.
    v.show_search("velo");
    ASSERT_EQ(v.keyword_list()->count(), 1);
    EXPECT_EQ(v.keyword_list()->item(0)->text(), "velocity");
    EXPECT_EQ(v.topic_list()->item(0)->text(), "Vel and Error");
}

TEST(help, f1_and_whats_this_use_the_help_numbers) {
    help_folder folder("brevanta.hlp", sample_help);
    in_folder here(folder.dir.path());
    help_viewer v;
    // enable_f1 makes the F1 key open the help for whatever has the focus.
    v.enable_f1();

    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* plain = new QLineEdit(&window);
    auto* act = new QAction("Vel and Error", &window);
    // The same call labels widgets and actions; the number is kept in the help_topic property,
    // which help_context_of reads back.
    help_viewer::set_help_context(box, 27);
    help_viewer::set_help_context(act, 1);
    EXPECT_EQ(help_viewer::help_context_of(box), 27);
    EXPECT_EQ(box->property("help_topic").toInt(), 27);

    // Widgets and actions with a number get their topic's What's This text; a widget without one
    // is left blank.
    v.apply_whats_this(&window);
    EXPECT_TRUE(box->whatsThis().contains("Gives the bullet"));
    EXPECT_TRUE(act->whatsThis().contains("Scope Clicks"));
    EXPECT_TRUE(plain->whatsThis().isEmpty());

    window.show();
    // The window is made active and the focus awaited so the F1 key reaches the intended widget.
    QApplication::setActiveWindow(&window);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_F1);
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.current_topic_id(), "vel");

    // Closing the viewer between presses makes each check see the topic that press opened.
    v.quit();
    QApplication::setActiveWindow(&window);
    plain->setFocus();
    QTRY_VERIFY(plain->hasFocus());
    QTest::keyClick(plain, Qt::Key_F1);
    EXPECT_EQ(v.current_topic_id(), "contents");
    v.quit();
}

// Where what F1 falls on has no topic in the file, the nearest one that has:
// a menu item's menus, then the window; a control's frame, then its window
// (from a box, the window it came up over); the contents only where none
// has.
TEST(help, f1_without_a_topic_opens_the_nearest_one_the_file_has) {
    help_folder folder("brevanta.hlp", sample_help);
    in_folder here(folder.dir.path());
    help_viewer v;
    v.enable_f1();

    QMainWindow window;
    help_viewer::set_help_context(&window, 27);
    auto* frame = new QGroupBox(&window);
    help_viewer::set_help_context(frame, 1);
    auto* in_frame = new QLineEdit(frame);
    help_viewer::set_help_context(in_frame, 99);  // not in the file
    window.setCentralWidget(frame);
    QMenu* file = window.menuBar()->addMenu("File");
    QMenu* sub = file->addMenu("Clicks");
    help_viewer::set_help_context(sub->menuAction(), 1);
    QAction* item = sub->addAction("Set");  // no topic of its own
    QAction* exit = file->addAction("Exit");
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Presses F1, records the topic, then closes the viewer and reactivates the main window so the
    // next press starts from the same state.
    auto f1_at = [&](QWidget* w) {
        QTest::keyClick(w, Qt::Key_F1);
        const std::string topic = v.current_topic_id().toStdString();
        v.quit();
        QApplication::setActiveWindow(&window);
        return topic;
    };
    in_frame->setFocus();
    // The control's number 99 is not in the file, so the frame's number 1 is used.
    EXPECT_EQ(f1_at(in_frame), "clicks");  // the frame's

    QDialog box(&window);
    auto* answer = new QLineEdit(&box);
    box.show();
    QApplication::setActiveWindow(&box);
    answer->setFocus();
    // Neither the answer box nor the dialog has a number, so the window the dialog is parented to
    // supplies 27.
    EXPECT_EQ(f1_at(answer), "vel");  // the window the box came up over
    box.hide();

    // A menu item without a topic: its menu's; the window's for an item
    // whose menus have none.
    file->popup(window.mapToGlobal(QPoint(10, 10)));
    // Activating the submenu's action opens the submenu; QTRY waits until it is the active popup
    // before its item is chosen.
    file->setActiveAction(sub->menuAction());
    QTRY_COMPARE(QApplication::activePopupWidget(), sub);
    sub->setActiveAction(item);
    EXPECT_EQ(f1_at(sub), "clicks");
    file->popup(window.mapToGlobal(QPoint(10, 10)));
    // Exit has no number and the File menu has none, so F1 falls through to the window's 27.
    file->setActiveAction(exit);
    EXPECT_EQ(f1_at(file), "vel");

    // Nothing with a topic at all: the contents.
    help_viewer::set_help_context(&window, 0);
    help_viewer::set_help_context(frame, 0);
    in_frame->setFocus();
    EXPECT_EQ(f1_at(in_frame), "contents");
}

// Help asked for from a modal window must not be blocked by it: the viewer
// goes with the modal window while it is up and comes back when it closes,
// also when the window is destroyed without being closed first.
TEST(help, the_viewer_stays_usable_over_a_modal_window) {
    help_folder folder("brevanta.hlp", sample_help);
    in_folder here(folder.dir.path());
    QWidget home;
    // Built with a file name and the home widget as parent, yet it stays a top-level window of its
    // own.
    help_viewer v("brevanta.hlp", &home);
    EXPECT_TRUE(v.isWindow());

    for (bool destroy : {false, true}) {
        auto* dialog = new QDialog;
        QWidget* parent_while_modal = nullptr;
        QWidget* parent_after_restore = nullptr;
        // A zero-delay timer runs inside exec(), so help is asked for while the dialog is modal.
        QTimer::singleShot(0, dialog, [&] {
            v.show_help(help_viewer::help_partial_key);
            parent_while_modal = v.parentWidget();
            // The window manager minimizing and restoring the modal window
            // does not close it.
            dialog->setWindowState(Qt::WindowMinimized);
            QCoreApplication::processEvents();
            dialog->setWindowState(Qt::WindowNoState);
            QCoreApplication::processEvents();
            parent_after_restore = v.parentWidget();
            // One pass deletes the dialog while exec() is still running, the other rejects it and
            // deletes it afterwards, so it is deleted exactly once.
            if (destroy)
                delete dialog;
            else
                dialog->reject();
        });
        dialog->exec();
        if (!destroy) delete dialog;
        EXPECT_EQ(parent_while_modal, dialog) << destroy;
        EXPECT_EQ(parent_after_restore, dialog) << destroy;
        // Once the modal dialog is gone, the viewer is back under home, still a visible window,
        // with its search list intact.
        EXPECT_EQ(v.parentWidget(), &home) << destroy;
        EXPECT_TRUE(v.isWindow()) << destroy;
        EXPECT_TRUE(v.isVisible()) << destroy;
        EXPECT_EQ(v.keyword_list()->count(), 5) << destroy;
        v.quit();
    }
}

TEST(help, a_missing_help_file_shows_a_note) {
    QTemporaryDir dir;
    // An empty folder means no help file is found, so the viewer explains that the named file is
    // missing and every lookup comes up empty.
    in_folder here(dir.path());
    help_viewer v;
    v.show_contents();
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(v.browser()->toPlainText().contains("brevanta.hlp"));
    EXPECT_FALSE(v.show_context(27));
    v.show_search("vel");
    EXPECT_EQ(v.keyword_list()->count(), 0);
    v.quit();
}

// ---------------------------------------------------------------------------
// About box

TEST(about, shows_name_edition_and_version_laid_out_in_twips) {
    about_box box("TARNELL Edition");
    EXPECT_EQ(box.objectName(), "about");
    EXPECT_EQ(box.windowTitle(), "About Brevanta");
    EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    auto* label1 = box.findChild<QLabel*>("Label1");
    auto* edition = box.findChild<QLabel*>("lbl_edition");
    auto* version = box.findChild<QLabel*>("lbl_version");
    auto* maker = box.findChild<QLabel*>("Label2");
    auto* ok = box.findChild<QPushButton*>("Command1");
    ASSERT_TRUE(label1 && edition && version && maker && ok);
    EXPECT_EQ(label1->text(), "BREVANTA for Windows 95");
    EXPECT_TRUE(label1->font().bold());
    EXPECT_DOUBLE_EQ(label1->font().pointSizeF(), 9.75);
    EXPECT_EQ(edition->text(), "TARNELL Edition");
    EXPECT_EQ(version->text(), "Version 1.01");
    EXPECT_FALSE(maker->text().isEmpty());
    EXPECT_EQ(ok->text(), "OK");

    // A twip is 1/1440 inch, so at 96 pixels per inch the 4830 by 2265 twip box would be 322 by
    // 151 pixels; the expected sizes scale with the screen.
    const twips_scale tw = twips_scale::screen();
    EXPECT_EQ(box.size(), QSize(tw.x_px(4830), tw.y_px(2265)));
    // Equal minimum and maximum sizes mean the box cannot be resized.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    // Label1 centred; the edition and version lines start under it.
    EXPECT_NEAR(label1->x(), (box.width() - label1->width()) / 2.0, 1.0);
    EXPECT_EQ(edition->x(), label1->x());
    EXPECT_EQ(version->x(), label1->x());
    EXPECT_EQ(label1->y(), tw.y_px(255));
    EXPECT_EQ(edition->geometry(), QRect(label1->x(), tw.y_px(720), tw.x_px(2025), tw.y_px(300)));
    EXPECT_EQ(version->geometry(), QRect(label1->x(), tw.y_px(1170), tw.x_px(2130), tw.y_px(315)));
    EXPECT_EQ(ok->geometry(), tw.to_px(QRectF(240, 1800, 1245, 330)));
    // The maker's lines fit inside the window.
    EXPECT_LE(maker->x() + maker->sizeHint().width(), box.width());
    EXPECT_LE(maker->y() + maker->sizeHint().height(), box.height());
}

TEST(about, opens_modally_with_the_focus_on_ok_and_ok_or_close_ends_it) {
    // Runs twice: once ending the box with OK, once closing it directly.
    for (bool by_ok : {true, false}) {
        about_box box("TARNELL Edition");
        bool focus_on_ok = false;
        // A zero-delay timer runs inside exec(), after the box is shown, so the focus and the
        // click act on the open modal box.
        QTimer::singleShot(0, &box, [&] {
            QTRY_VERIFY(box.isVisible());
            focus_on_ok = box.focusWidget() == box.findChild<QPushButton*>("Command1");
            if (by_ok)
                QTest::mouseClick(box.findChild<QPushButton*>("Command1"), Qt::LeftButton);
            else
                box.close();
        });
        // exec() returns only when OK or close ends the box; the checks after it see the box
        // hidden.
        box.exec();
        EXPECT_TRUE(box.isModal()) << by_ok;
        EXPECT_TRUE(focus_on_ok) << by_ok;
        EXPECT_FALSE(box.isVisible()) << by_ok;
    }
}

}  // namespace

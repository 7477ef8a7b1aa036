// The program's sounds as a person hears them: played by the real sound
// control through a private sound server whose output is recorded, and found
// again in the recording.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sstream>

#include "heard.h"
#include "mainwin/help_sound.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "mainwin/start_page.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"
#include "rifles/store.h"
#include "rifles/temp_db.h"
#include "sound_server.h"

namespace {

// One of the program's sounds, as the build wrote it.
struct known_sound {
    const char* name;
    std::vector<float> samples;
    double length_s() const { return double(samples.size()) / sink_rate; }
};

known_sound built_sound(const char* name) {
    wav_samples w;
    const bool ok = read_wav(QDir(BREVANTA_DATA_DIR).filePath(name), w);
    EXPECT_TRUE(ok) << name;
    EXPECT_EQ(w.format.sampleRate(), sink_rate) << name;
    EXPECT_EQ(w.format.channelCount(), 1) << name;
    known_sound k{name, {}};
    const auto* p = reinterpret_cast<const qint16*>(w.data.constData());
    k.samples.assign(p, p + w.data.size() / 2);
    return k;
}

std::string describe(const std::vector<heard_sound>& found) {
    std::ostringstream o;
    for (const auto& f : found)
        o << " [at " << f.start_s << " s, " << f.heard_s << " s heard, " << f.pauses << " pauses]";
    return found.empty() ? std::string(" nothing") : o.str();
}

// A window with the real sound control, working in a folder that holds the
// three sounds, while a recorder listens to the server.
class heard_by_a_person : public ::testing::Test {
protected:
    void SetUp() override {
        sound_server& server = sound_server::get();
        if (!server.running()) GTEST_SKIP() << "no sound server for this test: " << server.why().toStdString();
        ASSERT_TRUE(work.isValid());
        for (const char* n : {"rifle.wav", "hole.wav", "glass.wav"})
            ASSERT_TRUE(QFile::copy(QDir(BREVANTA_DATA_DIR).filePath(n), work.filePath(n))) << n;
        QDir::setCurrent(work.path());
        shot = built_sound("rifle.wav");
        hole = built_sound("hole.wav");
        glass = built_sound("glass.wav");
    }
    void TearDown() override {
        if (m) {
            d.done();
            m->hide();
            m.reset();
        }
        QDir::setCurrent(old_folder);
    }

    // Starts listening; the test fails when the recorder cannot connect.
    void listen() {
        rec = std::make_unique<monitor_recorder>(sound_server::get());
        ASSERT_TRUE(rec->wait_connected()) << sound_server::get().log().toStdString();
    }
    // Waits until the control has no sound left to play, then for the
    // recorder's own delay, and returns what was heard.
    std::vector<float> heard(qt_sound_control& mm) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !mm.playing(); }, 20000));
        QTest::qWait(400);
        return rec->finish();
    }

    void load() {
        m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
        ASSERT_TRUE(m->Form_Load());
        mm = dynamic_cast<qt_sound_control*>(&m->group<help_sound>()->mmform().MMControl1());
        ASSERT_NE(mm, nullptr);
    }

    QString old_folder = QDir::currentPath();
    QTemporaryDir work;
    known_sound shot, hole, glass;
    std::unique_ptr<monitor_recorder> rec;
    temp_db db;
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
    qt_sound_control* mm = nullptr;
};

}  // namespace

// The start page's shot is heard to its end, then the bullet-hole sound, and
// only then does the hole appear: a shot fired at that moment comes after
// the whole hole sound. The graphic's Sound setting does not silence them.
TEST_F(heard_by_a_person, StartPageShotThenHoleSoundThenThePicture) {
    settings.write("brevanta", "startup", "sound", "False");
    load();
    ASSERT_FALSE(s.settings.sound_on);
    listen();

    bool page_seen = false, hole_shown = false;
    QTimer watch;  // looks for the page from the page's own event loop
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        start_window* page = m->group<start_page>()->page();
        if (page_seen || !page || !page->isVisible()) return;
        page_seen = true;
        hole_shown = QTest::qWaitFor([&] { return !page->hole->isHidden(); }, 20000);
        if (hole_shown) m->group<help_sound>()->mmform().fire();
        page->reject();
    });
    watch.start();
    m->first_activation();
    watch.stop();
    ASSERT_TRUE(page_seen);
    ASSERT_TRUE(hole_shown);
    const std::vector<float> r = heard(*mm);

    const auto shots = find_sound(r, shot.samples, sink_rate);
    const auto holes = find_sound(r, hole.samples, sink_rate);
    ASSERT_EQ(shots.size(), 2u) << "shots:" << describe(shots) << " holes:" << describe(holes);
    ASSERT_EQ(holes.size(), 1u) << "shots:" << describe(shots) << " holes:" << describe(holes);
    // The shot whole, then the hole sound whole, then the shot fired once the
    // picture was up.
    EXPECT_GE(shots[0].heard_s, 0.9 * shot.length_s()) << describe(shots);
    EXPECT_GE(holes[0].start_s, shots[0].start_s + shot.length_s()) << describe(shots) << describe(holes);
    EXPECT_GE(holes[0].heard_s, 0.9 * hole.length_s()) << describe(holes);
    EXPECT_GE(shots[1].start_s, holes[0].start_s + hole.length_s()) << describe(shots) << describe(holes);
    EXPECT_GE(shots[1].heard_s, 0.9 * shot.length_s()) << describe(shots);
}

// Vel and Error to 1000 yards with the demonstration rifle: with Sound On the
// shot and, where the bullet meets the ground, the breaking glass; with Sound
// Off nothing at all.
TEST_F(heard_by_a_person, GraphicSoundsFollowTheSoundSwitch) {
    load();
    m->show();
    m->load_demo_rifle();
    // The path is drawn slowly, so that the bullet meets the ground (and the
    // glass cuts the shot short) only once most of the shot has been heard,
    // however busy the machine is.
    m->results()->set_frame_ms(100);
    auto vel_1000 = [&] {
        d.expect_input("Enter distance in yards.", "1000", "Calculate Error");
        m->click("mnu_calc_vel");
        EXPECT_TRUE(s.calc.bullet_grounded);
    };

    m->click("mnu_options_sound_off");
    listen();
    vel_1000();
    QTest::qWait(int(1000 * glass.length_s()) + 500);  // as long as the glass would have sounded
    EXPECT_FALSE(mm->playing());
    const std::vector<float> off = heard(*mm);
    EXPECT_TRUE(silent(off)) << "shots:" << describe(find_sound(off, shot.samples, sink_rate))
                             << " glass:" << describe(find_sound(off, glass.samples, sink_rate));

    m->click("mnu_options_sound_on");
    listen();
    vel_1000();
    const std::vector<float> on = heard(*mm);
    const auto shots = find_sound(on, shot.samples, sink_rate);
    const auto crashes = find_sound(on, glass.samples, sink_rate);
    ASSERT_EQ(shots.size(), 1u) << "shots:" << describe(shots) << " glass:" << describe(crashes);
    ASSERT_EQ(crashes.size(), 1u) << "shots:" << describe(shots) << " glass:" << describe(crashes);
    // The shot is heard until the glass takes its place, the glass to its end.
    EXPECT_GT(crashes[0].start_s, shots[0].start_s);
    EXPECT_GE(shots[0].heard_s, 0.3) << describe(shots) << describe(crashes);
    EXPECT_GE(crashes[0].heard_s, 0.9 * glass.length_s()) << describe(crashes);
}

// A second shot while the first still sounds cuts the first short and is
// heard whole itself.
TEST_F(heard_by_a_person, ASecondShotCutsTheFirstAndIsHeardWhole) {
    auto control = std::make_unique<qt_sound_control>();
    qt_sound_control& mm_alone = *control;
    sound_player player(std::move(control));
    player.load_sounds();
    listen();
    player.fire();
    // Once a tenth of a second of the first shot has been heard.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<float> so_far = rec->samples();
            const auto first = std::find_if(so_far.begin(), so_far.end(), [](float x) { return x != 0; });
            return so_far.end() - first > sink_rate / 10;
        },
        20000));
    player.fire();
    const std::vector<float> r = heard(mm_alone);
    const auto shots = find_sound(r, shot.samples, sink_rate);
    ASSERT_EQ(shots.size(), 2u) << describe(shots);
    EXPECT_LT(shots[0].heard_s, 0.9 * shot.length_s()) << describe(shots);
    EXPECT_GE(shots[0].heard_s, 0.08) << describe(shots);
    EXPECT_GE(shots[1].start_s, shots[0].start_s + shots[0].heard_s) << describe(shots);
    EXPECT_GE(shots[1].heard_s, 0.9 * shot.length_s()) << describe(shots);
}

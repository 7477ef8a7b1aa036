// The sound switch and the sounds of the graphic, the Help menu and the about box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

#include "mainwin/about_box.h"
#include "mainwin/help_sound.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "platform/help_viewer.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"
#include "../window_type.h"

namespace {

class help_and_sound : public ::testing::Test {
protected:
    void SetUp() override {
        m = std::make_unique<mainform>(s, d, settings, nullptr);
        // The group takes ownership of the recorder; `sounds` keeps a raw pointer to it, valid
        // while `m` lives, so tests can read and clear its log.
        auto rec = std::make_unique<recording_sound_control>();
        sounds = rec.get();
        group().use_sound_control(std::move(rec));
        m->results()->set_frame_ms(0);
        m->set_size_twips(9432, 6024);
        m->show();
        m->load_demo_rifle();
    }
    void TearDown() override { d.done(); }
    help_sound& group() { return *m->group<help_sound>(); }
    // Scripts the answer `range` to the distance prompt, then clicks the velocity command that
    // asks for it.
    void vel(const char* range) {
        d.expect_input("Enter distance in yards.", range, "Calculate Error");
        m->click("mnu_calc_vel");
    }

    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
    recording_sound_control* sounds = nullptr;
};

}  // namespace

TEST_F(help_and_sound, GraphicFiresTheShotOnlyWithSoundOn) {
    vel("300");
    // Only the first six log entries are compared; anything logged after them is not checked.
    const std::vector<std::string> shot = {"Command=close", "FileName=rifle.wav", "Wait=False", "Command=open",
                                           "Notify=False", "Command=play"};
    ASSERT_GE(sounds->log.size(), shot.size());
    EXPECT_EQ(std::vector<std::string>(sounds->log.begin(), sounds->log.begin() + shot.size()), shot);

    // Sound off is stored in the session settings, and the two menu items act as a pair: exactly
    // one of them is checked.
    m->click("mnu_options_sound_off");
    EXPECT_FALSE(s.settings.sound_on);
    EXPECT_TRUE(m->action("mnu_options_sound_off")->isChecked());
    EXPECT_FALSE(m->action("mnu_options_sound_on")->isChecked());
    sounds->log.clear();
    vel("300");
    // With sound off, the same calculation sends no command at all to the sound control.
    EXPECT_TRUE(sounds->log.empty());
}

// Sound starts on, so clicking Sound On again leaves the setting and both checkmarks as they were.
TEST_F(help_and_sound, SoundOnWhenAlreadyOnChangesNothing) {
    m->click("mnu_options_sound_on");
    EXPECT_TRUE(s.settings.sound_on);
    EXPECT_TRUE(m->action("mnu_options_sound_on")->isChecked());
    EXPECT_FALSE(m->action("mnu_options_sound_off")->isChecked());
}

TEST_F(help_and_sound, HelpMenuOpensContentsAndSearch) {
    m->click("hlp_contents");
    EXPECT_TRUE(group().help().isVisible());
    m->click("hlp_search");
    EXPECT_TRUE(group().help().search_box()->isVisible());
    // Unloading the main window also hides the help viewer it opened.
    m->unload();
    EXPECT_FALSE(group().help().isVisible());
}

TEST_F(help_and_sound, AboutBoxShowsTheEditionAndClosesOnOk) {
    s.limits.edition_label = "TARNELL Edition";
    // The about box is modal, so the click below does not return while it is open; the zero-delay
    // timer runs these checks inside the box's own event loop once it is shown.
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->objectName(), "about");
        EXPECT_EQ(box->findChild<QLabel*>("lbl_edition")->text(), "TARNELL Edition");
        EXPECT_EQ(box->findChild<QLabel*>("lbl_version")->text(), "Version 1.01");
        // A fixed box: a title and a close button only.
        EXPECT_FALSE(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(declared_only_as(box, Qt::Dialog));
        // Enter on its focused OK closes it.
        QWidget* ok = box->findChild<QWidget*>("Command1");
        EXPECT_NE(ok, nullptr);
        // The guard keeps a missing button from dereferencing null after the failed expectation.
        if (ok) {
            ok->setFocus(Qt::TabFocusReason);
            QTest::keyClick(ok, Qt::Key_Return);
        }
        EXPECT_FALSE(box->isVisible());
        // Closing it here ends the modal loop, so the click returns even when Return failed.
        if (box->isVisible()) box->close();
    });
    m->click("hlp_about");
}

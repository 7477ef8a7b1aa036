// Edit > Preferences: the speed and distance boxes with their options, the
// check boxes, OK and CANCEL, and what reaches the stored settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "mainwin/mainform.h"
#include "mainwin/prefs.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "rifles/store.h"
#include "rifles/temp_db.h"

namespace {

const QString app = QStringLiteral("brevanta");
const QString sec = QStringLiteral("startup");
// The messages shown when a typed speed or distance is refused; the tests queue them before the
// step that shows them.
const QString speed_msg = QStringLiteral("Speed must be 0-100 mph.");
const QString chrono_msg = QStringLiteral("Distance must be 0-60 feet.");

class preferences : public ::testing::Test {
protected:
    void load() {
        m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
        ASSERT_TRUE(m->Form_Load());
    }
    void TearDown() override { d.done(); }

    prefs_group& p() { return *m->group<prefs_group>(); }
    void open() { m->click("mnu_edit_pref"); }
    // Types a text into a box and, when asked, presses Enter in it.
    void type(QLineEdit* box, const QString& text, bool enter) {
        box->selectAll();
        QTest::keyClicks(box, text);
        if (enter) QTest::keyClick(box, Qt::Key_Return);
    }
    void ok() { p().btn_prefs_OK_button->click(); }
    void cancel() { p().btn_prefs_cancel_button->click(); }
    // The numbers of the checked options (1..9).
    std::vector<int> checked() {
        std::vector<int> out;
        for (int i = 0; i < 9; ++i)
            if (p().Option[i]->isChecked()) out.push_back(i + 1);
        return out;
    }

    temp_db db;
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
};

}  // namespace

TEST_F(preferences, FirstRunShowsThirtyAndThirtyWithTheirOptions) {
    load();
    // A value that was loaded or accepted is shown with a leading space, as in " 30"; a value set
    // by choosing an option, such as "40", has none.
    EXPECT_EQ(p().txt_speed->text(), QStringLiteral(" 30"));
    EXPECT_EQ(p().txt_chrono->text(), QStringLiteral(" 30"));
    EXPECT_EQ(checked(), (std::vector<int>{3, 9}));
    EXPECT_TRUE(p().check_prefs_start->isChecked());
    EXPECT_FALSE(p().check_password->isChecked());
    EXPECT_TRUE(p().check_password->isEnabled());
    EXPECT_FALSE(p().chk_alt->isChecked());
    EXPECT_TRUE(p().frm_prefs->isHidden());
}

// Stored values of 35 and 25 match no option, so nothing is checked; protection on with a password
// key set leaves the protection check box checked but disabled.
TEST_F(preferences, StoredValuesWithoutAnOptionAndTheLockedProtection) {
    settings.write(app, sec, "speed", " 35");
    settings.write(app, sec, "chrono", " 25");
    settings.write(app, sec, "check_pass", "True");
    settings.write(app, sec, "password", "old clear text");
    settings.write(app, sec, "use_alt", "True");
    load();
    EXPECT_EQ(p().txt_speed->text(), QStringLiteral(" 35"));
    EXPECT_EQ(p().txt_chrono->text(), QStringLiteral(" 25"));
    EXPECT_TRUE(checked().empty());
    EXPECT_TRUE(p().check_password->isChecked());
    EXPECT_FALSE(p().check_password->isEnabled());
    EXPECT_TRUE(p().chk_alt->isChecked());
    m->unload();
    EXPECT_EQ(settings.read(app, sec, "speed", ""), QStringLiteral(" 35"));
}

TEST_F(preferences, OpeningLocksThePanelCommands) {
    load();
    open();
    EXPECT_FALSE(p().frm_prefs->isHidden());
    EXPECT_TRUE(s.ui.panel_open);
    // When BREVANTA_SHOTS names a folder, a picture of the open frame is saved there.
    if (const QByteArray dir = qgetenv("BREVANTA_SHOTS"); !dir.isEmpty())
        m->grab().save(QString::fromLocal8Bit(dir) + "/preferences.png");
    cancel();
    EXPECT_TRUE(p().frm_prefs->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
}

TEST_F(preferences, FortyMphWithOkTakesEffectAndIsStored) {
    load();
    open();
    // Option[3] is option 4: it fills the box with "40" but changes the speed in force only on OK,
    // which then stores " 40".
    QTest::mouseClick(p().Option[3], Qt::LeftButton);
    EXPECT_EQ(p().txt_speed->text(), QStringLiteral("40"));
    EXPECT_EQ(s.settings.target_speed, 30);  // nothing until OK
    ok();
    EXPECT_EQ(s.settings.target_speed, 40);
    EXPECT_EQ(checked(), (std::vector<int>{4, 9}));
    EXPECT_TRUE(p().frm_prefs->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
    m->unload();
    EXPECT_EQ(settings.read(app, sec, "speed", ""), QStringLiteral(" 40"));
}

TEST_F(preferences, ThirtyMphWithCancelPutsTheValueInForceBack) {
    settings.write(app, sec, "speed", " 10");
    load();
    open();
    // Cancel undoes the option click, so 10 mph stays in force and option 1 is checked again.
    QTest::mouseClick(p().Option[2], Qt::LeftButton);
    cancel();
    EXPECT_EQ(s.settings.target_speed, 10);
    EXPECT_EQ(prefs_group::box_number(p().txt_speed->text()), 10);
    EXPECT_EQ(checked(), (std::vector<int>{1, 9}));
}

TEST_F(preferences, TypedSpeedsWithEnter) {
    struct row {
        const char* typed;
        bool accepted;
        double speed;       // in force afterwards
        const char* shown;  // box afterwards
        int option;         // the speed option selected, 0 none
    };
    // 12.9 is cut to 12, "abc" counts as 0, 50 matches option 5 and is shown without the space,
    // and 100 is the accepted upper bound; 150 and -1 are refused, leaving 30 in force, the typed
    // text in the box and option 3 checked.
    const row rows[] = {
        {"35", true, 35, " 35", 0}, {"12.9", true, 12, " 12", 0}, {"abc", true, 0, " 0", 0},
        {"50", true, 50, "50", 5},  {"100", true, 100, " 100", 0}, {"150", false, 30, "150", 3},
        {"-1", false, 30, "-1", 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        // A new session and window for each row, so every row starts from 30 mph.
        m.reset();
        s = session{};
        load();
        open();
        if (!r.accepted) d.expect_msg(speed_msg, 32, "Speed of target");
        type(p().txt_speed, r.typed, true);
        d.done();
        EXPECT_EQ(s.settings.target_speed, r.speed);
        EXPECT_EQ(p().txt_speed->text(), QString::fromLatin1(r.shown));
        std::vector<int> speed_options;
        for (int n : checked())
            if (n <= 5) speed_options.push_back(n);
        EXPECT_EQ(speed_options, r.option ? std::vector<int>{r.option} : std::vector<int>{});
        EXPECT_FALSE(p().frm_prefs->isHidden());
    }
}

TEST_F(preferences, AnEnteredSpeedStaysAfterCancel) {
    load();
    open();
    // A speed accepted by Enter takes effect at once and Cancel does not undo it; 35 matches no
    // speed option, so only option 9 stays checked.
    type(p().txt_speed, "35", true);
    cancel();
    EXPECT_EQ(s.settings.target_speed, 35);
    EXPECT_EQ(p().txt_speed->text(), QStringLiteral(" 35"));
    EXPECT_TRUE(checked() == std::vector<int>{9});
}

TEST_F(preferences, RefusedSpeedKeepsTheFrameOpenOnOk) {
    load();
    open();
    // Without Enter the value is checked only on OK, which refuses it and keeps the frame open.
    type(p().txt_speed, "150", false);
    d.expect_msg(speed_msg, 32, "Speed of target");
    ok();
    EXPECT_FALSE(p().frm_prefs->isHidden());
    EXPECT_TRUE(s.ui.panel_open);
    EXPECT_EQ(s.settings.target_speed, 30);
    // After Enter the entry stays pending: OK refuses it again.
    d.expect_msg(speed_msg, 32, "Speed of target");
    QTest::keyClick(p().txt_speed, Qt::Key_Return);
    d.expect_msg(speed_msg, 32, "Speed of target");
    ok();
    EXPECT_FALSE(p().frm_prefs->isHidden());
    EXPECT_EQ(s.settings.target_speed, 30);
    // Choosing the menu item again while the frame is up keeps the value in force.
    open();
    EXPECT_EQ(s.settings.target_speed, 30);
}

TEST_F(preferences, DistanceBoundsAndCancel) {
    load();
    open();
    d.expect_msg(chrono_msg, 32, "Chrono Distance");
    // 61 feet is refused and the 30 in force is kept; a refused entry is refused again by OK.
    type(p().txt_chrono, "61", true);
    EXPECT_EQ(s.settings.chrono_distance, 30);
    d.expect_msg(chrono_msg, 32, "Chrono Distance");
    ok();
    EXPECT_FALSE(p().frm_prefs->isHidden());
    // 25 feet takes effect at once and matches no distance option, so after Cancel only option 3
    // is checked.
    type(p().txt_chrono, "25", true);
    EXPECT_EQ(s.settings.chrono_distance, 25);
    cancel();
    EXPECT_EQ(p().txt_chrono->text(), QStringLiteral(" 25"));
    EXPECT_EQ(checked(), (std::vector<int>{3}));
    open();
    EXPECT_EQ(s.settings.chrono_distance, 25);
    // Option[5] is option 6; with OK the distance becomes 0.
    QTest::mouseClick(p().Option[5], Qt::LeftButton);  // "zero"
    ok();
    EXPECT_EQ(s.settings.chrono_distance, 0);
    EXPECT_EQ(checked(), (std::vector<int>{3, 6}));
}

TEST_F(preferences, StartPageCheckTakesEffectOnOkOnly) {
    load();
    open();
    // Check boxes take effect only on OK; Cancel puts both checks back as they were.
    p().check_prefs_start->setChecked(false);
    p().check_password->setChecked(true);
    cancel();
    EXPECT_TRUE(p().check_prefs_start->isChecked());
    EXPECT_FALSE(p().check_password->isChecked());
    EXPECT_TRUE(s.settings.start_page_on);
    EXPECT_FALSE(s.settings.password_on);
    // Choosing the menu item again while the frame is up remembers the
    // checks as they are then: Cancel goes back to those.
    open();
    p().check_prefs_start->setChecked(false);
    // Opening the frame again while it is up remembers the start check as unchecked, so Cancel
    // returns to unchecked while the setting in force stays on.
    open();
    p().check_prefs_start->setChecked(true);
    cancel();
    EXPECT_FALSE(p().check_prefs_start->isChecked());
    EXPECT_TRUE(s.settings.start_page_on);  // not until OK
    p().check_prefs_start->setChecked(true);
    open();
    p().check_prefs_start->setChecked(false);
    ok();
    EXPECT_FALSE(s.settings.start_page_on);
    m->unload();
    EXPECT_EQ(settings.read(app, sec, "start", ""), QStringLiteral("False"));
}

TEST_F(preferences, PasswordProtectionSwitch) {
    load();
    QAction* submenu = m->action("mnu_options_password");
    QAction* enable = m->action("mnu_options_password_enable");
    open();
    // Turning protection on shows the Password submenu and closes the lock, and Enable is usable
    // even with no password set; turning it off hides the submenu and opens the lock.
    p().check_password->setChecked(true);
    ok();
    EXPECT_TRUE(submenu->isVisible());
    EXPECT_TRUE(enable->isEnabled());  // also with no password set
    EXPECT_FALSE(s.options.edits_unlocked);
    EXPECT_TRUE(s.settings.password_on);
    open();
    p().check_password->setChecked(false);
    ok();
    EXPECT_FALSE(submenu->isVisible());
    EXPECT_TRUE(s.options.edits_unlocked);
    EXPECT_FALSE(s.settings.password_on);
}

TEST_F(preferences, AltitudeEntrySwitchesAtOnceAndCancelKeepsIt) {
    load();
    open();
    // The altitude check switches at once, swapping the altitude menu item for the pressure one,
    // and Cancel keeps the change, which is stored as "True".
    QTest::mouseClick(p().chk_alt, Qt::LeftButton);
    EXPECT_TRUE(s.settings.altitude_entry);
    EXPECT_TRUE(m->action("mnu_tarnell_alt")->isVisible());
    EXPECT_FALSE(m->action("mnu_tarnell_press")->isVisible());
    cancel();
    EXPECT_TRUE(s.settings.altitude_entry);
    EXPECT_TRUE(p().chk_alt->isChecked());
    m->unload();
    EXPECT_EQ(settings.read(app, sec, "use_alt", ""), QStringLiteral("True"));
}

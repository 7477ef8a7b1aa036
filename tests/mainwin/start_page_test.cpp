// The first activation, the start page and the main window's layout on
// resize, with a recording sound control and scripted dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>

#include "mainwin/help_sound.h"
#include "mainwin/layout.h"
#include "mainwin/mainform.h"
#include "mainwin/prefs.h"
#include "mainwin/results_area.h"
#include "mainwin/start_page.h"
#include "platform/canvas.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"
#include "platform/twips.h"
#include "rifles/store.h"
#include "rifles/temp_db.h"
#include "select_rifle_fixture.h"
#include "../window_type.h"

namespace {

// The program and section names under which the settings store keeps the start-up values that the
// tests write and read back.
const QString app = QStringLiteral("brevanta");
const QString sec = QStringLiteral("startup");
// The warning expected when the window leaves too little of the screen's height.
const QString small_fonts = QStringLiteral(
    "In order to see both the graphic and table in a maximized window, you must select small fonts for your "
    "display.");
using lines = std::vector<std::string>;

// Builds the main window over a temporary rifle database and settings kept in memory; each test
// stores what it needs before `load` and then drives the first activation.
class first_activation : public ::testing::Test {
protected:
    void TearDown() override {
        d.done();
        if (m) m->hide();
    }

    // Builds the window over the stored settings and runs its load step;
    // sounds go to a recording control.
    void load() {
        // The window opens the database through this factory, at the temporary database's path.
        m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
        // The recording control replaces the sound control before the load step, so the sounds
        // that step reads are logged in it.
        auto rec = std::make_unique<recording_sound_control>();
        sound = rec.get();
        m->group<help_sound>()->use_sound_control(std::move(rec));
        // A failed load ends this helper only; the test goes on and fails on its later
        // expectations.
        ASSERT_TRUE(m->Form_Load());
    }
    void store_setting(const char* key, const QString& v) { settings.write(app, sec, key, v); }

    // Runs `act` on the start page once it is up (from the page's own event
    // loop), then the first activation.
    void activate_with(std::function<void(start_window&)> act) {
        page_seen = false;
        // Armed before the activation: the page is shown from within the activation, so the check
        // can only run once the page's own event loop delivers the timer.
        arm(std::move(act), 0);
        m->first_activation();
    }
    void arm(std::function<void(start_window&)> act, int tries) {
        // The first check runs as soon as an event loop turns, each later one 10 ms after the
        // last, up to 100 retries; if no page appears, as when the start page is off, the chain
        // stops and page_seen stays false.
        QTimer::singleShot(tries == 0 ? 0 : 10, &timers, [this, act, tries] {
            // The window may be gone, since some tests reset it between names.
            start_window* page = m ? m->group<start_page>()->page() : nullptr;
            if (page && page->isVisible()) {
                page_seen = true;
                // The label's text is taken before `act`, which may close the page.
                page_text = page->lbl_select[1]->text();
                act(*page);
            } else if (tries < 100) {
                arm(act, tries + 1);
            }
        });
    }
    QWidget* control(const char* name) { return m->surface()->findChild<QWidget*>(QLatin1String(name)); }
    // Converts a control's place from pixels to twips, truncated to whole twips.
    QPoint twips_of(QWidget* w) {
        const canvas* c = m->surface();
        return {static_cast<int>(c->tw(w->x())), static_cast<int>(c->tw(w->y()))};
    }

    temp_db db;
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
    recording_sound_control* sound = nullptr;
    bool page_seen = false;
    QString page_text;
    // Declared last so it is destroyed first, dropping any pending checks before the window and
    // the rest of the fixture go.
    QObject timers;  // the page watch ends with the test
};

}  // namespace

// ---- first activation -------------------------------------------------------

TEST_F(first_activation, StartPageOffShowsNoPagePlaysNothingAndLoadsNoRifle) {
    // The stored value turns the start page off.
    store_setting("start", "False");
    load();
    activate_with([](start_window& p) { p.reject(); });
    EXPECT_FALSE(page_seen);
    EXPECT_TRUE(sound->log.empty());
    EXPECT_TRUE(m->summary_box()->isHidden());
    EXPECT_FALSE(m->action("mnu_file_delete")->isEnabled());
    EXPECT_TRUE(s.ui.focus_done);
    EXPECT_FALSE(m->group<prefs_group>()->check_prefs_start->isChecked());
    EXPECT_FALSE(control("lbl_clicks")->isHidden());
    EXPECT_EQ(m->surface()->back_color(), QColor(Qt::white));
    // Once per run.
    activate_with([](start_window& p) { p.reject(); });
    // The second activation finds no page either, through all its retries.
    EXPECT_FALSE(page_seen);
}

TEST_F(first_activation, NoLastRifleOffersAnEmptyNameAndOpensSelectRifle) {
    load();
    QColor background_while_up;
    QImage toolbar_while_up;
    auto toolbar_look = [this] {
        return m->surface()->grab(m->toolbar()->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Records the background and toolbar while the page is up, then makes the page's second choice
    // with no last rifle stored.
    activate_with([&](start_window& p) {
        background_while_up = m->surface()->back_color();
        toolbar_while_up = toolbar_look();
        p.choose(2);
    });
    ASSERT_TRUE(page_seen);
    // No last rifle is stored, so the name in the sentence is empty.
    EXPECT_EQ(page_text, QStringLiteral("Select the last rifle used, ."));
    EXPECT_EQ(background_while_up, QColor(128, 128, 128));
    EXPECT_EQ(m->surface()->back_color(), QColor(Qt::white));
    // The toolbar looked then as it does on the white window.
    EXPECT_EQ(toolbar_while_up, toolbar_look());
    // The sounds were read by the load step; the shot started the page, its
    // end is reported later.
    EXPECT_EQ(sound->loaded, (lines{"rifle.wav", "hole.wav", "glass.wav"}));
    // Only the open and play of the shot: its end, which would close it and play the hole, has not
    // been reported.
    EXPECT_EQ(sound->log, (lines{"FileName=rifle.wav", "Wait=True", "Command=open", "Notify=True", "Command=play"}));
    // Choice 3: the Select Rifle frame, moved to its place.
    QWidget* frame = control("frm_select_rifle");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(s.ui.panel_open);
    // The same place the small-screen test lists for this frame.
    EXPECT_EQ(twips_of(frame), QPoint(2160, 1725));
    // The page's choice reads 0 after it has been carried out.
    EXPECT_EQ(m->group<start_page>()->state.start_choice, 0);
}

TEST_F(first_activation, PageTextsAndRowsAroundTheHole) {
    // A short name, a long one that wraps to a third line, and the longest
    // name without a blank, which cannot wrap.
    for (const char* name : {"Alpha", "Old Betsy the .30-06 Sprg", "Remington700Sendero300WSM"}) {
        SCOPED_TRACE(name);
        // A new window and session for each name, so the first activation and its page run again.
        m.reset();
        s = session{};
        store_setting("last_gun", name);
        store_setting("last_gun_ID", " 50");
        load();
        activate_with([&](start_window& p) {
            EXPECT_EQ(p.windowTitle(), QStringLiteral("Brevanta TARNELL Edition"));
            EXPECT_EQ(p.lbl_select[0]->text(), QStringLiteral("Select the Demonstration Rifle."));
            EXPECT_EQ(p.lbl_select[2]->text(), QStringLiteral("Select a different rifle."));
            EXPECT_EQ(p.lbl_select[3]->text(), QStringLiteral("Create a new rifle definition."));
            EXPECT_EQ(p.Label2->text(), QStringLiteral("Show this screen at start up."));
            EXPECT_TRUE(p.Check1->isChecked());
            // The client area is the picture; the hole is in its middle, hidden.
            EXPECT_EQ(p.size(), QSize(352, 352));
            EXPECT_TRUE(p.hole->isHidden());
            const QRect hole = p.hole->geometry();
            EXPECT_NEAR(hole.center().x(), 176, 1);
            EXPECT_NEAR(hole.center().y(), 176, 1);
            // The rows in twips: two above the hole, two below it, 100 twips
            // apart; each label 50 twips right of its icon and centred on it.
            const double tpp = twips_per_pixel_y();
            auto tw = [tpp](int pixels) { return pixels * tpp; };
            const double h = std::max(tw(p.lbl_select[0]->height()), tw(p.lbl_select[1]->height()));
            const double icon_w = tw(p.Image[3]->width());
            // The rows share one left edge: the fourth row's icon, 50 twips of gap and its label,
            // centred across the 352 pixels.
            const double x = (tw(352) - tw(p.lbl_select[3]->width()) - icon_w - 50) / 2;
            // Row one's top leaves two label heights and two gaps of 100 above the hole; row three
            // starts 100 below it, the hole's width standing for its height. With h of 200 and a
            // hole top of 2000 twips, rows one and two start at 1400 and 1700, and row two ends
            // 100 above the hole.
            const double row1 = tw(hole.top()) - 2 * h - 200, row3 = tw(hole.top()) + tw(hole.width()) + 100;
            const double tops[4] = {row1, row1 + h + 100, row3, row3 + h + 100};
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(tw(p.Image[i]->x()), x, tpp) << i;
                EXPECT_NEAR(tw(p.Image[i]->y()), tops[i], tpp) << i;
                EXPECT_NEAR(tw(p.lbl_select[i]->x()), x + icon_w + 50, tpp) << i;
                // Label and icon centres are compared in pixels, within one.
                EXPECT_NEAR(p.lbl_select[i]->geometry().center().y(), p.Image[i]->geometry().center().y(), 1) << i;
                if (i > 0) {
                    // Each icon starts below the bottom of the one above it, so no two rows
                    // overlap.
                    EXPECT_GT(p.Image[i]->y(), p.Image[i - 1]->geometry().bottom()) << i;
                }
                // Every word of the label is shown whole, inside the picture.
                const QFontMetrics fm(p.lbl_select[i]->font());
                // A label wraps only at blanks, so each word must fit its width; the last name,
                // with no blank, must fit whole on a line.
                for (const QString& word : p.lbl_select[i]->text().split(' '))
                    EXPECT_LE(fm.horizontalAdvance(word), p.lbl_select[i]->width()) << i << " " << word.toStdString();
                // 351 is the page's last pixel column and row.
                EXPECT_LE(p.lbl_select[i]->geometry().right(), 351) << i;
                EXPECT_GE(p.lbl_select[i]->y(), 0) << i;
            }
            // The check box takes a fifth row, one step below the fourth, with its text 50 twips
            // right of it on the same top.
            EXPECT_NEAR(tw(p.Check1->y()), tops[3] + h + 100, tpp);
            EXPECT_NEAR(tw(p.Label2->x()), tw(p.Check1->x()) + tw(p.Check1->width()) + 50, tpp);
            EXPECT_EQ(p.Label2->y(), p.Check1->y());
            EXPECT_LE(p.Check1->geometry().bottom(), 351);
            // The picture is black where nothing is drawn.
            const QImage shot = p.grab().toImage();
            EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::black));
            // Pictures are saved for inspection only when BREVANTA_SHOTS names a folder.
            if (const QByteArray dir = qgetenv("BREVANTA_SHOTS"); !dir.isEmpty())
                shot.save(QString::fromLocal8Bit(dir) + "/start_page_" + QString::fromLatin1(name) + ".png");
            p.reject();
        });
        ASSERT_TRUE(page_seen);
        // The three names fit, so the sentence holds each one whole.
        EXPECT_EQ(page_text, QStringLiteral("Select the last rifle used, %1.").arg(QLatin1String(name)));
    }
}

TEST_F(first_activation, ANameTooWideForThePageIsCutShortAndShownWholeAsATip) {
    // One name with no blank and one with blanks, both too wide for the page's rows.
    for (const char* name : {"WWWWWWWWWWWWWWWWWWWWWWWWW", "WWWWWWWW WWWWWWWW WWWWWWW"}) {
        SCOPED_TRACE(name);
        m.reset();
        s = session{};
        store_setting("last_gun", name);
        load();
        activate_with([&](start_window& p) {
            const QLabel* l = p.lbl_select[1];
            EXPECT_TRUE(l->text().startsWith(QStringLiteral("Select the last rifle used, W"))) << l->text().toStdString();
            // The cut text ends in an ellipsis after a whole W; the full name is kept as the tip
            // of the label and of its icon, and not of the other rows.
            EXPECT_TRUE(l->text().endsWith(QStringLiteral("W..."))) << l->text().toStdString();
            EXPECT_EQ(l->toolTip(), QLatin1String(name));
            EXPECT_EQ(p.Image[1]->toolTip(), QLatin1String(name));
            EXPECT_TRUE(p.lbl_select[0]->toolTip().isEmpty());
            // Two lines, every word whole, every row inside the picture.
            const QFontMetrics fm(l->font());
            // Under three line spacings high means at most two lines.
            EXPECT_LT(l->height(), 3 * fm.lineSpacing());
            for (const QString& word : l->text().split(' '))
                EXPECT_LE(fm.horizontalAdvance(word), l->width()) << word.toStdString();
            for (int i = 0; i < 4; ++i) {
                EXPECT_GE(p.Image[i]->y(), 0) << i;
                EXPECT_GE(p.lbl_select[i]->y(), 0) << i;
                EXPECT_LE(p.lbl_select[i]->geometry().right(), 351) << i;
            }
            p.reject();
        });
        ASSERT_TRUE(page_seen);
    }
}

TEST_F(first_activation, ClearedCheckAndDemonstrationRifle) {
    load();
    activate_with([](start_window& p) {
        p.Check1->setChecked(false);
        p.Image[0]->grab();  // the icon is drawn
        p.choose(1);
    });
    ASSERT_TRUE(page_seen);
    EXPECT_FALSE(m->summary_box()->isHidden());
    EXPECT_EQ(m->summary_box()->title(), QStringLiteral("Tovin's BAR"));
    // Clearing the check turns the start page off in the session, in the preferences frame and,
    // after unload, in the store.
    EXPECT_FALSE(s.settings.start_page_on);
    EXPECT_FALSE(m->group<prefs_group>()->check_prefs_start->isChecked());
    m->unload();
    EXPECT_EQ(settings.read(app, sec, "start", ""), QStringLiteral("False"));
}

TEST_F(first_activation, LastRifleChoiceLoadsItByItsKey) {
    load();
    // Stored by another program with an override inside: shown on the page
    // and in the caption as a typed name is kept, and kept as stored.
    const std::string stored = "Al\xe2\x80\xaepha";
    s.db->insert_new_rifle(stored_rifle(stored, 50), {});
    s.settings.last_rifle = QString::fromStdString(stored);
    s.settings.last_rifle_id = 50;
    // The last rifle is found by its key, 50.
    activate_with([](start_window& p) { p.choose(2); });
    ASSERT_TRUE(page_seen);
    EXPECT_EQ(page_text, QStringLiteral("Select the last rifle used, Alpha."));
    EXPECT_EQ(m->summary_box()->title(), QStringLiteral("Alpha"));
    EXPECT_EQ(s.rifle.rifle_id, 50);
    EXPECT_EQ(s.rifle.rifle_name, stored);
    EXPECT_EQ(s.settings.last_rifle, QString::fromStdString(stored));
}

TEST_F(first_activation, LastRifleWhoseKeyHoldsAnotherRifleIsNotLoaded) {
    // The settings remember Alpha under key 3; another copy of the program
    // has deleted Alpha and stored Kilo, which took key 3. The last-rifle
    // choice finds no Alpha: the registry message, and no rifle.
    load();
    s.db->insert_new_rifle(stored_rifle("Alpha", 3), {});
    {
        // A second store on the same file stands for the other copy; the block closes it before
        // the activation.
        store other(db.path());
        other.delete_rifle(3, {});
        // The new rifle must take the freed key for the check below to mean anything.
        ASSERT_EQ(other.insert_new_rifle(stored_rifle("Kilo", 3), {}).gun_ID, 3);
    }
    s.settings.last_rifle = QStringLiteral("Alpha");
    s.settings.last_rifle_id = 3;
    d.expect_msg("You can not select the rifle Alpha.  It is not in your database.  Your Registry is corrupt.  "
                 "Select a rifle to correct.",
                 16, "Select Last Rifle");
    activate_with([](start_window& p) { p.choose(2); });
    ASSERT_TRUE(page_seen);
    EXPECT_EQ(page_text, QStringLiteral("Select the last rifle used, Alpha."));
    // All scripted messages were used, so the registry message was shown.
    EXPECT_TRUE(d.done());
    EXPECT_TRUE(m->summary_box()->isHidden());
    EXPECT_NE(s.rifle.rifle_name, "Kilo");
    // No rifle is current, so the calculations stay off.
    EXPECT_FALSE(m->action("mnu_calc")->isEnabled());
    EXPECT_EQ(s.settings.last_rifle, QStringLiteral("Alpha"));
}

TEST_F(first_activation, NewRifleChoiceRunsFileNewRifle) {
    load();
    // File > New Rifle asks for the name first; Cancel ends it.
    d.expect_input("Enter name you want to give this rifle", "", "Rifle Name");
    activate_with([](start_window& p) { p.choose(4); });
    ASSERT_TRUE(page_seen);
    EXPECT_TRUE(m->summary_box()->isHidden());
    // Cancelling leaves no rifle loaded and the toolbar enabled.
    EXPECT_TRUE(m->toolbar()->isEnabled());
}

// The page from the keyboard: Tab goes from icon to icon, Enter or Space
// chooses; the page has no minimize or maximize button.
struct key_choice {
    int tabs;     // from the first icon
    Qt::Key key;
    bool demo;    // the demonstration rifle loaded; else Select Rifle opened
};

class start_page_keys : public first_activation, public ::testing::WithParamInterface<key_choice> {};

// No tabs and Return choose the demonstration rifle; one tab and Space, with no last rifle stored,
// and two tabs and keypad Enter both end in the Select Rifle frame.
INSTANTIATE_TEST_SUITE_P(Keys, start_page_keys,
                         ::testing::Values(key_choice{0, Qt::Key_Return, true}, key_choice{1, Qt::Key_Space, false},
                                           key_choice{2, Qt::Key_Enter, false}));

TEST_P(start_page_keys, TabAndEnterOrSpaceChoose) {
    const key_choice& way = GetParam();
    load();
    bool fixed = false, focus_on_icon = false;
    activate_with([&](start_window& p) {
        fixed = !(p.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) &&
                declared_only_as(&p, Qt::Dialog);
        // The page must be the active window for key clicks to reach it; if it never becomes
        // active it is rejected, and focus_on_icon stays false to fail the test.
        p.activateWindow();
        if (!QTest::qWaitForWindowActive(&p)) return p.reject();
        p.Image[0]->setFocus(Qt::TabFocusReason);
        // Each key goes to whatever holds focus, since Tab moves it.
        for (int i = 0; i < way.tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focus_on_icon = p.Image[way.tabs]->hasFocus();
        QTest::keyClick(QApplication::focusWidget(), way.key);
    });
    ASSERT_TRUE(page_seen);
    EXPECT_TRUE(fixed);
    EXPECT_TRUE(focus_on_icon);
    if (way.demo)
        EXPECT_EQ(m->summary_box()->title(), QStringLiteral("Tovin's BAR"));
    else
        EXPECT_FALSE(control("frm_select_rifle")->isHidden());
}

TEST_F(first_activation, ClosingThePageFromItsFrameLoadsNothing) {
    load();
    // Closing the page makes no choice: nothing loads and the start page stays on.
    activate_with([](start_window& p) { p.close(); });
    ASSERT_TRUE(page_seen);
    EXPECT_TRUE(m->summary_box()->isHidden());
    EXPECT_TRUE(s.settings.start_page_on);
    EXPECT_TRUE(m->group<prefs_group>()->check_prefs_start->isChecked());
}

TEST_F(first_activation, HoleSoundWhileThePageIsUpShowsTheHole) {
    load();
    bool hole_shown = false;
    activate_with([&](start_window& p) {
        // The log is cleared so only the sounds that follow the shot's end are compared.
        sound->log.clear();
        // Reports the end of the shot while the page is still up.
        sound->finish();
        hole_shown = !p.hole->isHidden();
        p.reject();
    });
    EXPECT_TRUE(hole_shown);
    EXPECT_TRUE(m->group<start_page>()->state.played_hole_sound);
    // The shot is closed before the hole sound is opened and played.
    EXPECT_EQ(sound->log, (lines{"Notify=False", "Command=close", "FileName=hole.wav", "Command=open", "Wait=True",
                                 "Command=play"}));
}

TEST_F(first_activation, ShotEndingAfterThePageClosedPlaysTheHoleOnceAndTouchesNoWindow) {
    load();
    activate_with([](start_window& p) { p.choose(1); });
    ASSERT_TRUE(page_seen);
    // The page has gone by the time the shot ends.
    EXPECT_EQ(m->group<start_page>()->page(), nullptr);
    sound->log.clear();
    sound->finish();  // the page is gone
    // Six entries, as many as the hole sound logs while the page is up.
    EXPECT_EQ(sound->log.size(), 6u);
    EXPECT_TRUE(m->group<start_page>()->state.played_hole_sound);
    sound->log.clear();
    // A second end of the shot plays nothing: the hole is played once.
    sound->finish();
    EXPECT_TRUE(sound->log.empty());
}

TEST_F(first_activation, SmallScreenWarnsAndFramesTakeTheirPlaces) {
    store_setting("start", "False");
    load();
    // A window that leaves less than 1500 twips of the screen's height.
    const double tpp = m->surface()->twips_per_pixel();
    const int screen_h = static_cast<int>(m->screen()->geometry().height() * tpp);
    m->set_size_twips(9435, screen_h - 1000);
    d.expect_msg(small_fonts, 48, "TARNELL Edition");
    // The warning is scripted before the activation that raises it.
    m->first_activation();
    EXPECT_TRUE(s.ui.small_screen);
    // The fixed places (left, top in twips).
    const struct {
        const char* name;
        QPoint place;
    } places[] = {
        {"frm_cartridge2", {1875, 1020}},     {"frm_chrono_delete", {1620, 2775}}, {"frm_delete_cartridge", {1875, 1050}},
        {"frm_edit_scope", {2460, 1713}},     {"frm_elevation", {3708, 525}},      {"frm_moa", {3720, 525}},
        {"frm_prefs", {510, 405}},            {"frm_range2", {2280, 1725}},        {"frm_select_rifle", {2160, 1725}},
        {"image_cloud", {5460, 820}},         {"lbl_cloud", {7200, 1205}},
    };
    for (const auto& p : places) {
        QWidget* w = control(p.name);
        ASSERT_NE(w, nullptr) << p.name;
        // Each listed control is a direct child of the drawing surface, so its place is in the
        // surface's own twips.
        EXPECT_EQ(w->parentWidget(), m->surface()) << p.name;
        EXPECT_NEAR(m->surface()->tw(w->x()), p.place.x(), tpp) << p.name;
        EXPECT_NEAR(m->surface()->tw(w->y()), p.place.y(), tpp) << p.name;
    }
    // The summary box under the toolbar; the active-cartridge frame beside its
    // conditions line, overlapping its right edge by 25 twips.
    QGroupBox* box = m->summary_box();
    // The box's top sits at the toolbar's height, compared in whole twips.
    EXPECT_EQ(twips_of(box).y(), static_cast<int>(m->surface()->tw(m->toolbar()->height())));
    EXPECT_EQ(twips_of(box).x(), 15);
    QWidget* cart = control("frm_active_cart");
    ASSERT_NE(cart, nullptr);
    EXPECT_NEAR(m->surface()->tw(cart->x()), m->surface()->tw(box->x() + box->width()) - 25, tpp);
    EXPECT_NEAR(m->surface()->tw(cart->y()), m->surface()->tw(box->y() + m->summary("summary_conditions")->y()), tpp);
    // The progress bar 200 twips from the right edge, its caption centred over it.
    results_area& a = *m->results();
    EXPECT_NEAR(a.left_of(a.working2) + a.width_of(a.working2), a.inner_width() - 200, tpp);
    EXPECT_NEAR(a.left_of(a.lbl_working2) + a.width_of(a.lbl_working2) / 2,
                a.left_of(a.working2) + a.width_of(a.working2) / 2, tpp);
    // The bar starts right under its caption.
    EXPECT_NEAR(a.top_of(a.working2), a.top_of(a.lbl_working2) + a.height_of(a.lbl_working2), tpp);
}

TEST_F(first_activation, RoomEnoughGivesNoWarning) {
    store_setting("start", "False");
    load();
    m->first_activation();
    EXPECT_FALSE(s.ui.small_screen);
}

TEST_F(first_activation, ShowingTheWindowRunsItOnce) {
    store_setting("start", "False");
    load();
    EXPECT_FALSE(m->first_activation_on_focus);  // off under the test runner
    // Turned on so that showing and activating the window runs the first activation.
    m->first_activation_on_focus = true;
    int runs = 0;
    m->on_first_activation([&] { ++runs; });
    m->show();
    m->activateWindow();
    // Waits up to 50 turns of 10 ms for the activation to finish.
    for (int i = 0; i < 50 && !s.ui.focus_done; ++i) QTest::qWait(10);
    EXPECT_TRUE(s.ui.focus_done);
    QTest::qWait(20);
    // A direct call after the activation already ran adds no run.
    m->first_activation();
    EXPECT_EQ(runs, 1);
}

// ---- Resize ------------------------------------------------------------------

namespace {

class resize_layout : public first_activation {
protected:
    // Start page off and first activation done before the window is shown, so the resize tests
    // meet no page or warning; the demonstration rifle is loaded last.
    void SetUp() override {
        store_setting("start", "False");
        load();
        m->results()->set_frame_ms(0);
        m->first_activation();
        m->show();
        settle();
        m->load_demo_rifle();
    }
    // Five short waits let the resize and show events be delivered.
    static void settle() {
        for (int i = 0; i < 5; ++i) QTest::qWait(5);
    }
    // Runs the velocity calculation at `range` yards, answering its distance prompt.
    void vel(const char* range) {
        d.expect_input("Enter distance in yards.", range, "Calculate Error");
        m->click("mnu_calc_vel");
    }
    int plays() const {
        int n = 0;
        // Counts only the play commands in the recorded log.
        for (const std::string& l : sound->log) n += l == "Command=play";
        return n;
    }
    results_area& a() { return *m->results(); }
};

}  // namespace

TEST_F(resize_layout, MaximizedShowsGraphicAndTableSilentlyAndRestoringShowsTheGraphicAlone) {
    vel("300");
    ASSERT_FALSE(a().shooter->isHidden());
    ASSERT_TRUE(a().Grid1->isHidden());
    EXPECT_GT(plays(), 0);  // the shot of the animation
    sound->log.clear();

    m->showMaximized();
    settle();
    ASSERT_TRUE(m->isMaximized());
    EXPECT_FALSE(a().shooter->isHidden());
    EXPECT_FALSE(a().Grid1->isHidden());
    // The table sits below the graphic.
    EXPECT_GT(a().top_of(a().Grid1), a().top_of(a().shooter));
    EXPECT_EQ(plays(), 0);
    EXPECT_TRUE(s.settings.sound_on);
    EXPECT_TRUE(m->action("mnu_options_sound_on")->isChecked());
    // While maximized both views show, so the view menu is off.
    EXPECT_FALSE(m->action("mnu_view")->isEnabled());
    EXPECT_TRUE(a().lbl_lead->isHidden());
    auto* clicks = static_cast<QLabel*>(m->surface()->findChild<QWidget*>("lbl_clicks"));
    // The clicks label's right edge stays 200 twips in from the window's width.
    EXPECT_NEAR(a().left_of(clicks) + a().width_of(clicks), m->width_twips() - 200, m->surface()->twips_per_pixel());
    if (const QByteArray dir = qgetenv("BREVANTA_SHOTS"); !dir.isEmpty())
        m->grab().save(QString::fromLocal8Bit(dir) + "/maximized.png");

    m->showNormal();
    settle();
    EXPECT_FALSE(a().shooter->isHidden());
    EXPECT_TRUE(a().Grid1->isHidden());
    EXPECT_TRUE(m->action("mnu_view")->isEnabled());
    EXPECT_EQ(plays(), 0);
    m->unload();
    // Maximizing did not turn sound off: the setting is saved as on.
    EXPECT_EQ(settings.read(app, sec, "sound", ""), QStringLiteral("True"));
}

TEST_F(resize_layout, RestoringWithTheTableChosenShowsTheTableAlone) {
    vel("300");
    m->click("mnu_viewtable");
    ASSERT_FALSE(a().Grid1->isHidden());
    m->showMaximized();
    settle();
    EXPECT_FALSE(a().shooter->isHidden());
    EXPECT_FALSE(a().Grid1->isHidden());
    m->showNormal();
    settle();
    EXPECT_TRUE(a().shooter->isHidden());
    EXPECT_FALSE(a().Grid1->isHidden());
    // Restoring with the table chosen leaves the graphic view off.
    EXPECT_FALSE(s.options.graphic_view);
}

TEST_F(resize_layout, SmallScreenMaximizedShowsTheChosenViewOnly) {
    // A small screen keeps only the chosen view, the graphic, even maximized.
    s.ui.small_screen = true;
    vel("300");
    m->showMaximized();
    settle();
    EXPECT_FALSE(a().shooter->isHidden());
    EXPECT_TRUE(a().Grid1->isHidden());
    EXPECT_TRUE(m->action("mnu_view")->isEnabled());
}

TEST_F(resize_layout, MinimizingAndRestoringWithNoResultOnlyMovesTheLabels) {
    m->showMinimized();
    settle();
    m->showNormal();
    settle();
    EXPECT_TRUE(a().shooter->isHidden());
    EXPECT_TRUE(a().Grid1->isHidden());
    // No result is shown, so nothing is drawn or played.
    EXPECT_TRUE(sound->log.empty());
}

TEST_F(resize_layout, ShrinkingBelowTheResultSizeAsksToResizeTheWindow) {
    const QString narrow = QStringLiteral("Window is too narrow to display results.  Do you want it resized?");
    const struct {
        int answer;
        bool result_kept;
    } rows[] = {{btn_no, false}, {btn_yes, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.answer);
        vel("300");
        ASSERT_FALSE(a().shooter->isHidden());
        d.expect_msg(narrow, 36, "", r.answer);
        // 8000 twips is narrower than the 9432 the window takes for results when Yes is given.
        m->set_size_twips(8000, 6430);
        settle();
        // The narrow-window question must have been asked.
        d.done();
        EXPECT_EQ(s.ui.resize_refused, !r.result_kept);
        // No: the results are cleared and the window keeps the size it was given.
        // Yes: the window takes the smallest size for results and the graphic
        // is drawn again.
        EXPECT_EQ(!a().shooter->isHidden(), r.result_kept);
        EXPECT_TRUE(a().Grid1->isHidden());
        const double tpp = m->surface()->twips_per_pixel();
        EXPECT_NEAR(m->width_twips(), r.result_kept ? 9432 : 8000, tpp);
        // Back to a width that holds results before the next row calculates again.
        m->set_size_twips(9435, 6430);
        settle();
    }
}

TEST_F(resize_layout, TheScopeMessageStaysCentredThroughMaximizeAndRestore) {
    d.expect_input("Enter distance in yards.", "300", "Calculate Scope Adjustments");
    m->click("mnu_calc_moa_range");
    ASSERT_FALSE(a().lbl_MOA->isHidden());
    const QString message = a().lbl_MOA->text();
    // Centred when its left edge is within one pixel of half the space the message leaves.
    auto centred = [this] {
        return std::abs(a().left_of(a().lbl_MOA) - (m->width_twips() - a().width_of(a().lbl_MOA)) / 2) <=
               m->surface()->twips_per_pixel();
    };
    m->showMaximized();
    settle();
    ASSERT_TRUE(m->isMaximized());
    EXPECT_FALSE(a().lbl_MOA->isHidden());
    EXPECT_EQ(a().lbl_MOA->text(), message);
    EXPECT_TRUE(centred());
    m->showNormal();
    settle();
    EXPECT_FALSE(a().lbl_MOA->isHidden());
    EXPECT_EQ(a().lbl_MOA->text(), message);
    EXPECT_TRUE(centred());
    // A result without the message keeps it hidden.
    vel("300");
    m->showMaximized();
    settle();
    // The velocity result hides the scope message, and maximizing does not bring it back.
    EXPECT_TRUE(a().lbl_MOA->isHidden());
}

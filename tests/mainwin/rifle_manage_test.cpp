// Edit > Rifle > Name and File > Delete Rifle with its chronograph frame, the
// refusals, and the memory of the last two rifles used.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include "mainwin/prefs.h"
#include "mainwin/print_cmds.h"
#include "mainwin/results_area.h"
#include "mainwin/new_rifle.h"
#include "mainwin/rifle_manage.h"
#include "rifles/store_failure.h"
#include "select_rifle_fixture.h"
#include "../pasted_texts.h"

namespace {

const QString forever_question = QStringLiteral("Do you want to FOREVER delete the rifle %1?");

class rifle_manage_window : public rifle_window {
protected:
    void SetUp() override {
        rifle_window::SetUp();
        add(rifle("Alpha", 50));
        add(rifle("Bravo", 51));
    }
    rifle_manage& g() { return *m->group<rifle_manage>(); }
    void rename(const QString& typed) {
        d.expect_input("Enter name you want to give this rifle", typed, "Rifle Name");
        m->click("mnu_edit_rifle_name");
    }
    void add_chrono(std::int32_t gun, std::int32_t cart, double mv) {
        s.db->insert_chrono(chrono_row{gun, cart, mv, ymd(2024, 6, 1)}, {}, {}, {});
    }
    bool rifle_stored(std::int32_t id) { return s.db->load_rifle(id).has_value(); }
};

}  // namespace

// ---- rename ------------------------------------------------------------------

TEST_F(rifle_manage_window, ExistingNamesInAnyCaseAreRefused) {
    choose("Bravo");
    for (const char* typed : {"alpha", "ALPHA", "Bravo", "bravo"}) {
        d.expect_input("Enter name you want to give this rifle", typed, "Rifle Name");
        d.expect_msg("This name already exists.", 0, "");
        m->click("mnu_edit_rifle_name");
        d.done();
        EXPECT_EQ(m->summary_box()->title(), QStringLiteral("Bravo")) << typed;
        EXPECT_EQ(s.db->load_rifle(51)->Name, "Bravo");
    }
}

TEST_F(rifle_manage_window, NewNameIsWrittenUnderTheSameKeyAndRemembered) {
    choose("Alpha");
    choose("Bravo");
    rename("Charlie's .308 with a very long name");
    const std::string cut = "Charlie's .308 with a ver";
    EXPECT_EQ(m->summary_box()->title(), QString::fromStdString(cut));
    EXPECT_EQ(s.rifle.rifle_name, cut);
    EXPECT_EQ(s.settings.last_rifle, QString::fromStdString(cut));
    EXPECT_EQ(s.settings.last_rifle_id, 51);
    EXPECT_EQ(s.settings.prev_rifle, QStringLiteral("Alpha"));
    const auto row = s.db->load_rifle(51);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Name, cut);
    EXPECT_EQ(row->Z_yards, 200);
    EXPECT_EQ(row->theta, 0.0021);
}

TEST_F(rifle_manage_window, PastedNameIsKeptOnOneLineAndCutOnAWholeCharacter) {
    choose("Bravo");
    for (const pasted_text& c : pasted_texts()) {
        SCOPED_TRACE(c.what);
        rename(c.typed);
        EXPECT_TRUE(d.done());
        EXPECT_EQ(m->summary_box()->title(), c.kept);
        EXPECT_EQ(QString::fromStdString(s.db->load_rifle(51)->Name), c.kept);
        EXPECT_EQ(s.settings.last_rifle, c.kept);
    }
    m->unload();
    EXPECT_EQ(settings.read("brevanta", "startup", "last_gun", ""), pasted_texts().back().kept);
}

TEST_F(rifle_manage_window, StoredNameIsShownAsATypedOneIsKeptAndItsRowIsFoundByItsKey) {
    // Names another program has written into the file, of a rifle and of its
    // cartridge's maker and type: every list, caption and box shows them as a
    // typed name is kept, the stored bytes stay, and the rifle is chosen,
    // rewritten and deleted by its key.
    std::int32_t key = 60;
    for (const pasted_text& c : pasted_texts()) {
        SCOPED_TRACE(c.what);
        const std::string stored = c.typed.toStdString();
        rifle_row r = rifle(stored, ++key);
        r.cart_ID = add_user_cartridge(49, stored, 150, stored, "Spitzer");
        add(r);
        add_chrono(51, r.cart_ID, 3010);

        m->click("mnu_selectrifle");
        const int item = list()->findData(key);
        ASSERT_GE(item, 0);
        EXPECT_EQ(list()->itemText(item), c.shown);
        list()->setCurrentIndex(item);
        sel().sel_rifle_OK_button->click();
        ASSERT_TRUE(d.done());
        EXPECT_EQ(s.rifle.rifle_id, key);
        EXPECT_EQ(m->summary_box()->title(), c.shown);
        EXPECT_EQ(summary("summary_manu"), c.shown + " " + c.shown);
        EXPECT_EQ(s.rifle.rifle_name, stored);
        EXPECT_EQ(s.settings.last_rifle, c.typed);
        // The printed results page names them so too.
        const reports::results_page_input page = m->group<print_cmds>()->results_input();
        EXPECT_EQ(page.rifle_name, c.shown);
        EXPECT_EQ(page.cart_maker_text, c.shown + " " + c.shown);
        // A rewrite of the row keeps its name as it is stored.
        ASSERT_TRUE(m->group<new_rifle_group>()->save_rifle());
        EXPECT_EQ(s.db->load_rifle(key)->Name, stored);

        // Bravo's reading of the cartridge, in Delete Rifle's frame.
        choose("Bravo");
        m->click("mnu_file_delete");
        ASSERT_GT(g().lst_chrono_delete->count(), 0);
        EXPECT_EQ(g().lst_chrono_delete->item(g().lst_chrono_delete->count() - 1)->text(),
                  c.shown + " 150 gr. " + c.shown + " Spitzer");
        g().btn_chrono_delete_cancel_button->click();

        m->click("mnu_selectrifle");
        list()->setCurrentIndex(list()->findData(key));
        sel().sel_rifle_OK_button->click();
        d.expect_msg(forever_question.arg(c.shown), 20, "Delete Rifle", btn_yes);
        m->click("mnu_file_delete");
        ASSERT_TRUE(d.done());
        EXPECT_FALSE(rifle_stored(key));
        EXPECT_TRUE(rifle_stored(51));
    }

    // A stored rifle shown with the demonstration rifle's name is a stored
    // rifle: it is loaded, renamed and deleted as any other.
    add(rifle(std::string("Tovin's") + "\xe2\x80\xad" + " BAR", 70));
    m->click("mnu_selectrifle");
    const int item = list()->findData(70);
    ASSERT_GE(item, 0);
    EXPECT_EQ(list()->itemText(item), "Tovin's BAR");
    list()->setCurrentIndex(item);
    sel().sel_rifle_OK_button->click();
    EXPECT_EQ(s.rifle.rifle_id, 70);
    EXPECT_EQ(m->summary_box()->title(), "Tovin's BAR");
    EXPECT_TRUE(m->rifle_usable());
    d.expect_msg(forever_question.arg("Tovin's BAR"), 20, "Delete Rifle", btn_yes);
    m->click("mnu_file_delete");
    ASSERT_TRUE(d.done());
    EXPECT_FALSE(rifle_stored(70));
    EXPECT_TRUE(rifle_stored(2));
}

TEST_F(rifle_manage_window, EmptyNameOrCancelChangesNothing) {
    choose("Alpha");
    rename("");
    EXPECT_EQ(m->summary_box()->title(), QStringLiteral("Alpha"));
    EXPECT_EQ(s.db->load_rifle(50)->Name, "Alpha");
}

TEST_F(rifle_manage_window, DemonstrationRifleIsRefused) {
    m->load_demo_rifle();
    d.expect_msg("Can't edit the Demonstration Rifle", 48, "Edit Rifle Name");
    m->click("mnu_edit_rifle_name");
    d.expect_msg("Can't delete the Demonstration Rifle", 48, "Delete Rifle");
    m->click("mnu_file_delete");
}

// ---- delete ------------------------------------------------------------------

TEST_F(rifle_manage_window, ForeverQuestionYesDeletesNoKeeps) {
    choose("Alpha");
    d.expect_msg(forever_question.arg("Alpha"), 20, "Delete Rifle", btn_no);
    m->click("mnu_file_delete");
    EXPECT_TRUE(rifle_stored(50));
    EXPECT_FALSE(m->summary_box()->isHidden());

    d.expect_msg(forever_question.arg("Alpha"), 20, "Delete Rifle", btn_yes);
    m->click("mnu_file_delete");
    EXPECT_FALSE(rifle_stored(50));
    EXPECT_TRUE(m->summary_box()->isHidden());
    EXPECT_FALSE(m->action("mnu_file_delete")->isEnabled());
}

TEST_F(rifle_manage_window, ChronoRowsAreListedAndGoWithTheRifleOnOk) {
    const auto carts = s.db->cartridges(49);
    ASSERT_GE(carts.size(), 1u);
    choose("Alpha");
    add_chrono(50, 27, 3050);
    add_chrono(50, 27, 3010);
    add_chrono(51, 27, 3000);  // another rifle's reading stays
    m->click("mnu_file_delete");
    EXPECT_FALSE(g().frm_chrono_delete->isHidden());
    EXPECT_TRUE(s.ui.panel_open);
    ASSERT_EQ(g().lst_chrono_delete->count(), 2);
    EXPECT_EQ(g().lst_chrono_delete->item(0)->text(), QStringLiteral("Winchester 150 gr. Super-X Power-Point"));
    if (const QByteArray dir = qgetenv("BREVANTA_SHOTS"); !dir.isEmpty())
        m->grab().save(QString::fromLocal8Bit(dir) + "/chrono_delete.png");
    // Panel-locked commands wait for the answer.
    m->click("mnu_file_delete");
    g().btn_chrono_delete_OK_button->click();  // no further question
    EXPECT_TRUE(g().frm_chrono_delete->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_FALSE(s.ui.chrono_loss_ok);
    EXPECT_FALSE(rifle_stored(50));
    EXPECT_TRUE(chrono_rows(db.path(), 50).empty());
    EXPECT_EQ(chrono_rows(db.path(), 51).size(), 1u);
    EXPECT_TRUE(m->summary_box()->isHidden());
}

TEST_F(rifle_manage_window, CancelInTheChronoFrameKeepsAllThreeRows) {
    choose("Alpha");
    add_chrono(50, 27, 3050);
    add_chrono(50, 27, 3010);
    m->click("mnu_file_delete");
    g().btn_chrono_delete_cancel_button->click();
    EXPECT_TRUE(g().frm_chrono_delete->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_TRUE(rifle_stored(50));
    EXPECT_EQ(chrono_rows(db.path(), 50).size(), 2u);
    EXPECT_FALSE(m->summary_box()->isHidden());
    // A later delete asks again.
    m->click("mnu_file_delete");
    EXPECT_FALSE(g().frm_chrono_delete->isHidden());
    g().btn_chrono_delete_cancel_button->click();
}

TEST_F(rifle_manage_window, ReadingsOfADeletedOrDamagedCartridgeOrRowAreListedAndDeleted) {
    choose("Alpha");
    add_chrono(50, 27, 3050);
    // A reading of a cartridge deleted since, one of a cartridge whose weight
    // is text, one of a cartridge whose velocity is text, and one whose own
    // row cannot be read.
    const std::int32_t gone = add_user_cartridge(49, "Acme", 150, "Handload", "Spitzer");
    const std::int32_t heavy = add_user_cartridge(49, "Acme", 170, "Handload", "Spitzer");
    const std::int32_t fast = add_user_cartridge(49, "Acme", 160, "Handload", "Spitzer");
    add_chrono(50, gone, 2900);
    add_chrono(50, heavy, 2800);
    add_chrono(50, fast, 2850);
    s.db->delete_cartridge(gone, {});
    raw_db raw(db.path());
    raw.exec("UPDATE cartridge SET Weight = 'heavy' WHERE cart_ID = " + std::to_string(heavy));
    raw.exec("UPDATE cartridge SET mv = 'fast' WHERE cart_ID = " + std::to_string(fast));
    raw.exec("INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (50, 'abc', 'fast', 'no date')");
    m->click("mnu_file_delete");
    const QStringList want{"Winchester 150 gr. Super-X Power-Point", rifle_manage::missing_cartridge,
                           "Acme Handload Spitzer" + rifle_manage::damaged_mark,
                           "Acme 160 gr. Handload Spitzer" + rifle_manage::damaged_mark, rifle_manage::damaged_reading};
    ASSERT_EQ(g().lst_chrono_delete->count(), want.size());
    for (int i = 0; i < want.size(); ++i) EXPECT_EQ(g().lst_chrono_delete->item(i)->text(), want[i]);
    g().btn_chrono_delete_OK_button->click();
    EXPECT_FALSE(rifle_stored(50));
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono WHERE gun_ID = 50"), 0);
    EXPECT_TRUE(m->summary_box()->isHidden());
}

TEST_F(rifle_manage_window, DeletingARifleAnotherCopyDeletedEndsAsADelete) {
    // A second copy of the program on the same file deletes the rifle shown
    // while the question or the chrono frame is up; an older version has
    // left a reading of it behind. The delete takes what is left and ends as
    // any delete, without a box: no reading without its rifle stays.
    store other(db.path());
    raw_db raw(db.path());
    for (const bool with_chrono : {false, true}) {
        SCOPED_TRACE(with_chrono);
        add(rifle("Charlie", 52));
        choose("Bravo");
        choose("Charlie");
        auto other_deletes = [&] {
            other.delete_rifle(52, {});
            raw.exec("INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (52, 27, 3050, '2024-01-02')");
        };
        if (with_chrono) {
            add_chrono(52, 27, 3010);
            m->click("mnu_file_delete");
            ASSERT_FALSE(g().frm_chrono_delete->isHidden());
            other_deletes();
            g().btn_chrono_delete_OK_button->click();
        } else {
            d.on_show = [&](const shown_box&) { other_deletes(); };
            d.expect_msg(forever_question.arg("Charlie"), 20, "Delete Rifle", btn_yes);
            m->click("mnu_file_delete");
            d.on_show = nullptr;
        }
        d.done();
        EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono WHERE gun_ID = 52"), 0);
        EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono WHERE gun_ID NOT IN (SELECT gun_ID FROM rifle)"), 0);
        EXPECT_TRUE(m->summary_box()->isHidden());
        EXPECT_FALSE(s.ui.panel_open);
        EXPECT_EQ(s.settings.last_rifle, QStringLiteral("Bravo"));
        EXPECT_EQ(s.settings.prev_rifle, QString());
    }
}

TEST_F(rifle_manage_window, DeletingStepsTheLastRifleMemoryBack) {
    choose("Alpha");
    choose("Bravo");
    EXPECT_EQ(s.settings.prev_rifle, QStringLiteral("Alpha"));
    d.expect_msg(forever_question.arg("Bravo"), 20, "Delete Rifle", btn_yes);
    m->click("mnu_file_delete");
    EXPECT_EQ(s.settings.last_rifle, QStringLiteral("Alpha"));
    EXPECT_EQ(s.settings.last_rifle_id, 50);
    EXPECT_EQ(s.settings.prev_rifle, QString());
    EXPECT_EQ(s.settings.prev_rifle_id, 0);
    // Loading A again and deleting it leaves no last rifle.
    choose("Alpha");
    d.expect_msg(forever_question.arg("Alpha"), 20, "Delete Rifle", btn_yes);
    m->click("mnu_file_delete");
    EXPECT_EQ(s.settings.last_rifle, QString());
    EXPECT_EQ(s.settings.last_rifle_id, 0);
}

TEST_F(rifle_manage_window, ActiveCartridgeAndClosedLockRefuse) {
    choose("Alpha");
    m->results()->set_frame_ms(0);
    auto result_on_screen = [this] {
        d.expect_input("Enter distance in yards.", "300", "Calculate Error");
        m->click("mnu_calc_vel");
        ASSERT_FALSE(m->results()->shooter->isHidden());
    };
    result_on_screen();
    s.active.active_on = true;
    d.expect_msg("Can't delete a rifle with an Active Cartridge", 48, "Delete Rifle");
    m->click("mnu_file_delete");
    EXPECT_TRUE(m->results()->shooter->isHidden());  // the results are cleared all the same
    s.active.active_on = false;
    result_on_screen();
    // Protection switched on in Preferences, with no password set.
    m->click("mnu_edit_pref");
    m->group<prefs_group>()->check_password->setChecked(true);
    m->group<prefs_group>()->btn_prefs_OK_button->click();
    ASSERT_FALSE(s.options.edits_unlocked);
    result_on_screen();
    d.expect_msg("You must Enable Edit Save in the Password\r\nselection of the Options Menu to delete a rifle.", 0,
                 "Delete Rifle");
    m->click("mnu_file_delete");
    EXPECT_TRUE(m->results()->shooter->isHidden());
    EXPECT_TRUE(rifle_stored(50));
    EXPECT_FALSE(m->summary_box()->isHidden());
    // Enable Edit Save opens the lock; the delete then goes ahead.
    d.expect_input("Enter your Password.", "", "Enable Rifle File Changes", true);
    m->click("mnu_options_password_enable");
    d.expect_msg(forever_question.arg("Alpha"), 20, "Delete Rifle", btn_yes);
    m->click("mnu_file_delete");
    EXPECT_FALSE(rifle_stored(50));
}

// ---- rows that cannot be written or read ---------------------------------------

TEST_F(rifle_manage_window, RenameOrDeleteThatCannotBeStoredKeepsTheStoredRifle) {
    // One database box each; the rifle, its chrono rows, the summary box and
    // the last-rifle memory stay as stored.
    enum class command { rename, delete_asked, delete_with_chrono };
    struct row {
        command c;
        const char* current;  // Alpha (50) has no chrono rows, Bravo (51) one
        const char* before;
        std::int32_t id;
    };
    add_chrono(51, 27, 3050);
    raw_db(db.path()).fail_writes("rifle");
    const row rows[] = {{command::rename, "Bravo", "Alpha", 51},
                        {command::delete_asked, "Alpha", "Bravo", 50},
                        {command::delete_with_chrono, "Bravo", "Alpha", 51}};
    for (const row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.c));
        const QString current = QString::fromLatin1(r.current);
        choose(r.before);
        choose(current);
        // The box already stands over the stored name.
        QString caption_at_box;
        d.on_show = [&](const shown_box& b) {
            if (b.text.startsWith(QLatin1String(store_failure_text))) caption_at_box = m->summary_box()->title();
        };
        if (r.c == command::rename) {
            d.expect_input("Enter name you want to give this rifle", "Charlie", "Rifle Name");
            d.expect_msg_starting(store_failure_text, 16, "");
            m->click("mnu_edit_rifle_name");
        } else if (r.c == command::delete_asked) {
            d.expect_msg(forever_question.arg(current), 20, "Delete Rifle", btn_yes);
            d.expect_msg_starting(store_failure_text, 16, "");
            m->click("mnu_file_delete");
        } else {
            m->click("mnu_file_delete");
            d.expect_msg_starting(store_failure_text, 16, "");
            g().btn_chrono_delete_OK_button->click();
        }
        d.done();
        d.on_show = nullptr;
        EXPECT_EQ(caption_at_box, current);
        EXPECT_EQ(m->summary_box()->title(), current);
        EXPECT_FALSE(m->summary_box()->isHidden());
        EXPECT_EQ(s.rifle.rifle_name, r.current);
        EXPECT_EQ(s.settings.last_rifle, current);
        EXPECT_EQ(s.settings.prev_rifle, QString::fromLatin1(r.before));
        EXPECT_EQ(s.db->load_rifle(r.id)->Name, r.current);
        EXPECT_EQ(chrono_rows(db.path(), 51).size(), 1u);
        EXPECT_FALSE(s.ui.chrono_loss_ok);
        EXPECT_FALSE(s.ui.panel_open);
    }
}

TEST_F(rifle_manage_window, RenameUnderAnotherProgramsLock) {
    // A lock let go within the busy timeout only delays the rename; one held
    // past it fails the write (IMMEDIATE: no writing) or the name look-up
    // (EXCLUSIVE: no reading). The box says what SQLite said, not the
    // statement.
    struct row {
        const char* kind;
        std::optional<std::chrono::milliseconds> hold;  // none: held past the timeout
        bool failing;
    };
    const row rows[] = {{"IMMEDIATE", std::chrono::milliseconds(300), false},
                        {"IMMEDIATE", std::nullopt, true},
                        {"EXCLUSIVE", std::nullopt, true}};
    const QString names[] = {"Charlie", "Delta", "Echo"};
    choose("Bravo");
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const row& r = rows[i];
        SCOPED_TRACE(i);
        const std::string before = s.rifle.rifle_name;
        {
            held_lock lock(db.path(), r.kind, r.hold);
            d.expect_input("Enter name you want to give this rifle", names[i], "Rifle Name");
            if (r.failing) d.expect_msg(QLatin1String(store_failure_text) + "\rdatabase is locked", 16, "");
            m->click("mnu_edit_rifle_name");
        }
        d.done();
        const std::string now = r.failing ? before : names[i].toStdString();
        EXPECT_EQ(s.rifle.rifle_name, now);
        EXPECT_EQ(m->summary_box()->title().toStdString(), now);
        EXPECT_EQ(s.db->load_rifle(51)->Name, now);
    }
}

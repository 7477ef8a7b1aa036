// Cartridge > Add and Cartridge > Delete.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../form_input.h"
#include "common/numtext.h"
#include "mainwin/active_cart.h"
#include "mainwin/cartridge_cmds.h"
#include "mainwin/new_rifle.h"
#include "mainwin/mainform.h"
#include "platform/canvas.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "rifles/add_cartridge.h"
#include "rifles/newrifle_window.h"
#include "rifles/store.h"
#include "rifles/store_failure.h"
#include "rifles/temp_db.h"
#include "select_rifle_fixture.h"
#include "../pasted_texts.h"

namespace {

const QString del = "Delete Cartridge";

class CartridgeCommands : public rifle_window {
protected:
    void SetUp() override {
        rifle_window::SetUp();
        g = m->group<cartridge_cmds>();
        ASSERT_NE(g, nullptr);
    }

    void add_rifle(const std::string& name, std::int32_t id, std::int32_t cart) {
        rifle_row r = rifle(name, id);
        r.cart_ID = cart;
        rifle_window::add(r);
    }

    // A new 7mm Remington Magnum cartridge of this maker typed into the Add
    // Cartridge window, ready to save: 150 gr. Match Hollow Point.
    static void type_cartridge(add_cartridge& w, const QString& maker) {
        auto* c1 = w.findChild<QComboBox*>("Combo1");
        const int i = c1->findData(49);
        c1->setCurrentIndex(i);
        emit c1->activated(i);
        auto* c2 = w.findChild<QComboBox*>("Combo2");
        c2->setEditText(maker);
        QTest::keyClick(c2, Qt::Key_Return);
        auto enter = [&](int n, const QString& t) {
            auto* b = w.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n));
            b->setText(t);
            QTest::keyClick(b, Qt::Key_Return);
        };
        enter(1, "150");
        enter(2, "Match");
        enter(3, "Hollow Point");
        enter(4, "2950");
        enter(5, ".45");
    }
    // Cartridge > Delete, then chamber, maker and line.
    void pick(const QString& chamber, const QString& maker, const QString& line) {
        m->click("mnu_edit_delete_cartridge");
        choose_item(g->combo_delete_chamber, chamber);
        choose_item(g->combo_delete_manu, maker);
        choose_item(g->combo_delete_bullet, line);
    }

    cartridge_cmds* g = nullptr;
};

TEST_F(CartridgeCommands, DeleteNeedsTheEditLock) {
    s.options.edits_unlocked = false;
    d.expect_msg("You must Enable Edit Save in the Password\r\nselection of the Options Menu to delete a rifle.", 0,
                 del);
    m->click("mnu_edit_delete_cartridge");
    EXPECT_TRUE(g->frm_delete_cartridge->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
}

TEST_F(CartridgeCommands, FrameOpensAtTheChamberStep) {
    m->click("mnu_edit_delete_cartridge");
    EXPECT_FALSE(g->frm_delete_cartridge->isHidden());
    EXPECT_EQ(g->frm_delete_cartridge->title(), "Select Cartridge to Delete");
    EXPECT_TRUE(s.ui.panel_open);
    EXPECT_EQ(g->combo_delete_chamber->count(), static_cast<int>(s.db->chambers().size()));
    EXPECT_EQ(g->combo_delete_chamber->currentIndex(), -1);
    const QStringList chambers = combo_items(g->combo_delete_chamber);
    for (int i = 1; i < chambers.size(); ++i)
        EXPECT_LE(chambers[i - 1].compare(chambers[i], Qt::CaseInsensitive), 0) << chambers[i].toStdString();
    EXPECT_FALSE(g->combo_delete_manu->isEnabled());
    EXPECT_FALSE(g->combo_delete_bullet->isEnabled());
    EXPECT_FALSE(g->btn_delete_DELETE->isEnabled());
    EXPECT_EQ(g->lbl_delete_bullet->text(), "Weight, Type & Bullet");
    // The captions show whole in the frame's font.
    for (const QLabel* l : {g->lbl_delete_chamber, g->lbl_delete_manu, g->lbl_delete_bullet}) {
        EXPECT_EQ(l->font().family(), "Arial") << l->objectName().toStdString();
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
    }

    // The panel lock keeps Add and a second Delete away; CANCEL lifts it.
    m->click("mnu_edit_delete_cartridge");
    m->click("mnu_edit_add_cartridge");
    g->btn_delete_cancel->click();
    EXPECT_TRUE(g->frm_delete_cartridge->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
}

TEST_F(CartridgeCommands, OnlyTheUsersOwnCartridgesAreListedSorted) {
    add_user_cartridge(49, "Zeta Loads", 175, "Handload", "Spitzer");
    add_user_cartridge(49, "Acme", 150, "Match", "Hollow Point");
    add_user_cartridge(49, "Acme", 140, "Hunting", "Soft Point");
    add_user_cartridge(49, "Acme", 95, "Varmint", "V-Max");
    add_user_cartridge(52, "Other Chamber", 150, "Match", "HP");

    m->click("mnu_edit_delete_cartridge");
    // A chamber with factory cartridges only.
    d.expect_msg("No cartridges have been added for this chamber.", 0, "");
    std::string factory_only;
    for (const chamber_row& c : s.db->chambers())
        if (c.chamb_ID != 49 && c.chamb_ID != 52) factory_only = c.chamber;
    choose_item(g->combo_delete_chamber, QString::fromStdString(factory_only));
    d.done();
    EXPECT_EQ(g->combo_delete_manu->count(), 0);
    EXPECT_FALSE(g->combo_delete_manu->isEnabled());

    choose_item(g->combo_delete_chamber, "7mm Remington Magnum");
    EXPECT_EQ(combo_items(g->combo_delete_manu), QStringList({"Acme", "Zeta Loads"}));
    EXPECT_TRUE(g->combo_delete_manu->isEnabled());
    EXPECT_FALSE(g->btn_delete_DELETE->isEnabled());
    choose_item(g->combo_delete_manu, "Acme");
    EXPECT_EQ(s.ui.delete_maker, "Acme");
    EXPECT_EQ(combo_items(g->combo_delete_bullet),
              QStringList({"140 gr. Hunting Soft Point", "150 gr. Match Hollow Point", "95 gr. Varmint V-Max"}));
    EXPECT_FALSE(g->btn_delete_DELETE->isEnabled());
    choose_item(g->combo_delete_bullet, "150 gr. Match Hollow Point");
    EXPECT_TRUE(g->btn_delete_DELETE->isEnabled());
    // Choosing a maker again shuts DELETE until a line is chosen.
    choose_item(g->combo_delete_manu, "Zeta Loads");
    EXPECT_FALSE(g->btn_delete_DELETE->isEnabled());
    EXPECT_EQ(combo_items(g->combo_delete_bullet), QStringList({"175 gr. Handload Spitzer"}));
}

TEST_F(CartridgeCommands, RefusalsInTheirOrderThenTheDeletion) {
    const std::int32_t k = add_user_cartridge(49, "Acme", 150, "Match", "Hollow Point");
    add_rifle("Second Rifle", 20, k);
    add_rifle("First Rifle", 10, k);
    const QString line = "150 gr. Match Hollow Point";
    // The refusal for a cartridge that a rifle uses, naming the rifle.
    auto expect_used_by = [&](const QString& rifle) {
        d.expect_msg("This cartridge is part of the definition of the Rifle " + rifle +
                         ".  You must DELETE this rifle before you can DELETE this cartridge.",
                     48, del);
    };

    // The active cartridge: the frame stays up for another choice.
    s.active.active_on = true;
    s.active.active_cart_id = k;
    s.active.cart_stored = s.db->load_cartridge(k)->stored;
    pick("7mm Remington Magnum", "Acme", line);
    d.expect_msg("Can't delete the Active Cartridge", 48, del);
    g->btn_delete_DELETE->click();
    d.done();
    EXPECT_FALSE(g->frm_delete_cartridge->isHidden());
    EXPECT_TRUE(s.ui.panel_open);

    // Not active any more: the rifles that use it, the first found (lowest
    // key) named.
    s.active.active_on = false;
    expect_used_by("First Rifle");
    g->btn_delete_DELETE->click();
    d.done();
    EXPECT_TRUE(g->frm_delete_cartridge->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_TRUE(s.db->load_cartridge(k));

    // With the rifles gone: No keeps it, Yes deletes it.
    s.db->delete_rifle(20, {});
    s.db->delete_rifle(10, {});
    pick("7mm Remington Magnum", "Acme", line);
    d.expect_msg("Do you want to FOREVER delete this cartridge?", 36, del, btn_no);
    g->btn_delete_DELETE->click();
    d.done();
    EXPECT_TRUE(g->frm_delete_cartridge->isHidden());
    EXPECT_TRUE(s.db->load_cartridge(k));

    // A second copy of the program on the same file gives a rifle the
    // cartridge while the question is up: refused as above.
    store other(db.path());
    pick("7mm Remington Magnum", "Acme", line);
    d.on_show = [&](const shown_box&) {
        rifle_row r = rifle("Other Copy's Rifle", 30);
        r.cart_ID = k;
        other.insert_new_rifle(r, {});
        d.on_show = nullptr;
    };
    d.expect_msg("Do you want to FOREVER delete this cartridge?", 36, del, btn_yes);
    expect_used_by("Other Copy's Rifle");
    g->btn_delete_DELETE->click();
    d.done();
    EXPECT_TRUE(g->frm_delete_cartridge->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_TRUE(s.db->load_cartridge(k));
    other.delete_rifle(30, {});
    // A reading of it that an older version left without its rifle goes
    // with it.
    raw_db raw(db.path());
    raw.exec("INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (30, " + std::to_string(k) +
             ", 2950, '2024-01-02')");

    pick("7mm Remington Magnum", "Acme", line);
    d.expect_msg("Do you want to FOREVER delete this cartridge?", 36, del, btn_yes);
    g->btn_delete_DELETE->click();
    d.done();
    EXPECT_TRUE(g->frm_delete_cartridge->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_FALSE(s.db->load_cartridge(k));
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM chrono"), 0);

    // No longer listed.
    m->click("mnu_edit_delete_cartridge");
    d.expect_msg("No cartridges have been added for this chamber.", 0, "");
    choose_item(g->combo_delete_chamber, "7mm Remington Magnum");
    d.done();
    EXPECT_EQ(g->combo_delete_manu->count(), 0);
}

TEST_F(CartridgeCommands, TheDemonstrationRiflesCartridgeIsRefusedBeforeTheRifleCheck) {
    // Were it ever marked as added, the demonstration rifle's cartridge is
    // still kept.
    {
        raw_db raw(db.path());
        raw.exec("UPDATE cartridge SET added = 1 WHERE cart_ID = 27");
    }
    pick("7mm Remington Magnum", "Winchester", "150 gr. Super-X Power-Point");
    d.expect_msg("You can't delete the cartridge used by the Demo rifle.", 48, del);
    g->btn_delete_DELETE->click();
    d.done();
    EXPECT_FALSE(g->frm_delete_cartridge->isHidden());
    EXPECT_TRUE(s.db->load_cartridge(27));
}

TEST_F(CartridgeCommands, AddWarnsOfACompensationAndCancelEndsIt) {
    s.air.temp_factor = 1.05;
    bool shown = false;
    g->on_add_window_shown = [&](add_cartridge& w) {
        shown = true;
        w.close();
    };
    const QString warning =
        "The compensation you have set will affect calculations when adding a cartridge.\n\rUnless you want to use "
        "these settings instead of Standard Temperature & Pressure, you should Cancel.";
    d.expect_msg(warning, 49, "Add Cartridge", btn_cancel);
    m->click("mnu_edit_add_cartridge");
    d.done();
    EXPECT_FALSE(shown);

    d.expect_msg(warning, 49, "Add Cartridge", btn_ok);
    m->click("mnu_edit_add_cartridge");
    d.done();
    EXPECT_TRUE(shown);

    // Factors whose product is exactly 1: no warning.
    shown = false;
    s.air.temp_factor = 1;
    s.air.pressure_factor = 1;
    m->click("mnu_edit_add_cartridge");
    EXPECT_TRUE(shown);
}

TEST_F(CartridgeCommands, AddedCartridgeCanBeDeletedAndTheWindowsValuesLastTheRun) {
    QPoint at;
    g->on_add_window_shown = [&](add_cartridge& w) {
        at = w.pos();
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(w.windowTitle(), "Add Cartridge");
        type_cartridge(w, "Acme");
        w.findChild<QPushButton*>("btn_save")->click();
        w.findChild<QPushButton*>("btn_exit")->click();
    };
    m->click("mnu_edit_add_cartridge");
    const std::int32_t k = g->add_state().new_cart_id;
    ASSERT_GT(k, 0);
    EXPECT_EQ(g->add_state().new_maker, "Acme");
    // Beside the main window (the platform may shift a window by its frame).
    EXPECT_NEAR(at.x(), m->x() + m->surface()->px(1200), 4);
    EXPECT_NEAR(at.y(), m->y() + m->surface()->px(250), 4);

    pick("7mm Remington Magnum", "Acme", "150 gr. Match Hollow Point");
    EXPECT_EQ(g->combo_delete_bullet->currentData().toInt(), k);
    d.expect_msg("Do you want to FOREVER delete this cartridge?", 36, del, btn_yes);
    g->btn_delete_DELETE->click();
    d.done();
    EXPECT_FALSE(s.db->load_cartridge(k));
}

TEST_F(CartridgeCommands, StoredNamesAreShownInEveryCartridgeListAsTypedOnesAreKept) {
    // Makers, types and a rifle name another program has written into the
    // file: Select Cartridge, the New Rifle window, Add Cartridge and Delete
    // Cartridge list them, and their boxes name them, as a typed name is
    // kept; what is chosen is the stored name, which the commands compare and
    // write.
    add_rifle("Alpha", 3, 27);
    auto& active = *m->group<active_cartridge_group>();
    std::int32_t weight = 100;
    for (const pasted_text& c : pasted_texts()) {
        SCOPED_TRACE(c.what);
        const std::string stored = c.typed.toStdString();
        ++weight;
        const std::int32_t k = add_user_cartridge(49, stored, weight, stored, "Spitzer");
        const QString line = QString::fromStdString(str_int(weight)) + "gr. " + c.shown + " Spitzer";
        const QString added_line = QString::number(weight) + " gr. " + c.shown + " Spitzer";
        const QString name = c.shown + " " + added_line;

        // Select Cartridge.
        rifle_window::choose("Alpha");
        m->click("mnu_cartridge_select");
        const int maker = active.combo_manu2->findText(c.shown);
        ASSERT_GE(maker, 0);
        active.combo_manu2->setCurrentIndex(maker);
        const int at = active.combo_wt2->findData(k);
        ASSERT_GE(at, 0);
        EXPECT_EQ(active.combo_wt2->itemText(at), line);
        active.combo_wt2->setCurrentIndex(at);
        active.btn_cart_OK_button->click();
        ASSERT_TRUE(d.done());
        EXPECT_EQ(active.lbl_active_manu->text(), c.shown + " " + c.shown);
        EXPECT_EQ(s.active.active_maker, stored);
        m->click("mnu_cartridge_clear");

        // The New Rifle window, up to the question, answered No.
        m->group<new_rifle_group>()->run_window = [&](frm_newr& w) {
            w.txt_scope->setText("1.5");
            w.btn_scope_OK->click();
            choose_item(w.combo_chamber, "7mm Remington Magnum");
            w.combo_manu_got_focus();
            choose_item(w.combo_manu, c.shown);
            const int i = w.combo_wt->findData(k);
            ASSERT_GE(i, 0);
            EXPECT_EQ(w.combo_wt->itemText(i), line);
            w.combo_wt->setCurrentIndex(i);
            emit w.combo_wt->activated(i);
            w.txt_range->setText("200");
            w.btn_range_ok->click();
            w.btn_ok->click();
        };
        d.expect_input("Enter name you want to give this rifle", "Fresh", "Rifle Name");
        d.expect_msg("Do you want to add this rifle to your files?", 52, "Add New Rifle", btn_no);
        m->click("mnu_newrifle");
        ASSERT_TRUE(d.done());
        EXPECT_EQ(s.active.active_maker, stored);
        EXPECT_EQ(summary("summary_manu"), c.shown + " " + c.shown);

        // Add Cartridge: a cartridge added under the maker chosen is stored
        // under the maker as it is stored.
        g->on_add_window_shown = [&](add_cartridge& w) {
            auto* chamber = w.findChild<QComboBox*>("Combo1");
            choose_item(chamber, "7mm Remington Magnum");
            auto* makers = w.findChild<QComboBox*>("Combo2");
            choose_item(makers, c.shown);
            EXPECT_EQ(g->add_state().new_maker, stored);
            auto enter = [&](int n, const QString& t) {
                auto* b = w.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n));
                b->setText(t);
                QTest::keyClick(b, Qt::Key_Return);
            };
            enter(1, "250");
            // The maker typed again (where it fits the box) is refused, and
            // the box shows the maker taken as the list shows it.
            if (c.shown.size() <= 25) {
                d.expect_msg("This manufacturer exists.\rSelect it versus Enter to use it.", 0, "");
                makers->setEditText(c.shown);
                QTest::keyClick(makers->lineEdit(), Qt::Key_Return);
                EXPECT_EQ(makers->currentText(), c.shown);
                EXPECT_EQ(g->add_state().new_maker, stored);
            }
            enter(2, "Match");
            enter(3, "Hollow Point");
            enter(4, "2950");
            enter(5, ".45");
            w.findChild<QPushButton*>("btn_save")->click();
            w.findChild<QPushButton*>("btn_exit")->click();
        };
        m->click("mnu_edit_add_cartridge");
        const std::optional<cartridge_row> added = s.db->load_cartridge(g->add_state().new_cart_id);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->manufacturer, stored);

        // Delete Cartridge: refused while a rifle of a stored name uses it;
        // its damaged-cartridge box once it is damaged; deleted.
        add_rifle(stored, 20, k);
        pick("7mm Remington Magnum", c.shown, added_line);
        EXPECT_EQ(s.ui.delete_maker, c.typed);
        d.expect_msg("This cartridge is part of the definition of the Rifle " + c.shown +
                         ".  You must DELETE this rifle before you can DELETE this cartridge.",
                     48, del);
        g->btn_delete_DELETE->click();
        ASSERT_TRUE(d.done());
        s.db->delete_rifle(20, {});
        raw_db(db.path()).exec("UPDATE cartridge SET mv = 'fast' WHERE cart_ID = " + std::to_string(k));
        rifle_window::choose("Alpha");
        m->click("mnu_cartridge_select");
        active.combo_manu2->setCurrentIndex(active.combo_manu2->findText(c.shown));
        active.combo_wt2->setCurrentIndex(active.combo_wt2->findData(k));
        d.expect_msg("The cartridge " + name +
                         " is corrupt.  You must use Delete Cartridge in the Cartridge menu to delete it.",
                     16, "");
        active.btn_cart_OK_button->click();
        ASSERT_TRUE(d.done());
        active.btn_cart_cancel_button->click();
        pick("7mm Remington Magnum", c.shown, added_line + QLatin1String(damaged_mark));
        d.expect_msg("Do you want to FOREVER delete this cartridge?", 36, del, btn_yes);
        g->btn_delete_DELETE->click();
        ASSERT_TRUE(d.done());
        EXPECT_EQ(raw_db(db.path()).number("SELECT COUNT(*) FROM cartridge WHERE cart_ID = " + std::to_string(k)), 0);
    }
}

TEST_F(CartridgeCommands, AMakerAnotherCopyStoredMeanwhileInOtherCaseIsRefusedAsBefore) {
    // "acme" is typed and accepted; before SAVE a second copy of the program
    // on the same file stores a cartridge of "ACME": SAVE answers as Enter
    // would have, stores nothing, and the list then offers the maker.
    raw_db raw(db.path());
    const long long rows = raw.number("SELECT COUNT(*) FROM cartridge");
    store other(db.path());
    g->on_add_window_shown = [&](add_cartridge& w) {
        type_cartridge(w, "acme");
        other.add_cartridge(user_cartridge(49, "ACME", 110, "Varmint", "Soft Point"));
        auto* save = w.findChild<QPushButton*>("btn_save");
        d.expect_msg("This manufacturer exists.\rSelect it versus Enter to use it.", 0, "");
        save->click();
        d.done();
        EXPECT_FALSE(save->isEnabled());
        auto* c2 = w.findChild<QComboBox*>("Combo2");
        EXPECT_TRUE(c2->currentText().isEmpty());
        EXPECT_GE(c2->findText("ACME"), 0);
        w.findChild<QPushButton*>("btn_exit")->click();
    };
    m->click("mnu_edit_add_cartridge");
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM cartridge"), rows + 1);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM cartridge WHERE manufacturer = 'acme'"), 0);
}

TEST_F(CartridgeCommands, CartridgeChangesThatCannotBeStoredChangeNothing) {
    // The cartridge table cannot be written: SAVE in Add Cartridge and DELETE
    // each end in one database box; no row comes or goes, SAVE is still
    // offered and the cartridge is still listed.
    const std::int32_t k = add_user_cartridge(49, "Acme", 150, "Match", "Hollow Point");
    raw_db raw(db.path());
    const long long rows = raw.number("SELECT COUNT(*) FROM cartridge");
    raw.fail_writes("cartridge");

    bool save_offered = false;
    g->on_add_window_shown = [&](add_cartridge& w) {
        type_cartridge(w, "Zenith");
        auto* save = w.findChild<QPushButton*>("btn_save");
        d.expect_msg_starting(store_failure_text, 16, "");
        save->click();
        d.done();
        save_offered = save->isEnabled();
        w.findChild<QPushButton*>("btn_exit")->click();
    };
    m->click("mnu_edit_add_cartridge");
    EXPECT_TRUE(save_offered);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM cartridge"), rows);

    const QString line = "150 gr. Match Hollow Point";
    pick("7mm Remington Magnum", "Acme", line);
    d.expect_msg("Do you want to FOREVER delete this cartridge?", 36, del, btn_yes);
    d.expect_msg_starting(store_failure_text, 16, "");
    g->btn_delete_DELETE->click();
    d.done();
    EXPECT_TRUE(s.db->load_cartridge(k));
    EXPECT_FALSE(g->frm_delete_cartridge->isHidden());
    EXPECT_EQ(g->combo_delete_bullet->currentText(), line);
    EXPECT_EQ(raw.number("SELECT COUNT(*) FROM cartridge"), rows);
}

TEST_F(CartridgeCommands, AFileDeletedWhileTheProgramRunsTakesTheCartridgeOnceItIsBack) {
    // The data file is deleted while Add Cartridge is up. SAVE with no file
    // there says that the file is missing and stores nothing; SAVE after a
    // copy of it has been renamed into its place stores the cartridge there.
    const std::string bytes = file_bytes(db.path());
    const QString missing = QLatin1String(store_failure_text) + "\rthe database file " +
                            QString::fromStdString(db.path()) + " is missing";
    struct way {
        const char* what;
        bool put_back;
    };
    for (const way& w : {way{"put back", true}, way{"not put back, then put back", false}}) {
        SCOPED_TRACE(w.what);
        g->on_add_window_shown = [&](add_cartridge& win) {
            type_cartridge(win, "Zenith");
            auto* save = win.findChild<QPushButton*>("btn_save");
            std::filesystem::remove(db.path());
            if (!w.put_back) {
                d.expect_msg(missing, 16, "");
                save->click();
                d.done();
                EXPECT_FALSE(std::filesystem::exists(db.path()));
                EXPECT_TRUE(save->isEnabled());
            }
            const std::string copy = db.path() + ".copy";
            std::ofstream(copy, std::ios::binary) << bytes;
            std::filesystem::rename(copy, db.path());
            save->click();
            d.done();
            EXPECT_FALSE(save->isEnabled());
            win.findChild<QPushButton*>("btn_exit")->click();
        };
        m->click("mnu_edit_add_cartridge");
        raw_db raw(db.path());
        EXPECT_EQ(raw.number("SELECT COUNT(*) FROM cartridge WHERE manufacturer = 'Zenith' AND Weight = 150 "
                             "AND Type = 'Match' AND bullet = 'Hollow Point' AND added = 1"),
                  1);
        raw.exec("DELETE FROM cartridge WHERE manufacturer = 'Zenith'");
    }
}

}  // namespace

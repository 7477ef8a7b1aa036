// Commands on a rifle or cartridge that a second copy of the program on the
// same file has deleted and replaced by another under the same key: each
// refuses with one box naming the row as this copy read it, writes and
// deletes nothing, and the window shows what it showed before.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <optional>

#include "../form_input.h"
#include "mainwin/active_cart.h"
#include "mainwin/cartridge_cmds.h"
#include "mainwin/rifle_edits.h"
#include "mainwin/rifle_manage.h"
#include "rifles/store_failure.h"
#include "select_rifle_fixture.h"

namespace {

const QString rifle_box = QStringLiteral(
    "The rifle Bravo was changed or deleted by another copy of the program, so the command was not completed.  "
    "Select a rifle to see what is stored.");
const QString cartridge_box = QStringLiteral(
    "The cartridge Acme 150 gr. Handload Spitzer was changed or deleted by another copy of the program, so the "
    "command was not completed.");
const QString scope_question = QStringLiteral(
    "If you continue, your rifle definition will be based on this height,\r\nand you must enter new sight-in data.");
const QString apply_question = QStringLiteral(
    "Do you want the Active Cartridge to be your Rifle definition?\r\n"
    "All future ballistics will be based on this sight-in data and\r\nnew cartridge.");
const QString chrono_question = QStringLiteral("Have you measured the muzzle velocity");
const QString eld_x_162 = QStringLiteral(" 162gr. Precision Hunter ELD-X");
const QString super_x_150 = QStringLiteral(" 150gr. Super-X Power-Point");
const QString acme_150 = QStringLiteral(" 150gr. Handload Spitzer");

class replaced_rows : public rifle_window {
protected:
    void SetUp() override {
        rifle_window::SetUp();
        add(rifle("Alpha", 3));
        add(rifle("Bravo", 4));
        acme = add_user_cartridge(49, "Acme", 150, "Handload", "Spitzer");
        other.emplace(db.path());
    }

    rifle_edits& edits() { return *m->group<rifle_edits>(); }
    active_cartridge_group& cart() { return *m->group<active_cartridge_group>(); }
    cartridge_cmds& carts() { return *m->group<cartridge_cmds>(); }
    rifle_manage& manage() { return *m->group<rifle_manage>(); }

    // Cartridge > Select Active with a maker and a line chosen.
    void select_cartridge(const QString& maker, const QString& line) {
        m->click("mnu_cartridge_select");
        cart().combo_manu2->setCurrentIndex(cart().combo_manu2->findText(maker));
        const int i = cart().combo_wt2->findText(line);
        ASSERT_GE(i, 0) << line.toStdString();
        cart().combo_wt2->setCurrentIndex(i);
    }
    // The reading 3000 given to the Select Cartridge frame's box.
    void reading() {
        d.expect_msg(chrono_question, 36, "Chrono Data", btn_yes);
        d.expect_input("Enter measured velocity.", "3000", "Chrono Data");
    }
    // Apply Active with a range of 300 yards, up to its OK.
    void apply(const QString& box) {
        d.expect_msg(apply_question, 49, "Apply Active Cartridge", btn_ok);
        m->click("mnu_edit_rifle_active");
        type_line(edits().txt_range2, "300");
        d.expect_msg(box, 16, "");
        edits().btn_range2_OK->click();
    }

    // The second copy deletes Bravo and makes India, which takes key 4 by
    // the key rule, with a reading of its own.
    void reuse_rifle_key() {
        other->delete_rifle(4);
        rifle_row india = rifle("India", other->next_rifle_id());
        india.scope = 2.5f;
        india.Z_yards = 300;
        india.theta = 0.0026;
        ASSERT_EQ(other->insert_new_rifle(india), 4);
        other->insert_chrono({4, 27, 3040, ymd(2024, 7, 1)});
    }
    // The second copy deletes the Acme cartridge and adds another, which
    // takes its key.
    void reuse_cartridge_key() {
        other->delete_cartridge(acme);
        ASSERT_EQ(other->add_cartridge(user_cartridge(49, "Acme", 168, "Match", "BTHP")), acme);
    }
    // Bravo and the Acme cartridge as they were at the start, and Bravo
    // shown.
    void as_at_start() {
        if (other->rifle_name(4) != "Bravo") {
            other->delete_rifle(4);
            other->insert_rifle(rifle("Bravo", 4));
        }
        const std::optional<cartridge_row> c = other->load_cartridge(acme);
        if (c && c->Weight != 150) {
            other->delete_cartridge(acme);
            ASSERT_EQ(other->add_cartridge(user_cartridge(49, "Acme", 150, "Handload", "Spitzer")), acme);
        }
        choose("Bravo");
        ASSERT_EQ(s.rifle.rifle_id, 4);
    }

    std::optional<store> other;
    std::int32_t acme = 0;
};

}  // namespace

TEST_F(replaced_rows, ACommandOnARowAnotherCopyReplacedChangesNothing) {
    struct command {
        const char* what;
        bool cartridge;  // the cartridge's key is reused, else the rifle's
        // This copy's command; it calls `meanwhile` where the other copy acts.
        std::function<void(const std::function<void()>& meanwhile)> run;
        bool frame_left_open;
    };
    const command commands[] = {
        {"scope height", false,
         [&](const auto& meanwhile) {
             meanwhile();
             m->click("mnu_edit_rifle_scope");
             type_line(edits().text_edit_scope, "2.3");
             d.expect_msg(scope_question, 49, "Edit Scope Height", btn_ok);
             edits().btn_edit_scope_height_ok->click();
             type_line(edits().txt_range2, "300");
             d.expect_msg(rifle_box, 16, "");
             edits().btn_range2_OK->click();
         },
         false},
        {"sight-in range", false,
         [&](const auto& meanwhile) {
             meanwhile();
             m->click("mnu_edit_rifle_sightin");
             type_line(edits().txt_range2, "300");
             d.expect_msg(rifle_box, 16, "");
             edits().btn_range2_OK->click();
         },
         false},
        {"a chronograph reading", false,
         [&](const auto& meanwhile) {
             meanwhile();
             select_cartridge("Hornady", eld_x_162);
             reading();
             d.expect_msg(rifle_box, 16, "");
             cart().check_chrono2->click();
         },
         true},
        {"a chronograph reading replacing one", false,
         [&](const auto& meanwhile) {
             meanwhile();
             select_cartridge("Winchester", super_x_150);
             reading();
             // The reading found is the other rifle's.
             d.expect_msg("Chrono data exists for this gun and cartridge, from\r" +
                              mainform::short_date(QDate(2024, 7, 1)) + ".  Do you want to replace it?",
                          20, "Select Cartridge", btn_yes);
             d.expect_msg(rifle_box, 16, "");
             cart().check_chrono2->click();
         },
         true},
        {"Apply Active", false,
         [&](const auto& meanwhile) {
             select_cartridge("Hornady", eld_x_162);
             cart().btn_cart_OK_button->click();
             meanwhile();
             apply(rifle_box);
         },
         false},
        {"Rename", false,
         [&](const auto& meanwhile) {
             meanwhile();
             d.expect_input("Enter name you want to give this rifle", "Renamed", "Rifle Name");
             d.expect_msg(rifle_box, 16, "");
             m->click("mnu_edit_rifle_name");
         },
         false},
        {"Delete Rifle", false,
         [&](const auto& meanwhile) {
             meanwhile();
             // Refused before the other rifle's readings are listed.
             d.expect_msg(rifle_box, 16, "");
             m->click("mnu_file_delete");
             EXPECT_TRUE(manage().frm_chrono_delete->isHidden());
         },
         false},
        {"Delete Rifle with its readings listed", false,
         [&](const auto& meanwhile) {
             // Bravo's own reading is listed; the other copy acts while the
             // frame is up, and OK deletes nothing.
             s.db->insert_chrono({4, 27, 3010, ymd(2024, 6, 1)});
             m->click("mnu_file_delete");
             ASSERT_EQ(manage().lst_chrono_delete->count(), 1);
             meanwhile();
             d.expect_msg(rifle_box, 16, "");
             manage().btn_chrono_delete_OK_button->click();
         },
         false},
        {"Delete Cartridge", true,
         [&](const auto& meanwhile) {
             m->click("mnu_edit_delete_cartridge");
             choose_item(carts().combo_delete_chamber, "7mm Remington Magnum");
             choose_item(carts().combo_delete_manu, "Acme");
             choose_item(carts().combo_delete_bullet, "150 gr. Handload Spitzer");
             meanwhile();
             d.expect_msg("Do you want to FOREVER delete this cartridge?", 36, "Delete Cartridge", btn_yes);
             d.expect_msg(cartridge_box, 16, "");
             // The box stands over the maker's cartridges as they are stored.
             QStringList at_box;
             d.on_show = [&](const shown_box& b) {
                 if (b.text == cartridge_box) at_box = combo_items(carts().combo_delete_bullet);
             };
             carts().btn_delete_DELETE->click();
             d.on_show = nullptr;
             EXPECT_EQ(at_box, QStringList{"168 gr. Match BTHP"});
             EXPECT_EQ(combo_items(carts().combo_delete_bullet), QStringList{"168 gr. Match BTHP"});
             EXPECT_FALSE(carts().btn_delete_DELETE->isEnabled());
         },
         true},
        {"a chronograph reading of the cartridge", true,
         [&](const auto& meanwhile) {
             select_cartridge("Acme", acme_150);
             meanwhile();
             reading();
             d.expect_msg(cartridge_box, 16, "");
             QStringList at_box;
             d.on_show = [&](const shown_box& b) {
                 if (b.text == cartridge_box) at_box = combo_items(cart().combo_wt2);
             };
             cart().check_chrono2->click();
             d.on_show = nullptr;
             EXPECT_EQ(at_box, QStringList{" 168gr. Match BTHP"});
             EXPECT_EQ(combo_items(cart().combo_wt2), QStringList{" 168gr. Match BTHP"});
             EXPECT_FALSE(cart().check_chrono2->isChecked());
             EXPECT_FALSE(cart().btn_cart_OK_button->isEnabled());
         },
         true},
        {"Apply Active of the cartridge", true,
         [&](const auto& meanwhile) {
             select_cartridge("Acme", acme_150);
             cart().btn_cart_OK_button->click();
             meanwhile();
             apply(cartridge_box);
         },
         false},
    };
    for (const command& c : commands) {
        SCOPED_TRACE(c.what);
        as_at_start();
        std::string before;
        c.run([&] {
            if (c.cartridge)
                reuse_cartridge_key();
            else
                reuse_rifle_key();
            before = file_bytes(db.path());
        });
        d.done();
        // Nothing written or deleted: the other copy's rows stay as they are.
        EXPECT_TRUE(file_bytes(db.path()) == before) << "the file changed";
        // The rifle shown is Bravo as this copy read it.
        EXPECT_FALSE(m->summary_box()->isHidden());
        EXPECT_EQ(m->summary_box()->title(), "Bravo");
        EXPECT_EQ(s.rifle.rifle_id, 4);
        EXPECT_EQ(s.rifle.rifle_name, "Bravo");
        EXPECT_EQ(s.rifle.scope_height, 1.5f);
        EXPECT_EQ(s.rifle.zero_range, 200);
        EXPECT_EQ(s.rifle.rifle_cart_id, 27);
        EXPECT_EQ(summary("summary_scope"), "1.5 in. scope height");
        EXPECT_EQ(s.settings.last_rifle, "Bravo");
        EXPECT_EQ(s.settings.last_rifle_id, 4);
        EXPECT_EQ(s.ui.apply_pending, 0);
        EXPECT_FALSE(s.active.active_on);
        EXPECT_TRUE(edits().frm_range2->isHidden());
        EXPECT_EQ(s.ui.panel_open, c.frame_left_open);
        if (!cart().frm_cartridge2->isHidden()) cart().btn_cart_cancel();
        if (!carts().frm_delete_cartridge->isHidden()) carts().btn_delete_cancel_click();
    }
}

// Commands on a rifle or cartridge that a second copy of the program on the
// same file has changed, deleted, or replaced by another under the same key:
// each refuses with one box naming the row as this copy read it, uses, writes
// and deletes nothing of what is there now, and the window then shows what is
// stored.
#include <QAction>
#include <QApplication>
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
#include "mainwin/elev_clicks.h"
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
        other->delete_rifle(4, {});
        rifle_row india = rifle("India", other->next_rifle_id());
        india.scope = 2.5f;
        india.Z_yards = 300;
        india.theta = 0.0026;
        ASSERT_EQ(other->insert_new_rifle(india, {}).gun_ID, 4);
        other->insert_chrono({4, 27, 3040, ymd(2024, 7, 1)}, {}, {}, {});
    }
    // The Acme cartridge made active on Alpha; the second copy then deletes
    // it and stores Zeta, which takes its key.
    void zeta_under_the_active_key() {
        choose("Alpha");
        select_cartridge("Acme", acme_150);
        cart().btn_cart_OK_button->click();
        ASSERT_TRUE(s.active.active_on);
        other->delete_cartridge(acme, {});
        ASSERT_EQ(other->add_cartridge(user_cartridge(49, "Zeta", 160, "Match", "BTHP")), acme);
    }
    // The second copy deletes the Acme cartridge and adds another, which
    // takes its key.
    void reuse_cartridge_key() {
        other->delete_cartridge(acme, {});
        ASSERT_EQ(other->add_cartridge(user_cartridge(49, "Acme", 168, "Match", "BTHP")), acme);
    }
    // Bravo and the Acme cartridge as they were at the start, and Bravo
    // shown.
    void as_at_start() {
        if (!other->rifle_copy(4) || other->rifle_copy(4)->name != "Bravo") {
            other->delete_rifle(4, {});
            other->insert_new_rifle(rifle("Bravo", 4), {});
        }
        const std::optional<cartridge_row> c = other->load_cartridge(acme);
        if (!c || c->Weight != 150) {
            if (c) other->delete_cartridge(acme, {});
            ASSERT_EQ(other->add_cartridge(user_cartridge(49, "Acme", 150, "Handload", "Spitzer")), acme);
        }
        choose("Bravo");
        ASSERT_EQ(s.rifle.rifle_id, 4);
    }

    // Bravo shown as it is stored at the start.
    void expect_bravo_as_stored() {
        EXPECT_FALSE(m->summary_box()->isHidden());
        EXPECT_EQ(m->summary_box()->title(), "Bravo");
        EXPECT_EQ(s.rifle.rifle_id, 4);
        EXPECT_EQ(s.rifle.rifle_name, "Bravo");
        EXPECT_EQ(s.rifle.scope_height, 1.5f);
        EXPECT_EQ(s.rifle.zero_range, 200);
        EXPECT_EQ(s.rifle.rifle_cart_id, 27);
        EXPECT_EQ(summary("summary_scope"), "1.5 in. scope height");
    }
    // No rifle current, as after the start: nothing to compute with.
    void expect_no_rifle() {
        EXPECT_TRUE(m->summary_box()->isHidden());
        EXPECT_FALSE(m->action("mnu_edit_rifle")->isEnabled());
        EXPECT_FALSE(m->action("mnu_calc")->isEnabled());
        EXPECT_FALSE(m->action("mnu_cartridge_select")->isEnabled());
        EXPECT_FALSE(m->tool("vel")->isEnabled());
        EXPECT_TRUE(cart().frm_cartridge2->isHidden());
        EXPECT_NE(s.rifle.rifle_name, "Bravo");
    }

    // What a command runs when a box shows, before it is answered.
    std::function<void(const shown_box&)> at_box;

    std::optional<store> other;
    std::int32_t acme = 0;
};

}  // namespace

TEST_F(replaced_rows, ACommandOnARowAnotherCopyReplacedOrDeletedShowsItsBoxAndWhatIsStored) {
    // Each command reads or writes Bravo or the Acme cartridge after the
    // other copy has deleted it, or put another under its key. Nothing of the
    // other row is used, nothing is written, and the box names the row as
    // this copy read it, over the window as it is stored: Bravo's key holds
    // no Bravo, so no rifle is current; or Bravo is shown again from its row.
    struct command {
        const char* what;
        bool cartridge;  // the cartridge is deleted or replaced, else the rifle
        // This copy's command; it calls `meanwhile` where the other copy acts.
        std::function<void(const std::function<void()>& meanwhile)> run;
        bool frame_left_open;   // for a cartridge: its frame stays up
        bool gone_is_refused;   // refused as well when the row is only deleted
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
         false, true},
        {"sight-in range", false,
         [&](const auto& meanwhile) {
             meanwhile();
             m->click("mnu_edit_rifle_sightin");
             type_line(edits().txt_range2, "300");
             d.expect_msg(rifle_box, 16, "");
             edits().btn_range2_OK->click();
         },
         false, true},
        {"a chronograph reading", false,
         [&](const auto& meanwhile) {
             meanwhile();
             select_cartridge("Hornady", eld_x_162);
             reading();
             d.expect_msg(rifle_box, 16, "");
             cart().check_chrono2->click();
         },
         false, true},
        {"a chronograph reading of a cartridge the other rifle has one of", false,
         [&](const auto& meanwhile) {
             meanwhile();
             select_cartridge("Winchester", super_x_150);
             reading();
             // Refused before the other rifle's reading is offered for
             // replacing.
             d.expect_msg(rifle_box, 16, "");
             cart().check_chrono2->click();
         },
         false, true},
        {"Select Active of a cartridge the other rifle has a reading of", false,
         [&](const auto& meanwhile) {
             select_cartridge("Winchester", super_x_150);
             meanwhile();
             d.expect_msg(rifle_box, 16, "");
             cart().btn_cart_OK_button->click();
         },
         false, true},
        {"Apply Active", false,
         [&](const auto& meanwhile) {
             select_cartridge("Hornady", eld_x_162);
             cart().btn_cart_OK_button->click();
             meanwhile();
             apply(rifle_box);
         },
         false, true},
        {"Rename", false,
         [&](const auto& meanwhile) {
             meanwhile();
             d.expect_input("Enter name you want to give this rifle", "Renamed", "Rifle Name");
             d.expect_msg(rifle_box, 16, "");
             m->click("mnu_edit_rifle_name");
         },
         false, true},
        {"Delete Rifle", false,
         [&](const auto& meanwhile) {
             meanwhile();
             // Refused before the other rifle's readings are listed.
             d.expect_msg(rifle_box, 16, "");
             m->click("mnu_file_delete");
             EXPECT_TRUE(manage().frm_chrono_delete->isHidden());
         },
         false, false},
        {"Delete Rifle with its readings listed", false,
         [&](const auto& meanwhile) {
             // Bravo's own reading is listed; the other copy acts while the
             // frame is up, and OK deletes nothing.
             s.db->insert_chrono({4, 27, 3010, ymd(2024, 6, 1)}, {}, {}, {});
             m->click("mnu_file_delete");
             ASSERT_EQ(manage().lst_chrono_delete->count(), 1);
             meanwhile();
             d.expect_msg(rifle_box, 16, "");
             manage().btn_chrono_delete_OK_button->click();
         },
         false, false},
        {"Delete Cartridge", true,
         [&](const auto& meanwhile) {
             m->click("mnu_edit_delete_cartridge");
             choose_item(carts().combo_delete_chamber, "7mm Remington Magnum");
             choose_item(carts().combo_delete_manu, "Acme");
             choose_item(carts().combo_delete_bullet, "150 gr. Handload Spitzer");
             meanwhile();
             // Refused before anything is asked; the box stands over the
             // maker's cartridges as they are stored.
             d.expect_msg(cartridge_box, 16, "");
             carts().btn_delete_DELETE->click();
             EXPECT_EQ(combo_items(carts().combo_delete_bullet).indexOf("150 gr. Handload Spitzer"), -1);
             EXPECT_FALSE(carts().btn_delete_DELETE->isEnabled());
         },
         true, true},
        {"Delete Cartridge, the other copy acting while it asks", true,
         [&](const auto& meanwhile) {
             m->click("mnu_edit_delete_cartridge");
             choose_item(carts().combo_delete_chamber, "7mm Remington Magnum");
             choose_item(carts().combo_delete_manu, "Acme");
             choose_item(carts().combo_delete_bullet, "150 gr. Handload Spitzer");
             const QString ask = QStringLiteral("Do you want to FOREVER delete this cartridge?");
             at_box = [&](const shown_box& b) {
                 if (b.text == ask) meanwhile();
             };
             d.expect_msg(ask, 36, "Delete Cartridge", btn_yes);
             d.expect_msg(cartridge_box, 16, "");
             carts().btn_delete_DELETE->click();
             EXPECT_EQ(combo_items(carts().combo_delete_bullet).indexOf("150 gr. Handload Spitzer"), -1);
         },
         true, true},
        {"a chronograph reading of the cartridge", true,
         [&](const auto& meanwhile) {
             select_cartridge("Acme", acme_150);
             meanwhile();
             reading();
             d.expect_msg(cartridge_box, 16, "");
             cart().check_chrono2->click();
             EXPECT_FALSE(cart().check_chrono2->isChecked());
             EXPECT_FALSE(cart().btn_cart_OK_button->isEnabled());
         },
         true, true},
        {"Select Active of the cartridge", true,
         [&](const auto& meanwhile) {
             select_cartridge("Acme", acme_150);
             meanwhile();
             d.expect_msg(cartridge_box, 16, "");
             cart().btn_cart_OK_button->click();
             EXPECT_FALSE(cart().btn_cart_OK_button->isEnabled());
         },
         true, true},
        {"Apply Active of the cartridge", true,
         [&](const auto& meanwhile) {
             select_cartridge("Acme", acme_150);
             cart().btn_cart_OK_button->click();
             meanwhile();
             apply(cartridge_box);
         },
         false, true},
    };
    for (const bool replaced : {true, false}) {
        for (const command& c : commands) {
            if (!replaced && !c.gone_is_refused) continue;
            SCOPED_TRACE(std::string(c.what) + (replaced ? ", another under its key" : ", deleted"));
            as_at_start();
            std::string before;
            // What the window shows as the box that names the row shows.
            std::optional<bool> summary_at_box;
            QStringList cartridge_lines_at_box;
            d.on_show = [&](const shown_box& b) {
                if (at_box) at_box(b);
                if (b.text != rifle_box && b.text != cartridge_box) return;
                summary_at_box = !m->summary_box()->isHidden();
                cartridge_lines_at_box = combo_items(cart().combo_wt2);
            };
            c.run([&] {
                if (c.cartridge && replaced)
                    reuse_cartridge_key();
                else if (c.cartridge)
                    other->delete_cartridge(acme, {});
                else if (replaced)
                    reuse_rifle_key();
                else
                    other->delete_rifle(4, {});
                before = file_bytes(db.path());
            });
            d.on_show = nullptr;
            at_box = nullptr;
            d.done();
            // Nothing written or deleted: the other copy's rows stay as they are.
            EXPECT_TRUE(file_bytes(db.path()) == before) << "the file changed";
            // Nothing of the other rifle or cartridge became active.
            EXPECT_FALSE(s.active.active_on);
            EXPECT_TRUE(cart().frm_active_cart->isHidden());
            EXPECT_EQ(s.ui.apply_pending, 0);
            EXPECT_TRUE(edits().frm_range2->isHidden());
            // The memory of the last rifles used stays.
            EXPECT_EQ(s.settings.last_rifle, "Bravo");
            EXPECT_EQ(s.settings.last_rifle_id, 4);
            EXPECT_EQ(summary_at_box, std::optional<bool>(c.cartridge));
            if (c.cartridge) {
                expect_bravo_as_stored();
                EXPECT_EQ(s.ui.panel_open, c.frame_left_open);
                // A list of the maker's cartridges under the box is as stored.
                if (!cart().frm_cartridge2->isHidden()) {
                    EXPECT_EQ(cartridge_lines_at_box,
                              replaced ? QStringList{" 168gr. Match BTHP"} : QStringList{});
                }
            } else {
                expect_no_rifle();
                EXPECT_FALSE(s.ui.panel_open);
            }
            if (!cart().frm_cartridge2->isHidden()) cart().btn_cart_cancel();
            if (!carts().frm_delete_cartridge->isHidden()) carts().btn_delete_cancel_click();
        }
    }
}

TEST_F(replaced_rows, ARefusedEditLeavesTheWindowShowingWhatIsStored) {
    // The other copy gives Bravo a 3-inch scope and a 250-yard zero; this
    // copy's edit of the rifle is refused, and the window then shows and
    // computes with the rifle as stored, already behind the box.
    struct edit {
        const char* what;
        // This copy's edit; it calls `meanwhile` where the other copy acts.
        std::function<void(const std::function<void()>& meanwhile)> run;
    };
    const edit edits_refused[] = {
        {"sight-in range",
         [&](const auto& meanwhile) {
             meanwhile();
             m->click("mnu_edit_rifle_sightin");
             type_line(edits().txt_range2, "300");
             d.expect_msg(rifle_box, 16, "");
             edits().btn_range2_OK->click();
         }},
        {"scope height",
         [&](const auto& meanwhile) {
             meanwhile();
             m->click("mnu_edit_rifle_scope");
             type_line(edits().text_edit_scope, "2.3");
             d.expect_msg(scope_question, 49, "Edit Scope Height", btn_ok);
             edits().btn_edit_scope_height_ok->click();
             type_line(edits().txt_range2, "300");
             d.expect_msg(rifle_box, 16, "");
             edits().btn_range2_OK->click();
         }},
        {"rename",
         [&](const auto& meanwhile) {
             meanwhile();
             d.expect_input("Enter name you want to give this rifle", "Renamed", "Rifle Name");
             d.expect_msg(rifle_box, 16, "");
             m->click("mnu_edit_rifle_name");
         }},
        {"Apply Active",
         [&](const auto& meanwhile) {
             select_cartridge("Hornady", eld_x_162);
             cart().btn_cart_OK_button->click();
             meanwhile();
             apply(rifle_box);
         }},
    };
    for (const edit& e : edits_refused) {
        SCOPED_TRACE(e.what);
        as_at_start();
        const QString prev = s.settings.prev_rifle;
        std::string before;
        QString scope_at_box;
        d.on_show = [&](const shown_box& b) {
            if (b.text == rifle_box) scope_at_box = summary("summary_scope");
        };
        e.run([&] {
            other->save_rifle(4, {"Bravo", 3.0f, 59, 29.53, 0.0025, ymd(2024, 8, 2), 250}, {});
            before = file_bytes(db.path());
        });
        d.on_show = nullptr;
        d.done();
        EXPECT_TRUE(file_bytes(db.path()) == before) << "the file changed";
        EXPECT_EQ(scope_at_box, "3 in. scope height");
        EXPECT_EQ(summary("summary_scope"), "3 in. scope height");
        EXPECT_EQ(m->summary_box()->title(), "Bravo");
        EXPECT_EQ(s.rifle.scope_height, 3.0f);
        EXPECT_EQ(s.rifle.zero_range, 250);
        EXPECT_EQ(s.rifle.zero_angle, 0.0025);
        EXPECT_EQ(s.rifle.rifle_cart_id, 27);
        EXPECT_TRUE(m->rifle_usable());
        EXPECT_FALSE(s.active.active_on);
        EXPECT_FALSE(s.ui.panel_open);
        EXPECT_EQ(s.settings.last_rifle, "Bravo");
        EXPECT_EQ(s.settings.last_rifle_id, 4);
        EXPECT_EQ(s.settings.prev_rifle, prev);
        // The rifle as stored is the one this copy has read now: an edit of
        // it is written.
        m->click("mnu_edit_rifle_sightin");
        type_line(edits().txt_range2, "275");
        edits().btn_range2_OK->click();
        d.done();
        EXPECT_EQ(other->load_rifle(4)->Z_yards, 275);
        EXPECT_EQ(other->load_rifle(4)->scope, 3.0f);
    }
}

TEST_F(replaced_rows, AListingBetweenTheChoiceAndTheUseVouchesForNothing) {
    // The Acme cartridge is made active on Alpha; the other copy deletes it
    // and stores Zeta under its key. Delete Cartridge then lists the
    // chamber's makers and Zeta's cartridges, and is cancelled. Apply Active
    // still refuses the cartridge it made active, naming it, and writes
    // nothing: the listing read Zeta for its own list only.
    ASSERT_NO_FATAL_FAILURE(zeta_under_the_active_key());
    m->click("mnu_edit_delete_cartridge");
    choose_item(carts().combo_delete_chamber, "7mm Remington Magnum");
    choose_item(carts().combo_delete_manu, "Zeta");
    EXPECT_EQ(combo_items(carts().combo_delete_bullet), QStringList{"160 gr. Match BTHP"});
    carts().btn_delete_cancel->click();
    const std::string before = file_bytes(db.path());
    const rifle_row alpha = *other->load_rifle(3);
    apply(cartridge_box);
    d.done();
    EXPECT_TRUE(file_bytes(db.path()) == before) << "the file changed";
    EXPECT_EQ(other->load_rifle(3)->cart_ID, 27);
    EXPECT_EQ(other->load_rifle(3)->stored, alpha.stored);
    // The apply is abandoned: Alpha computes with its own cartridge.
    EXPECT_EQ(s.ui.apply_pending, 0);
    EXPECT_TRUE(edits().frm_range2->isHidden());
    EXPECT_EQ(m->summary_box()->title(), "Alpha");
    EXPECT_EQ(s.rifle.rifle_cart_id, 27);
    EXPECT_EQ(s.rifle.rifle_mv, 3110);
    EXPECT_EQ(summary("summary_bullet"), "Power-Point bullet");
    EXPECT_FALSE(s.active.active_on);
}

TEST_F(replaced_rows, ARefusedCartridgeChangesNothingElseInTheWindow) {
    // Bravo at 20 degrees with an elevation, clicks and an active cartridge
    // when Delete Cartridge finds Zeta under the Acme cartridge's key: the
    // box names Acme over the chamber's makers and cartridges as stored,
    // and the rifle, its shooting conditions, elevation, clicks and active
    // cartridge stay as they were, the frame up.
    as_at_start();
    auto* clicks = m->group<elev_clicks>();
    d.expect_input("Enter shooting temperature.", "20", "Temperature Compensation", std::nullopt, "59");
    m->click("mnu_tarnell_temp");
    m->click("mnu_options_elev_set");
    clicks->text_elevation->setText("5");
    clicks->btn_elev_ok->click();
    m->click("mnu_options_set_moa");
    clicks->text_moa->setText("5");
    clicks->btn_moa_ok->click();
    ASSERT_EQ(s.air.air_temp, 20);
    ASSERT_NE(s.clicks.scope_offset, 0);
    ASSERT_NE(s.calc.elev_degrees, 0);
    select_cartridge("Hornady", eld_x_162);
    cart().btn_cart_OK_button->click();
    ASSERT_TRUE(s.active.active_on);
    const rifle_def rifle = s.rifle;
    const active_cart active = s.active;
    const air_comp air = s.air;
    const double offset = s.clicks.scope_offset;
    const int degrees = s.calc.elev_degrees;
    const QString bc = m->surface()->findChild<QLabel*>("lbl_bccomp")->text();

    m->click("mnu_edit_delete_cartridge");
    choose_item(carts().combo_delete_chamber, "7mm Remington Magnum");
    choose_item(carts().combo_delete_manu, "Acme");
    choose_item(carts().combo_delete_bullet, "150 gr. Handload Spitzer");
    other->delete_cartridge(acme, {});
    ASSERT_EQ(other->add_cartridge(user_cartridge(49, "Zeta", 160, "Match", "BTHP")), acme);
    QStringList makers_at_box, cartridges_at_box;
    d.on_show = [&](const shown_box&) {
        makers_at_box = combo_items(carts().combo_delete_manu);
        cartridges_at_box = combo_items(carts().combo_delete_bullet);
    };
    d.expect_msg(cartridge_box, 16, "");
    carts().btn_delete_DELETE->click();
    d.on_show = nullptr;
    d.done();
    // Acme has no cartridge left; Zeta is offered without choosing the
    // chamber again.
    EXPECT_EQ(makers_at_box, QStringList{"Zeta"});
    EXPECT_EQ(cartridges_at_box, QStringList{});
    EXPECT_EQ(carts().combo_delete_chamber->currentText(), "7mm Remington Magnum");
    EXPECT_FALSE(carts().btn_delete_DELETE->isEnabled());
    choose_item(carts().combo_delete_manu, "Zeta");
    EXPECT_EQ(combo_items(carts().combo_delete_bullet), QStringList{"160 gr. Match BTHP"});

    EXPECT_EQ(s.rifle.rifle_name, rifle.rifle_name);
    EXPECT_EQ(s.rifle.stored, rifle.stored);
    EXPECT_EQ(s.rifle.rifle_mv, rifle.rifle_mv);
    EXPECT_TRUE(s.active.active_on);
    EXPECT_EQ(s.active.active_cart_id, active.active_cart_id);
    EXPECT_FALSE(cart().frm_active_cart->isHidden());
    EXPECT_TRUE(s.air.temp_comp);
    EXPECT_EQ(s.air.air_temp, air.air_temp);
    EXPECT_EQ(s.air.comp_bc, air.comp_bc);
    EXPECT_EQ(m->surface()->findChild<QLabel*>("lbl_bccomp")->text(), bc);
    EXPECT_EQ(s.clicks.scope_offset, offset);
    EXPECT_FALSE(clicks->lbl_set_moa->isHidden());
    EXPECT_EQ(s.calc.elev_degrees, degrees);
    EXPECT_FALSE(carts().frm_delete_cartridge->isHidden());
    EXPECT_TRUE(s.ui.panel_open);
    carts().btn_delete_cancel_click();
    EXPECT_FALSE(s.ui.panel_open);
}

TEST_F(replaced_rows, SelectActiveFillsTheMakersAndCartridgesAgainKeepingTheMakerThatStands) {
    // The other copy replaces the Acme cartridge listed by another under its
    // key; Select Active's OK names Acme over the makers and cartridges as
    // stored: the maker kept with its cartridges when it still has one,
    // otherwise no maker chosen and Zeta offered.
    struct replacement {
        const char* maker;
        QStringList lines;  // the chosen maker's cartridges after the box
    };
    const replacement replacements[] = {{"Acme", {" 168gr. Match BTHP"}}, {"Zeta", {}}};
    // Shown and active, so that the focus can be seen: on the list the user
    // chooses from next, the cartridges of the maker kept, else the makers.
    m->show();
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    for (const replacement& r : replacements) {
        SCOPED_TRACE(r.maker);
        as_at_start();
        select_cartridge("Acme", acme_150);
        other->delete_cartridge(acme, {});
        ASSERT_EQ(other->add_cartridge(user_cartridge(49, r.maker, 168, "Match", "BTHP")), acme);
        QStringList makers_at_box, lines_at_box;
        QString maker_at_box;
        d.on_show = [&](const shown_box&) {
            makers_at_box = combo_items(cart().combo_manu2);
            maker_at_box = cart().combo_manu2->currentText();
            lines_at_box = combo_items(cart().combo_wt2);
        };
        d.expect_msg(cartridge_box, 16, "");
        // Pressed as a user presses it, with the focus on it.
        cart().btn_cart_OK_button->setFocus();
        cart().btn_cart_OK_button->click();
        d.on_show = nullptr;
        d.done();
        EXPECT_EQ(makers_at_box.contains("Acme"), r.lines.size() > 0);
        EXPECT_TRUE(makers_at_box.contains(QString::fromLatin1(r.maker)));
        EXPECT_EQ(maker_at_box, r.lines.isEmpty() ? QString() : QStringLiteral("Acme"));
        EXPECT_EQ(lines_at_box, r.lines);
        EXPECT_EQ(QApplication::focusWidget(), r.lines.isEmpty() ? static_cast<QWidget*>(cart().combo_manu2)
                                                                  : static_cast<QWidget*>(cart().combo_wt2));
        EXPECT_FALSE(cart().btn_cart_OK_button->isEnabled());
        EXPECT_FALSE(s.active.active_on);
        expect_bravo_as_stored();
        // The cartridge now stored is offered and taken.
        cart().combo_manu2->setCurrentIndex(cart().combo_manu2->findText(QString::fromLatin1(r.maker)));
        cart().combo_wt2->setCurrentIndex(cart().combo_wt2->findText(" 168gr. Match BTHP"));
        cart().btn_cart_OK_button->click();
        d.done();
        EXPECT_TRUE(s.active.active_on);
        EXPECT_EQ(s.active.active_maker, r.maker);
        m->click("mnu_cartridge_clear");
        other->delete_cartridge(acme, {});
        ASSERT_EQ(other->add_cartridge(user_cartridge(49, "Acme", 150, "Handload", "Spitzer")), acme);
    }
}

TEST_F(replaced_rows, AReadingTheOtherCopyChangedWhileItsReplacingIsAskedIsNamed) {
    // Bravo's reading of the Acme cartridge stands; a new one is entered and
    // the question to replace it is up when the other copy deletes or
    // changes it. Yes gives the box naming the reading, writes nothing, and
    // leaves Bravo and its shooting conditions as they are.
    const QString reading_box = QStringLiteral(
        "The chrono data of this rifle for the cartridge Acme 150 gr. Handload Spitzer was changed or deleted by "
        "another copy of the program, so the command was not completed.");
    const QString ask = QStringLiteral("Chrono data exists for this gun and cartridge, from\r") +
                        mainform::short_date(qdate(ymd(2024, 6, 1))) +
                        QStringLiteral(".  Do you want to replace it?");
    struct change {
        const char* what;
        std::function<void()> run;
    };
    const change changes[] = {
        {"deleted", [&] { delete_chrono_rows(db.path(), 4); }},
        {"entered anew", [&] {
             delete_chrono_rows(db.path(), 4);
             other->insert_chrono({4, acme, 2950, ymd(2024, 7, 1)}, {}, {}, {});
         }},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        as_at_start();
        delete_chrono_rows(db.path(), 4);
        other->insert_chrono({4, acme, 3010, ymd(2024, 6, 1)}, {}, {}, {});
        d.expect_input("Enter shooting temperature.", "20", "Temperature Compensation", std::nullopt, "59");
        m->click("mnu_tarnell_temp");
        select_cartridge("Acme", acme_150);
        reading();
        std::string before;
        at_box = [&](const shown_box& b) {
            if (b.text != ask) return;
            c.run();
            before = file_bytes(db.path());
        };
        d.on_show = [&](const shown_box& b) { at_box(b); };
        d.expect_msg(ask, 20, "Select Cartridge", btn_yes);
        d.expect_msg(reading_box, 16, "");
        cart().check_chrono2->click();
        d.on_show = nullptr;
        at_box = nullptr;
        d.done();
        EXPECT_TRUE(file_bytes(db.path()) == before) << "the file changed";
        EXPECT_FALSE(cart().check_chrono2->isChecked());
        EXPECT_TRUE(cart().combo_wt2->isEnabled());
        EXPECT_EQ(s.air.air_temp, 20);
        expect_bravo_as_stored();
        cart().btn_cart_cancel();
    }
}

TEST_F(replaced_rows, TheDemonstrationRifleHoldsNoRowOfTheRifleShownBefore) {
    // Bravo, then the demonstration rifle: a cartridge is made active on it
    // without a word about Bravo.
    as_at_start();
    choose(QString::fromLatin1(demo_rifle_name));
    ASSERT_EQ(s.rifle.rifle_id, demo_rifle_id);
    select_cartridge("Hornady", eld_x_162);
    cart().btn_cart_OK_button->click();
    d.done();
    EXPECT_TRUE(s.active.active_on);
    m->click("mnu_cartridge_clear");
}

TEST_F(replaced_rows, AnotherCartridgeUnderTheActiveCartridgesKeyIsNotTheActiveCartridge) {
    // The Acme cartridge is active on Alpha; the other copy deletes it and
    // stores Zeta under its key. Delete Cartridge on Zeta asks the FOREVER
    // question: No leaves Zeta stored, Yes deletes it. The cartridge made
    // active stays active meanwhile.
    const QString ask_forever = QStringLiteral("Do you want to FOREVER delete this cartridge?");
    ASSERT_NO_FATAL_FAILURE(zeta_under_the_active_key());
    const auto delete_zeta = [&] {
        m->click("mnu_edit_delete_cartridge");
        choose_item(carts().combo_delete_chamber, "7mm Remington Magnum");
        choose_item(carts().combo_delete_manu, "Zeta");
        choose_item(carts().combo_delete_bullet, "160 gr. Match BTHP");
        carts().btn_delete_DELETE->click();
    };
    d.expect_msg(ask_forever, 36, "Delete Cartridge", btn_no);
    delete_zeta();
    d.done();
    ASSERT_TRUE(other->load_cartridge(acme));
    EXPECT_EQ(other->load_cartridge(acme)->manufacturer, "Zeta");
    EXPECT_TRUE(s.active.active_on);
    d.expect_msg(ask_forever, 36, "Delete Cartridge", btn_yes);
    delete_zeta();
    d.done();
    EXPECT_FALSE(other->load_cartridge(acme));
    EXPECT_TRUE(s.active.active_on);
    EXPECT_FALSE(cart().frm_active_cart->isHidden());
    m->click("mnu_cartridge_clear");
}

TEST_F(replaced_rows, AStoredRifleUnderTheDemonstrationRiflesKeyIsNoDemonstrationRifle) {
    // Another program has put Kilo in the place of the demonstration rifle's
    // row. Kilo takes a reading and an Apply Active, as any stored rifle.
    other->delete_rifle(demo_rifle_id, {});
    put_rifle(db.path(), rifle("Kilo", demo_rifle_id));
    choose("Kilo");
    ASSERT_EQ(s.rifle.rifle_id, demo_rifle_id);
    select_cartridge("Hornady", eld_x_162);
    EXPECT_TRUE(cart().check_chrono2->isEnabled());
    cart().btn_cart_OK_button->click();
    d.done();
    ASSERT_TRUE(s.active.active_on);
    EXPECT_TRUE(m->action("mnu_edit_rifle_active")->isEnabled());
    m->click("mnu_cartridge_clear");
}

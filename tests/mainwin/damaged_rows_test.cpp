// Rows holding values the windows never accept when they are typed: nothing of
// such a rifle, cartridge or chronograph row is used, and the corrupt-definition
// message says why.
#include <QAction>
#include <QCheckBox>

#include "ballistic/searches.h"
#include "mainwin/active_cart.h"
#include "select_rifle_fixture.h"

namespace {

const QString corrupt = QString::fromLatin1(rifle_corrupt_text);

struct damage {
    const char* name;
    const char* sql;  // run behind the store's back on rifle 3 or its cartridge 62
};

const damage damages[] = {
    {"ScopeBelowHalfAnInch", "UPDATE rifle SET scope = 0.49 WHERE gun_ID = 3"},
    {"ScopeAboveSixInches", "UPDATE rifle SET scope = 6.01 WHERE gun_ID = 3"},
    {"ScopeBeyondEverySingle", "UPDATE rifle SET scope = 1e300 WHERE gun_ID = 3"},
    {"NoScope", "UPDATE rifle SET scope = NULL WHERE gun_ID = 3"},
    {"RangeBelow50", "UPDATE rifle SET Z_yards = 49 WHERE gun_ID = 3"},
    {"RangeAbove500", "UPDATE rifle SET Z_yards = 501 WHERE gun_ID = 3"},
    {"InfiniteZeroAngle", "UPDATE rifle SET theta = -9e999 WHERE gun_ID = 3"},
    {"UnreadableDate", "UPDATE rifle SET z_date = 'last spring' WHERE gun_ID = 3"},
    {"ImpossibleDate", "UPDATE rifle SET z_date = '2024-02-30' WHERE gun_ID = 3"},
    {"CartridgeKeyBeyondEveryWholeNumber", "UPDATE rifle SET cart_ID = 1e30 WHERE gun_ID = 3"},
    {"ShotCountBeyondItsType", "UPDATE rifle SET num_shots = 70000 WHERE gun_ID = 3"},
    {"NegativeCoefficient", "UPDATE cartridge SET bc = -0.4 WHERE cart_ID = 62"},
    {"CoefficientBelowOneTenth", "UPDATE cartridge SET bc = 0.099 WHERE cart_ID = 62"},
    {"CoefficientAboveNineTenths", "UPDATE cartridge SET bc = 0.901 WHERE cart_ID = 62"},
    {"VelocityBelow1000", "UPDATE cartridge SET mv = 999 WHERE cart_ID = 62"},
    {"VelocityAbove4200", "UPDATE cartridge SET mv = 4201 WHERE cart_ID = 62"},
    {"MeasuredVelocityAboveAnyReading", "INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (3, 62, 5000, '2025-03-09')"},
    {"MeasuredVelocityWithoutADate", "INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (3, 62, 3028, 'March')"},
};

// A rifle "Good" (key 4, the 150-grain Super-X) and a rifle "Damaged" (key 3,
// the 175-grain Super-X, cartridge 62) whose row, cartridge or chrono row is
// then damaged.
class damaged_row : public rifle_window, public ::testing::WithParamInterface<damage> {
protected:
    void SetUp() override {
        rifle_window::SetUp();
        add(rifle("Good", 4));
        rifle_row r = rifle("Damaged", 3);
        r.cart_ID = 62;
        add(r);
        raw_db(db.path()).exec(GetParam().sql);
    }
};

}  // namespace

TEST_P(damaged_row, ChosenInTheListLoadsNothingAndKeepsTheFrameOpen) {
    choose("Good");
    d.expect_msg(corrupt, 16, QString());
    choose("Damaged");
    ASSERT_TRUE(d.done());
    EXPECT_FALSE(sel().frm_select_rifle->isHidden());
    EXPECT_TRUE(s.ui.panel_open);
    EXPECT_EQ(m->summary_box()->title(), "Good");
    EXPECT_EQ(s.rifle.rifle_id, 4);
    EXPECT_EQ(s.rifle.rifle_bc, widen_single(0.343f));
    EXPECT_EQ(s.rifle.rifle_mv, 3110);
    EXPECT_EQ(s.settings.last_rifle, "Good");
    EXPECT_EQ(s.settings.prev_rifle, "");
    // CANCEL still closes the frame; the good rifle stays current.
    sel().btn_sel_rifle_cancel_button->click();
    EXPECT_FALSE(s.ui.panel_open);
}

TEST_P(damaged_row, AsTheLastRifleAtStartLoadsNothingAndShowsOneMessage) {
    settings.write("brevanta", "startup", "last_gun", "Damaged");
    settings.write("brevanta", "startup", "last_gun_ID", "3");
    m.reset();
    s = session{};
    m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
    ASSERT_TRUE(m->Form_Load());
    d.expect_msg(corrupt, 16, QString());
    sel().select_last();
    EXPECT_TRUE(m->summary_box()->isHidden());
    EXPECT_FALSE(m->tool("vel")->isEnabled());
    EXPECT_EQ(s.settings.last_rifle, "Damaged");
}

INSTANTIATE_TEST_SUITE_P(Rows, damaged_row, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

// Select Active with a damaged cartridge, or a damaged chrono row of the
// current rifle and that cartridge: the cartridge is not made active.
TEST_F(rifle_window, DamagedCartridgeIsNotMadeActive) {
    const char* const cases[] = {
        "UPDATE cartridge SET bc = -0.4 WHERE cart_ID = 62",
        "UPDATE cartridge SET mv = 0 WHERE cart_ID = 62",
        "INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (4, 62, -3028, '2025-03-09')",
    };
    add(rifle("Good", 4));
    choose("Good");
    raw_db raw(db.path());
    const std::string sound_bc = raw.text("SELECT bc FROM cartridge WHERE cart_ID = 62");
    const std::string sound_mv = raw.text("SELECT mv FROM cartridge WHERE cart_ID = 62");
    auto& g = *m->group<active_cartridge_group>();
    for (const char* sql : cases) {
        raw.exec(sql);
        m->click("mnu_cartridge_select");
        g.combo_manu2->setCurrentIndex(g.combo_manu2->findText("Winchester"));
        const int line = g.combo_wt2->findText(" 175gr. Super-X Power-Point");
        ASSERT_GE(line, 0);
        g.combo_wt2->setCurrentIndex(line);
        d.expect_msg(corrupt, 16, QString());
        g.btn_cart_OK_button->click();
        ASSERT_TRUE(d.done()) << sql;
        EXPECT_FALSE(s.active.active_on) << sql;
        EXPECT_FALSE(g.frm_cartridge2->isHidden()) << sql;
        g.btn_cart_cancel_button->click();
        // The next case starts from the sound catalogue row.
        raw.exec("UPDATE cartridge SET bc = " + sound_bc + ", mv = " + sound_mv + " WHERE cart_ID = 62");
        raw.exec("DELETE FROM chrono");
    }
}

// A reading for a cartridge whose coefficient is 0 would be turned into a
// velocity by flights that never end; the damaged row is refused first.
TEST_F(rifle_window, DamagedCartridgeTakesNoChronographReading) {
    add(rifle("Good", 4));
    choose("Good");
    raw_db(db.path()).exec("UPDATE cartridge SET bc = 0 WHERE cart_ID = 62");
    auto& g = *m->group<active_cartridge_group>();
    m->click("mnu_cartridge_select");
    g.combo_manu2->setCurrentIndex(g.combo_manu2->findText("Winchester"));
    g.combo_wt2->setCurrentIndex(g.combo_wt2->findText(" 175gr. Super-X Power-Point"));
    d.expect_msg("Have you measured the muzzle velocity", 36, "Chrono Data", btn_yes);
    d.expect_input("Enter measured velocity.", "3000", "Chrono Data");
    d.expect_msg(corrupt, 16, QString());
    g.check_chrono2->click();
    EXPECT_TRUE(d.done());
    EXPECT_FALSE(g.check_chrono2->isChecked());
    EXPECT_FALSE(s.db->find_chrono(4, 62));
}

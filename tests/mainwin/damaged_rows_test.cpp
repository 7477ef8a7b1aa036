// Rows holding values the windows never accept when they are typed, values
// that are no numbers, or naming rows that are not stored: nothing of such a
// rifle, cartridge or chronograph row is used, the corrupt-definition message
// says why on every road that loads it (a damaged cartridge row its own box),
// nothing is flown and nothing written.
#include <QAction>
#include <QCheckBox>
#include <cstring>

#include "ballistic/searches.h"
#include "mainwin/active_cart.h"
#include "mainwin/cartridge_cmds.h"
#include "rifles/store_failure.h"
#include "select_rifle_fixture.h"

namespace {

const QString corrupt = QString::fromLatin1(rifle_corrupt_text);

// Where the damage is: in rifle 3's own row (or a row it names is missing),
// in cartridge 62, or in a chronograph row of cartridge 62 (stored for both
// rifles). Select Cartridge and its chronograph box meet the last two too.
enum class where { rifle, cartridge, chrono };

struct damage {
    const char* name;
    const char* sql;  // run behind the store's back on rifle 3 or its cartridge 62
    where in = where::rifle;
    // How the cartridge's box names it.
    const char* cartridge = "Winchester 175 gr. Super-X Power-Point";
    bool in_cartridge() const { return in != where::rifle; }
    // The box that says what is damaged: the cartridge's for a damaged
    // cartridge row, else the rifle's.
    QString box() const {
        return in == where::cartridge ? damaged_cartridge_text(cartridge) : corrupt;
    }
};

const damage damages[] = {
    {"ScopeBelowHalfAnInch", "UPDATE rifle SET scope = 0.49 WHERE gun_ID = 3"},
    {"ScopeAboveSixInches", "UPDATE rifle SET scope = 6.01 WHERE gun_ID = 3"},
    {"ScopeBeyondEverySingle", "UPDATE rifle SET scope = 1e300 WHERE gun_ID = 3"},
    {"NoScope", "UPDATE rifle SET scope = NULL WHERE gun_ID = 3"},
    {"RangeBelow50", "UPDATE rifle SET Z_yards = 49 WHERE gun_ID = 3"},
    {"RangeAbove500", "UPDATE rifle SET Z_yards = 501 WHERE gun_ID = 3"},
    {"ZeroAngleAsText", "UPDATE rifle SET theta = 'abc' WHERE gun_ID = 3"},
    {"NoZeroAngle", "UPDATE rifle SET theta = NULL WHERE gun_ID = 3"},
    {"ZeroAngleAsBlob", "UPDATE rifle SET theta = X'302E303032' WHERE gun_ID = 3"},
    {"InfiniteZeroAngle", "UPDATE rifle SET theta = -9e999 WHERE gun_ID = 3"},
    {"ZeroAngleAboveAnyZero", "UPDATE rifle SET theta = 0.5 WHERE gun_ID = 3"},
    {"ZeroAngleBelowAnyZero", "UPDATE rifle SET theta = -0.001 WHERE gun_ID = 3"},
    {"TemperatureBeyondAnyDay", "UPDATE rifle SET temp = 1e308 WHERE gun_ID = 3"},
    {"TemperatureAbove130", "UPDATE rifle SET temp = 131 WHERE gun_ID = 3"},
    {"NoPressure", "UPDATE rifle SET bp = 0 WHERE gun_ID = 3"},
    {"NegativePressure", "UPDATE rifle SET bp = -29.53 WHERE gun_ID = 3"},
    {"UnreadableDate", "UPDATE rifle SET z_date = 'last spring' WHERE gun_ID = 3"},
    {"ImpossibleDate", "UPDATE rifle SET z_date = '2024-02-30' WHERE gun_ID = 3"},
    {"CartridgeKeyBeyondEveryWholeNumber", "UPDATE rifle SET cart_ID = 1e30 WHERE gun_ID = 3"},
    {"ShotCountBeyondItsType", "UPDATE rifle SET num_shots = 70000 WHERE gun_ID = 3"},
    {"ShotCountAsText", "UPDATE rifle SET num_shots = 'five' WHERE gun_ID = 3"},
    {"MissingCartridgeRow", "UPDATE rifle SET cart_ID = 9999 WHERE gun_ID = 3"},
    {"MissingCartridgeRowWithItsChronographRow",
     "UPDATE rifle SET cart_ID = 9999 WHERE gun_ID = 3; "
     "INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (3, 9999, 3028, '2025-03-09')"},
    {"MissingChamberRow", "UPDATE rifle SET chamb_id = 9999 WHERE gun_ID = 3"},
    {"NegativeCoefficient", "UPDATE cartridge SET bc = -0.4 WHERE cart_ID = 62", where::cartridge},
    {"NoCoefficient", "UPDATE cartridge SET bc = 0 WHERE cart_ID = 62", where::cartridge},
    {"CoefficientBelowOneTenth", "UPDATE cartridge SET bc = 0.099 WHERE cart_ID = 62", where::cartridge},
    {"CoefficientAboveNineTenths", "UPDATE cartridge SET bc = 0.901 WHERE cart_ID = 62", where::cartridge},
    {"CoefficientAsBlob", "UPDATE cartridge SET bc = X'2E3435' WHERE cart_ID = 62", where::cartridge},
    {"NoVelocity", "UPDATE cartridge SET mv = 0 WHERE cart_ID = 62", where::cartridge},
    {"VelocityBelow1000", "UPDATE cartridge SET mv = 999 WHERE cart_ID = 62", where::cartridge},
    {"VelocityAbove4200", "UPDATE cartridge SET mv = 4201 WHERE cart_ID = 62", where::cartridge},
    {"VelocityBeyondEveryWholeNumber", "UPDATE cartridge SET mv = 1e30 WHERE cart_ID = 62", where::cartridge},
    {"VelocityAsText", "UPDATE cartridge SET mv = 'fast' WHERE cart_ID = 62", where::cartridge},
    {"WeightAbove550", "UPDATE cartridge SET Weight = 5500 WHERE cart_ID = 62", where::cartridge,
     "Winchester 5500 gr. Super-X Power-Point"},
    {"WeightAsText", "UPDATE cartridge SET Weight = 'heavy' WHERE cart_ID = 62", where::cartridge,
     "Winchester Super-X Power-Point"},
    {"MeasuredVelocityAboveAnyReading",
     "INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (3, 62, 5000, '2025-03-09'), (4, 62, 5000, '2025-03-09')",
     where::chrono},
    {"NegativeMeasuredVelocity",
     "INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (3, 62, -3028, '2025-03-09'), (4, 62, -3028, '2025-03-09')",
     where::chrono},
    {"MeasuredVelocityAsText",
     "INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (3, 62, 'fast', '2025-03-09'), (4, 62, 'fast', '2025-03-09')",
     where::chrono},
    {"MeasuredVelocityWithoutADate",
     "INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (3, 62, 3028, 'March'), (4, 62, 3028, 'March')", where::chrono},
};

bool same_flight(const flight_state& a, const flight_state& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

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

// The rows of the table damaged in cartridge 62 or its chronograph rows.
std::vector<damage> cartridge_damages() {
    std::vector<damage> out;
    for (const damage& d : damages)
        if (d.in_cartridge()) out.push_back(d);
    return out;
}

class damaged_cartridge : public damaged_row {
protected:
    active_cartridge_group& g() { return *m->group<active_cartridge_group>(); }

    // Good current, Select Cartridge, Winchester, the line of cartridge 62.
    void pick_cartridge_62() {
        choose("Good");
        m->click("mnu_cartridge_select");
        g().combo_manu2->setCurrentIndex(g().combo_manu2->findText("Winchester"));
        const int line = g().combo_wt2->findData(62);
        ASSERT_GE(line, 0);
        g().combo_wt2->setCurrentIndex(line);
    }
};

}  // namespace

TEST_P(damaged_row, ChosenInTheListLoadsNothingAndKeepsTheFrameOpen) {
    choose("Good");
    const std::string stored = file_bytes(db.path());
    const flight_state flown = s.flight;
    d.expect_msg(GetParam().box(), 16, QString());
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
    EXPECT_TRUE(same_flight(s.flight, flown));
    EXPECT_EQ(file_bytes(db.path()), stored);
    // CANCEL still closes the frame; the good rifle stays current.
    sel().btn_sel_rifle_cancel_button->click();
    EXPECT_FALSE(s.ui.panel_open);
}

TEST_P(damaged_row, AsTheLastRifleAtStartLoadsNothingAndShowsOneMessage) {
    // In altitude entry, where the zero's pressure becomes an altitude.
    settings.write("brevanta", "startup", "last_gun", "Damaged");
    settings.write("brevanta", "startup", "last_gun_ID", "3");
    settings.write("brevanta", "startup", "use_alt", "True");
    const std::string stored = file_bytes(db.path());
    m.reset();
    s = session{};
    m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
    ASSERT_TRUE(m->Form_Load());
    const flight_state flown = s.flight;
    d.expect_msg(GetParam().box(), 16, QString());
    sel().select_last();
    ASSERT_TRUE(d.done());
    EXPECT_TRUE(m->summary_box()->isHidden());
    EXPECT_FALSE(m->tool("vel")->isEnabled());
    EXPECT_EQ(s.settings.last_rifle, "Damaged");
    EXPECT_TRUE(same_flight(s.flight, flown));
    EXPECT_EQ(file_bytes(db.path()), stored);
}

TEST_P(damaged_cartridge, SelectCartridgeRefusesItAtOkAndKeepsTheFrameOpen) {
    pick_cartridge_62();
    const std::string stored = file_bytes(db.path());
    const flight_state flown = s.flight;
    d.expect_msg(GetParam().box(), 16, QString());
    g().btn_cart_OK_button->click();
    ASSERT_TRUE(d.done());
    EXPECT_FALSE(s.active.active_on);
    EXPECT_FALSE(g().frm_cartridge2->isHidden());
    EXPECT_TRUE(same_flight(s.flight, flown));
    EXPECT_EQ(file_bytes(db.path()), stored);
}

TEST_P(damaged_cartridge, ChronographBoxTakesNoReadingForIt) {
    // A reading for a cartridge whose coefficient is 0 would be turned into
    // a velocity by flights that never end; the damaged row is refused first.
    pick_cartridge_62();
    const std::string stored = file_bytes(db.path());
    const flight_state flown = s.flight;
    d.expect_msg("Have you measured the muzzle velocity", 36, "Chrono Data", btn_yes);
    d.expect_input("Enter measured velocity.", "3000", "Chrono Data");
    d.expect_msg(GetParam().box(), 16, QString());
    g().check_chrono2->click();
    ASSERT_TRUE(d.done());
    EXPECT_FALSE(g().check_chrono2->isChecked());
    EXPECT_TRUE(same_flight(s.flight, flown));
    EXPECT_EQ(file_bytes(db.path()), stored);
}

INSTANTIATE_TEST_SUITE_P(Rows, damaged_row, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Rows, damaged_cartridge, ::testing::ValuesIn(cartridge_damages()),
                         [](const auto& info) { return std::string(info.param.name); });

// A user's cartridge whose velocity no whole-number type holds takes nothing
// from its chamber: Select Cartridge lists it beside the others without a
// word and makes another active, and Delete Cartridge finds it and deletes it.
TEST_F(rifle_window, OneDamagedCartridgeLeavesItsChamberUsableAndCanBeDeleted) {
    const std::int32_t key = add_user_cartridge(49, "Winchester", 180, "Handload", "Spitzer");
    raw_db(db.path()).exec("UPDATE cartridge SET mv = 1e30 WHERE cart_ID = " + std::to_string(key));
    add(rifle("Good", 4));
    choose("Good");

    auto& a = *m->group<active_cartridge_group>();
    m->click("mnu_cartridge_select");
    a.combo_manu2->setCurrentIndex(a.combo_manu2->findText("Winchester"));
    EXPECT_GE(a.combo_wt2->findText(" 180gr. Handload Spitzer - DAMAGED"), 0);
    a.combo_wt2->setCurrentIndex(a.combo_wt2->findText(" 175gr. Super-X Power-Point"));
    a.btn_cart_OK_button->click();
    ASSERT_TRUE(d.done());
    EXPECT_TRUE(s.active.active_on);
    EXPECT_EQ(s.active.active_cart_id, 62);
    m->click("mnu_cartridge_clear");

    auto& del = *m->group<cartridge_cmds>();
    auto choose_in = [](QComboBox* list, const QString& text) {
        const int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
        emit list->activated(i);
    };
    m->click("mnu_edit_delete_cartridge");
    choose_in(del.combo_delete_chamber, "7mm Remington Magnum");
    choose_in(del.combo_delete_manu, "Winchester");
    choose_in(del.combo_delete_bullet, "180 gr. Handload Spitzer - DAMAGED");
    d.expect_msg("Do you want to FOREVER delete this cartridge?", 36, "Delete Cartridge", btn_yes);
    del.btn_delete_DELETE->click();
    ASSERT_TRUE(d.done());
    EXPECT_EQ(raw_db(db.path()).number("SELECT COUNT(*) FROM cartridge WHERE cart_ID = " + std::to_string(key)), 0);
    EXPECT_FALSE(s.ui.panel_open);
}

// Rows holding values the windows never accept when they are typed, values
// that are no numbers, or naming rows that are not stored: nothing of such a
// rifle, cartridge or chronograph row is used, a box says what is damaged on
// every road that loads it (the cartridge's own for a damaged cartridge row,
// the reading's for a damaged chronograph row, else the corrupt-definition
// box), nothing is flown and nothing written; the damaged row is marked in the
// lists, and the user can delete it from the program. A damaged chronograph
// row costs its rifle nothing: the rifle is used without it, and a new reading
// replaces it alone.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "ballistic/searches.h"
#include "mainwin/active_cart.h"
#include "mainwin/cartridge_cmds.h"
#include "mainwin/new_rifle.h"
#include "mainwin/rifle_manage.h"
#include "rifles/newrifle_window.h"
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
    // cartridge row, the reading's for a damaged chronograph row, else the
    // rifle's.
    QString box() const {
        if (in == where::chrono) return damaged_chrono_text(cartridge);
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
// then damaged. Where a chrono row is damaged, "Damaged" has a sound reading
// of the 150-grain Super-X as well.
class damaged_row : public rifle_window, public ::testing::WithParamInterface<damage> {
protected:
    void SetUp() override {
        rifle_window::SetUp();
        add(rifle("Good", 4));
        rifle_row r = rifle("Damaged", 3);
        r.cart_ID = 62;
        add(r);
        if (GetParam().in == where::chrono) s.db->insert_chrono(chrono_row{3, 27, 3050, ymd(2025, 1, 2)}, {}, {}, {});
        raw_db(db.path()).exec(GetParam().sql);
    }
    long long count(const std::string& sql) { return raw_db(db.path()).number(sql); }

    // Rifle 3 is current as a damaged rifle: its name alone in the summary
    // box, and of the commands that need a rifle only Delete Rifle.
    void expect_current_as_damaged() {
        EXPECT_FALSE(m->summary_box()->isHidden());
        EXPECT_EQ(m->summary_box()->title(), "Damaged");
        for (const QLabel* l : m->summary_box()->findChildren<QLabel*>())
            EXPECT_TRUE(l->isHidden()) << l->objectName().toStdString();
        EXPECT_EQ(s.rifle.rifle_id, 3);
        EXPECT_FALSE(m->rifle_usable());
        EXPECT_TRUE(m->action("mnu_file_delete")->isEnabled());
        for (const char* name : {"mnu_edit_rifle", "mnu_cartridge_select", "mnu_calc", "mnu_calc_target",
                                 "mnu_options_elev", "mnu_options_moa"})
            EXPECT_FALSE(m->action(name)->isEnabled()) << name;
        for (const char* key : {"cartridge", "vel", "range", "maxerr", "tgt", "elev", "clicks"})
            EXPECT_FALSE(m->tool(key)->isEnabled()) << key;
        for (const char* key : {"new", "rifle", "wind", "temp", "press"}) EXPECT_TRUE(m->tool(key)->isEnabled()) << key;
    }

    // File > Delete Rifle on the damaged rifle: its chronograph rows listed and
    // OK, or else the FOREVER question and Yes. The rifle and its
    // chronograph rows are gone, rifle 4 and its rows stay, and the name can
    // be given to a new rifle.
    void delete_damaged() {
        const long long own_chrono = count("SELECT COUNT(*) FROM chrono WHERE gun_ID = 3");
        const long long good_chrono = count("SELECT COUNT(*) FROM chrono WHERE gun_ID = 4");
        auto& del = *m->group<rifle_manage>();
        if (own_chrono == 0) {
            d.expect_msg("Do you want to FOREVER delete the rifle Damaged?", 20, "Delete Rifle", btn_yes);
            m->click("mnu_file_delete");
        } else {
            m->click("mnu_file_delete");
            ASSERT_FALSE(del.frm_chrono_delete->isHidden());
            EXPECT_EQ(del.lst_chrono_delete->count(), own_chrono);
            del.btn_chrono_delete_OK_button->click();
        }
        EXPECT_TRUE(d.done());
        EXPECT_EQ(count("SELECT COUNT(*) FROM rifle WHERE gun_ID = 3"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM chrono WHERE gun_ID = 3"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM rifle WHERE gun_ID = 4"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM chrono WHERE gun_ID = 4"), good_chrono);
        EXPECT_TRUE(m->summary_box()->isHidden());
        EXPECT_FALSE(m->action("mnu_file_delete")->isEnabled());
        EXPECT_FALSE(s.db->rifle_name_exists("Damaged"));
    }
};

// The rows of the table damaged where `in` says.
std::vector<damage> damages_in(std::initializer_list<where> in) {
    std::vector<damage> out;
    for (const damage& d : damages)
        if (std::find(in.begin(), in.end(), d.in) != in.end()) out.push_back(d);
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
    // The rifle Good is current as it was loaded.
    void expect_good_untouched() {
        EXPECT_EQ(m->summary_box()->title(), "Good");
        EXPECT_TRUE(m->rifle_usable());
        EXPECT_EQ(s.rifle.rifle_id, 4);
        EXPECT_EQ(s.rifle.rifle_bc, widen_single(0.343f));
        EXPECT_EQ(s.rifle.rifle_mv, 3110);
        EXPECT_EQ(summary("summary_mv"), "3110 ft/sec muzzle velocity");
    }
};

using damaged_cartridge_row = damaged_cartridge;

// A damaged reading of cartridge 62: rifle 3's own cartridge, another
// cartridge of rifle 4.
class damaged_reading : public damaged_cartridge {
protected:
    // Rifle 3 is current and usable with the catalogue velocity of its
    // cartridge; its sound reading of cartridge 27 is stored as it was.
    void expect_loaded_without_it() {
        EXPECT_EQ(m->summary_box()->title(), "Damaged");
        EXPECT_TRUE(m->rifle_usable());
        EXPECT_EQ(s.rifle.rifle_id, 3);
        EXPECT_EQ(s.rifle.rifle_mv, 2860);
        EXPECT_EQ(s.rifle.rifle_bc, widen_single(0.462f));
        EXPECT_EQ(summary("summary_mv"), "2860 ft/sec muzzle velocity");
        EXPECT_EQ(summary("summary_manu"), "Winchester Super-X");
        for (const char* name : {"mnu_edit_rifle", "mnu_cartridge_select", "mnu_calc", "mnu_file_delete"})
            EXPECT_TRUE(m->action(name)->isEnabled()) << name;
        const store::chrono_reading other = s.db->sound_chrono(3, 27);
        ASSERT_TRUE(other.row);
        EXPECT_EQ(other.row->mv, 3050);
        EXPECT_EQ(s.db->sound_chrono(3, 62).damaged, true);
    }
    // Select Cartridge on the current rifle: Winchester, the line of the
    // cartridge, OK.
    void make_active(std::int32_t cart) {
        m->click("mnu_cartridge_select");
        g().combo_manu2->setCurrentIndex(g().combo_manu2->findText("Winchester"));
        g().combo_wt2->setCurrentIndex(g().combo_wt2->findData(cart));
        g().btn_cart_OK_button->click();
    }
};

void choose_in(QComboBox* list, const QString& text) {
    const int i = list->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    list->setCurrentIndex(i);
    emit list->activated(i);
}

}  // namespace

TEST_P(damaged_row, ChosenInTheListShowsItsBoxAndBecomesCurrentToBeDeleted) {
    choose("Good");
    const std::string stored = file_bytes(db.path());
    const flight_state flown = s.flight;
    d.expect_msg(GetParam().box(), 16, QString());
    choose("Damaged");
    ASSERT_TRUE(d.done());
    EXPECT_TRUE(sel().frm_select_rifle->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
    expect_current_as_damaged();
    EXPECT_EQ(s.settings.last_rifle, "Damaged");
    EXPECT_EQ(s.settings.prev_rifle, "Good");
    EXPECT_TRUE(same_flight(s.flight, flown));
    EXPECT_EQ(file_bytes(db.path()), stored);

    delete_damaged();
    // The memory steps back to the rifle used before it.
    EXPECT_EQ(s.settings.last_rifle, "Good");
    EXPECT_EQ(s.settings.last_rifle_id, 4);
    EXPECT_EQ(s.settings.prev_rifle, "");
}

TEST_P(damaged_row, AsTheLastRifleAtStartShowsItsBoxAndBecomesCurrentToBeDeleted) {
    // In altitude entry, where the zero's pressure becomes an altitude.
    settings.write("brevanta", "startup", "last_gun", "Damaged");
    settings.write("brevanta", "startup", "last_gun_ID", "3");
    settings.write("brevanta", "startup", "last_gun2", "Good");
    settings.write("brevanta", "startup", "last_gun2_ID", "4");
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
    expect_current_as_damaged();
    EXPECT_EQ(s.settings.last_rifle, "Damaged");
    EXPECT_TRUE(same_flight(s.flight, flown));
    EXPECT_EQ(file_bytes(db.path()), stored);

    delete_damaged();
    EXPECT_EQ(s.settings.last_rifle, "Good");
}

TEST_P(damaged_cartridge, SelectCartridgeMarksItAndRefusesItAtOkWithItsBox) {
    pick_cartridge_62();
    // Only a damaged cartridge row is marked; its chronograph rows belong to
    // the rifles.
    EXPECT_EQ(g().combo_wt2->currentText().endsWith(QLatin1String(damaged_mark)), GetParam().in == where::cartridge);
    const std::string stored = file_bytes(db.path());
    const flight_state flown = s.flight;
    d.expect_msg(GetParam().box(), 16, QString());
    g().btn_cart_OK_button->click();
    ASSERT_TRUE(d.done());
    EXPECT_FALSE(s.active.active_on);
    EXPECT_FALSE(g().frm_cartridge2->isHidden());
    EXPECT_TRUE(same_flight(s.flight, flown));
    EXPECT_EQ(file_bytes(db.path()), stored);
    g().btn_cart_cancel_button->click();
    expect_good_untouched();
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

TEST_P(damaged_cartridge_row, NewRifleWindowRefusesItWithItsBoxAndStaysOpenWithItsEntries) {
    choose("Good");
    const std::string stored = file_bytes(db.path());
    bool driven = false;
    m->group<new_rifle_group>()->run_window = [&](frm_newr& w) {
        w.txt_scope->setText("2");
        w.btn_scope_OK->click();
        choose_in(w.combo_chamber, "7mm Remington Magnum");
        w.combo_manu_got_focus();
        choose_in(w.combo_manu, "Winchester");
        const int line = w.combo_wt->findData(62);
        ASSERT_GE(line, 0);
        EXPECT_TRUE(w.combo_wt->itemText(line).endsWith(QLatin1String(damaged_mark)));
        d.expect_msg(GetParam().box(), 16, QString());
        w.combo_wt->setCurrentIndex(line);
        emit w.combo_wt->activated(line);
        EXPECT_TRUE(d.done());
        // Still open where it was, with what was typed and chosen.
        EXPECT_EQ(w.result(), 0);
        EXPECT_EQ(w.step(), newr_step::chamber_locked);
        EXPECT_EQ(w.combo_wt->currentIndex(), -1);
        EXPECT_EQ(w.txt_scope->text(), "2");
        EXPECT_EQ(w.combo_chamber->currentText(), "7mm Remington Magnum");
        EXPECT_EQ(w.combo_manu->currentText(), "Winchester");
        driven = true;
        w.btn_cancel->click();
    };
    d.expect_input("Enter name you want to give this rifle", "Fresh", "Rifle Name");
    m->click("mnu_newrifle");
    EXPECT_TRUE(driven);
    EXPECT_TRUE(d.done());
    EXPECT_FALSE(s.pick.newrifle_ok);
    EXPECT_EQ(file_bytes(db.path()), stored);
    expect_good_untouched();
}

TEST_P(damaged_cartridge_row, DeleteCartridgeListsItMarkedAndDeletesItOnceNoRifleUsesIt) {
    auto& del = *m->group<cartridge_cmds>();
    auto open_at_its_line = [&] {
        m->click("mnu_edit_delete_cartridge");
        choose_in(del.combo_delete_chamber, "7mm Remington Magnum");
        choose_in(del.combo_delete_manu, "Winchester");
        const int line = del.combo_delete_bullet->findData(62);
        ASSERT_GE(line, 0);
        EXPECT_TRUE(del.combo_delete_bullet->itemText(line).endsWith(QLatin1String(damaged_mark)));
        // The factory's sound rows are not offered.
        EXPECT_EQ(del.combo_delete_bullet->count(), 1);
        choose_in(del.combo_delete_bullet, del.combo_delete_bullet->itemText(line));
    };
    open_at_its_line();
    d.expect_msg("This cartridge is part of the definition of the Rifle Damaged.  You must DELETE this rifle before "
                 "you can DELETE this cartridge.",
                 48, "Delete Cartridge");
    del.btn_delete_DELETE->click();
    ASSERT_TRUE(d.done());

    d.expect_msg(GetParam().box(), 16, QString());
    choose("Damaged");
    delete_damaged();
    open_at_its_line();
    d.expect_msg("Do you want to FOREVER delete this cartridge?", 36, "Delete Cartridge", btn_yes);
    del.btn_delete_DELETE->click();
    ASSERT_TRUE(d.done());
    EXPECT_EQ(count("SELECT COUNT(*) FROM cartridge WHERE cart_ID = 62"), 0);
}

TEST_P(damaged_reading, TheRifleIsLoadedWithoutItWithItsBoxFromTheListAndAtStart) {
    // Rifle 4's damaged reading is not of its own cartridge: it loads without a word.
    choose("Good");
    ASSERT_TRUE(d.done());
    expect_good_untouched();
    const std::string stored = file_bytes(db.path());
    d.expect_msg(GetParam().box(), 16, QString());
    choose("Damaged");
    ASSERT_TRUE(d.done());
    EXPECT_TRUE(sel().frm_select_rifle->isHidden());
    expect_loaded_without_it();
    EXPECT_EQ(s.settings.last_rifle, "Damaged");
    EXPECT_EQ(s.settings.prev_rifle, "Good");
    EXPECT_EQ(file_bytes(db.path()), stored);

    // The next start loads it as the last rifle, in altitude entry.
    m->unload();
    EXPECT_EQ(settings.read("brevanta", "startup", "last_gun_ID", ""), " 3");
    settings.write("brevanta", "startup", "use_alt", "True");
    m.reset();
    s = session{};
    m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
    ASSERT_TRUE(m->Form_Load());
    d.expect_msg(GetParam().box(), 16, QString());
    sel().select_last();
    ASSERT_TRUE(d.done());
    expect_loaded_without_it();
    EXPECT_EQ(file_bytes(db.path()), stored);
}

TEST_P(damaged_reading, SelectCartridgeMakesItsCartridgeActiveWithTheCatalogueVelocityAndItsBox) {
    pick_cartridge_62();
    EXPECT_FALSE(g().combo_wt2->currentText().endsWith(QLatin1String(damaged_mark)));
    const std::string stored = file_bytes(db.path());
    d.expect_msg(GetParam().box(), 16, QString());
    g().btn_cart_OK_button->click();
    ASSERT_TRUE(d.done());
    EXPECT_TRUE(s.active.active_on);
    EXPECT_TRUE(g().frm_cartridge2->isHidden());
    EXPECT_EQ(s.active.active_cart_id, 62);
    EXPECT_EQ(s.active.trial_mv, 2860);
    EXPECT_FALSE(s.active.mv_measured);
    EXPECT_EQ(g().lbl_active_mv->text(), "2860 ft/sec muzzle velocity");
    EXPECT_EQ(file_bytes(db.path()), stored);
}

TEST_P(damaged_reading, ANewReadingForItsCartridgeReplacesItAloneWithoutAQuestion) {
    d.expect_msg(GetParam().box(), 16, QString());
    choose("Damaged");
    m->click("mnu_cartridge_select");
    g().combo_manu2->setCurrentIndex(g().combo_manu2->findText("Winchester"));
    g().combo_wt2->setCurrentIndex(g().combo_wt2->findData(62));
    d.expect_msg("Have you measured the muzzle velocity", 36, "Chrono Data", btn_yes);
    d.expect_input("Enter measured velocity.", "2800", "Chrono Data");
    g().check_chrono2->click();
    ASSERT_TRUE(d.done());
    EXPECT_TRUE(g().check_chrono2->isChecked());
    const store::chrono_reading now = s.db->sound_chrono(3, 62);
    EXPECT_FALSE(now.damaged);
    ASSERT_TRUE(now.row);
    EXPECT_EQ(now.row->Date, ymd(QDate::currentDate().year(), QDate::currentDate().month(), QDate::currentDate().day()));
    // One row for the pair, the other reading and the other rifle's as they were.
    EXPECT_EQ(count("SELECT COUNT(*) FROM chrono WHERE gun_ID = 3"), 2);
    EXPECT_EQ(s.db->sound_chrono(3, 27).row->mv, 3050);
    EXPECT_TRUE(s.db->sound_chrono(4, 62).damaged);

    g().btn_cart_OK_button->click();
    EXPECT_TRUE(s.active.mv_measured);
    EXPECT_EQ(s.active.trial_mv, now.row->mv);
    m->click("mnu_cartridge_clear");
    // The sound reading of the other cartridge is used as ever.
    make_active(27);
    EXPECT_EQ(s.active.trial_mv, 3050);
    EXPECT_TRUE(s.active.mv_measured);
    m->click("mnu_cartridge_clear");
    // Loaded again, the rifle takes the new reading without a box.
    choose("Good");
    choose("Damaged");
    ASSERT_TRUE(d.done());
    EXPECT_EQ(s.rifle.rifle_mv, now.row->mv);
    EXPECT_TRUE(summary("summary_mv").contains(" f/s measured "));
}

TEST_P(damaged_reading, DeleteRifleTakesItWithTheRifle) {
    d.expect_msg(GetParam().box(), 16, QString());
    choose("Damaged");
    ASSERT_TRUE(d.done());
    // Both readings are listed, and go; rifle 4's damaged one stays with it.
    delete_damaged();
    EXPECT_TRUE(s.db->sound_chrono(4, 62).damaged);
}

INSTANTIATE_TEST_SUITE_P(Rows, damaged_row, ::testing::ValuesIn(damages_in({where::rifle, where::cartridge})),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Rows, damaged_cartridge, ::testing::ValuesIn(damages_in({where::cartridge})),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Rows, damaged_cartridge_row, ::testing::ValuesIn(damages_in({where::cartridge})),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Rows, damaged_reading, ::testing::ValuesIn(damages_in({where::chrono})),
                         [](const auto& info) { return std::string(info.param.name); });

// The damaged rifle's box, then the password lock, the chronograph rows and
// a new rifle of the same name: the advice of the box can be followed in the
// program. Another rifle chosen meanwhile is loaded as ever.
TEST_F(rifle_window, DamagedRifleIsDeletedBehindTheLockAndCreatedAgain) {
    add(rifle("Good", 4));
    add(rifle("Damaged", 3));
    raw_db(db.path()).exec("UPDATE rifle SET theta = 'abc' WHERE gun_ID = 3; "
                           "INSERT INTO chrono (gun_ID, cart_ID, mv, Date) VALUES (3, 27, 3050, '2025-03-09')");
    // Deletes protected, with no password set.
    settings.write("brevanta", "startup", "check_pass", "True");
    m.reset();
    s = session{};
    m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
    ASSERT_TRUE(m->Form_Load());

    d.expect_msg(corrupt, 16, QString());
    choose("Damaged");
    choose("Good");
    ASSERT_TRUE(d.done());
    EXPECT_TRUE(m->rifle_usable());
    EXPECT_FALSE(m->summary("summary_mv")->isHidden());
    EXPECT_EQ(summary("summary_mv"), "3110 ft/sec muzzle velocity");

    d.expect_msg(corrupt, 16, QString());
    choose("Damaged");
    d.expect_msg("You must Enable Edit Save in the Password\r\nselection of the Options Menu to delete a rifle.", 0,
                 "Delete Rifle");
    m->click("mnu_file_delete");
    ASSERT_TRUE(d.done());
    EXPECT_EQ(raw_db(db.path()).number("SELECT COUNT(*) FROM rifle WHERE gun_ID = 3"), 1);

    d.expect_input("Enter your Password.", "", "Enable Rifle File Changes");
    m->click("mnu_options_password_enable");
    auto& del = *m->group<rifle_manage>();
    m->click("mnu_file_delete");
    ASSERT_EQ(del.lst_chrono_delete->count(), 1);
    EXPECT_EQ(del.lst_chrono_delete->item(0)->text(), "Winchester 150 gr. Super-X Power-Point");
    del.btn_chrono_delete_OK_button->click();
    ASSERT_TRUE(d.done());
    EXPECT_EQ(raw_db(db.path()).number("SELECT COUNT(*) FROM rifle WHERE gun_ID = 3"), 0);
    EXPECT_EQ(raw_db(db.path()).number("SELECT COUNT(*) FROM chrono WHERE gun_ID = 3"), 0);

    m->group<new_rifle_group>()->run_window = [](frm_newr& w) {
        w.txt_scope->setText("1.5");
        w.btn_scope_OK->click();
        choose_in(w.combo_chamber, "7mm Remington Magnum");
        w.combo_manu_got_focus();
        choose_in(w.combo_manu, "Winchester");
        choose_in(w.combo_wt, " 150gr. Super-X Power-Point");
        w.txt_range->setText("200");
        w.btn_range_ok->click();
        w.btn_ok->click();
    };
    d.expect_input("Enter name you want to give this rifle", "Damaged", "Rifle Name");
    d.expect_msg("Do you want to add this rifle to your files?", 52, "Add New Rifle", btn_yes);
    m->click("mnu_newrifle");
    ASSERT_TRUE(d.done());
    EXPECT_TRUE(m->rifle_usable());
    EXPECT_EQ(m->summary_box()->title(), "Damaged");
    const std::optional<rifle_row> back = s.db->load_rifle(s.rifle.rifle_id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name, "Damaged");
    EXPECT_NO_THROW(check_rifle_values(*back));
}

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

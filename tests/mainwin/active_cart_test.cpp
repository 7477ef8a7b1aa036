// Cartridge > Select Active and Clear Active, and chronograph readings taken
// in the Select Cartridge frame.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

#include "ballistic/searches.h"
#include "common/numtext.h"
#include "mainwin/active_cart.h"
#include "mainwin/results_area.h"
#include "rifles/cartridge_lines.h"
#include "platform/text_util.h"
#include "rifles/store_failure.h"
#include "select_rifle_fixture.h"

namespace {

// The texts of the boxes a click on the Chrono Data check box raises. The tests queue each
// expected box with one of these texts before the click.
const QString chrono_title = QStringLiteral("Chrono Data");
const QString question = QStringLiteral("Have you measured the muzzle velocity");
const QString prompt = QStringLiteral("Enter measured velocity.");
const QString out_of_range = QStringLiteral("Value must be 1000 to 4200f/s.");

// Today as a year_month_day, the form of the date stored with a reading.
std::chrono::year_month_day today() {
    const QDate t = QDate::currentDate();
    return ymd(t.year(), unsigned(t.month()), unsigned(t.day()));
}

// The velocity a reading should store: calc_chrono worked on the reading at the given chronograph
// distance, 30 by default, with the coefficient widened from single as the program holds it. The
// optional result is dereferenced, so the inputs used here must always give a value.
double expected_mv(double reading, float bc, double distance = 30) {
    flight_state fs;
    return *calc_chrono(reading, distance, widen_single(bc), fs, quiet_hooks());
}

// A fixture on rifle_window giving the Select Cartridge frame's controls and the steps the tests
// repeat.
class active_window : public rifle_window {
protected:
    // The main form's active-cartridge group, which owns the frame, both lists, the chrono box and
    // the buttons.
    active_cartridge_group& g() { return *m->group<active_cartridge_group>(); }

    // A stored rifle "Alpha" (key 3) with the 150-grain Super-X, made current.
    void load_alpha() {
        add(rifle("Alpha", 3));
        choose("Alpha");
        // ASSERT inside a helper returns only from the helper, and the calling test goes on.
        ASSERT_EQ(s.rifle.rifle_id, 3);
    }
    // Sets the maker, which refills the line list, then the line. An empty line leaves no line
    // chosen, and a text missing from a list fails the test.
    void pick(const QString& maker, const QString& line) {
        const int i = g().combo_manu2->findText(maker);
        ASSERT_GE(i, 0) << maker.toStdString();
        g().combo_manu2->setCurrentIndex(i);
        if (line.isEmpty()) return;
        const int j = g().combo_wt2->findText(line);
        ASSERT_GE(j, 0) << line.toStdString();
        g().combo_wt2->setCurrentIndex(j);
    }
    // Opens the frame from the Cartridge menu first.
    void select(const QString& maker, const QString& line) {
        m->click("mnu_cartridge_select");
        pick(maker, line);
    }
    // The line list's texts in order.
    QStringList lines() {
        QStringList out;
        QComboBox* c = g().combo_wt2;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // The box clicked with a reading that is accepted, for a pair without a
    // stored row.
    void read(const QString& value) {
        // Queues Yes to the question and the value for the input box; the click that follows
        // raises both.
        d.expect_msg(question, 36, chrono_title, btn_yes);
        d.expect_input(prompt, value, chrono_title);
        g().check_chrono2->click();
    }
    void ok() { g().btn_cart_OK_button->click(); }
    // The stored reading for the current rifle and the given cartridge key, read straight from the
    // database file.
    std::optional<chrono_row> row(std::int32_t cart) { return find_chrono(db.path(), s.rifle.rifle_id, cart); }
};

// List texts start with a blank, as cartridge_line writes them.
const QString super_x_150 = QStringLiteral(" 150gr. Super-X Power-Point");
const QString eld_x_162 = QStringLiteral(" 162gr. Precision Hunter ELD-X");

}  // namespace

// ---- the cartridge lists ---------------------------------------------------------

TEST_F(active_window, CartridgeLineFormat) {
    // A two-digit weight gets a blank before "gr.", so " 55 gr." and " 100gr." both take seven
    // characters before the type.
    cartridge_row c;
    c.Type = "Super-X";
    c.bullet = "Power-Point";
    struct {
        int weight;
        QString line;
    } const cases[] = {{150, " 150gr. Super-X Power-Point"}, {55, " 55 gr. Super-X Power-Point"},
                       {99, " 99 gr. Super-X Power-Point"}, {100, " 100gr. Super-X Power-Point"}};
    for (const auto& k : cases) {
        c.Weight = k.weight;
        EXPECT_EQ(QString::fromStdString(cartridge_line(c)), k.line);
    }
}

// Two user cartridges are added to Winchester before the demonstration rifle loads, so its list
// mixes catalogue and user lines.
TEST_F(active_window, ListsHoldTheChambersMakersAndTheMakersLinesSortedByText) {
    for (auto [type, bullet, weight] : {std::tuple{"Ballistic Silvertip", "Polymer Tip", 55},
                                        std::tuple{"Expedition", "AccuBond", 140}}) {
        add_user_cartridge(49, "Winchester", weight, type, bullet);
    }
    m->load_demo_rifle();
    m->click("mnu_cartridge_select");
    EXPECT_FALSE(g().frm_cartridge2->isHidden());
    EXPECT_TRUE(s.ui.panel_open);
    QStringList makers;
    for (int i = 0; i < g().combo_manu2->count(); ++i) makers << g().combo_manu2->itemText(i);
    // Each maker is listed once, in alphabetical order, although Winchester has several lines.
    EXPECT_EQ(makers, (QStringList{"Federal", "Hornady", "Nosler", "Remington", "Winchester"}));
    EXPECT_FALSE(g().combo_wt2->isEnabled());
    EXPECT_FALSE(g().btn_cart_OK_button->isEnabled());

    pick("Winchester", "");
    // Lines sort by their text, so " 55 gr." comes after " 175gr." because the character 5 sorts
    // after 1.
    EXPECT_EQ(lines(), (QStringList{" 140gr. Expedition AccuBond", super_x_150, " 175gr. Super-X Power-Point",
                                    " 55 gr. Ballistic Silvertip Polymer Tip"}));
    // Item data holds the cartridge key; 27 is the key the rifle's own 150-grain Super-X reading
    // is stored under later.
    EXPECT_EQ(g().combo_wt2->itemData(1).toInt(), 27);
    EXPECT_EQ(g().combo_wt2->itemData(2).toInt(), 62);
    EXPECT_TRUE(g().combo_wt2->isEnabled());
    // Choosing a maker leaves no line chosen, and OK stays off until one is.
    EXPECT_EQ(g().combo_wt2->currentText(), "");
    EXPECT_FALSE(g().btn_cart_OK_button->isEnabled());

    pick("Hornady", "");
    EXPECT_EQ(lines(), (QStringList{" 154gr. Superformance SST", eld_x_162}));
}

// A maker with a leading blank is listed, yet choosing it does not refill the lines, which still
// show Hornady's.
TEST_F(active_window, MakerBeginningWithABlankFillsNoLines) {
    add_user_cartridge(49, " Spaced", 150, "T", "B");
    m->load_demo_rifle();
    select("Hornady", "");
    pick(" Spaced", "");
    EXPECT_EQ(lines(), (QStringList{" 154gr. Superformance SST", eld_x_162}));
}

TEST_F(active_window, CancelClosesTheFrameAndChangesNothing) {
    m->load_demo_rifle();
    select("Hornady", eld_x_162);
    g().btn_cart_cancel_button->click();
    EXPECT_TRUE(g().frm_cartridge2->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_FALSE(s.active.active_on);
    EXPECT_TRUE(m->action("mnu_cartridge_select")->isEnabled());
    // The menu item is on again straight after Cancel, and the frame opens at once.
    m->click("mnu_cartridge_select");  // at once again
    EXPECT_FALSE(g().frm_cartridge2->isHidden());
}

// ---- making a cartridge active and clearing it --------------------------------------

TEST_F(active_window, OkMakesTheShownCartridgeActive) {
    // Alpha rather than the demonstration rifle, so the chrono box is enabled.
    load_alpha();
    select("Hornady", eld_x_162);
    EXPECT_TRUE(g().check_chrono2->isEnabled());
    EXPECT_TRUE(g().btn_cart_OK_button->isEnabled());
    ok();

    const active_cart& a = s.active;
    EXPECT_TRUE(a.active_on);
    // Both the active and the picked key become 67, and the trial BC and velocity come from the
    // catalogue row, not from the rifle.
    EXPECT_EQ(a.active_cart_id, 67);
    EXPECT_EQ(a.picked_cart_id, 67);
    EXPECT_EQ(a.active_maker, "Hornady");
    EXPECT_EQ(a.active_type, "Precision Hunter");
    EXPECT_EQ(a.active_bullet, "ELD-X");
    EXPECT_EQ(a.active_weight, 162);
    EXPECT_EQ(a.trial_bc, 0.631);
    EXPECT_EQ(a.trial_mv, 2940);
    EXPECT_FALSE(a.mv_measured);
    EXPECT_EQ(s.rifle.rifle_mv, 3110);  // the rifle's own stays

    EXPECT_EQ(g().lbl_active_manu->text(), "Hornady Precision Hunter");
    EXPECT_EQ(g().lbl_active_weight->text(), "162 gr.");
    EXPECT_EQ(g().lbl_active_bullet->text(), "ELD-X bullet");
    EXPECT_EQ(g().lbl_active_mv->text(), "2940 ft/sec muzzle velocity");
    // The BC label shows .631 without a zero before the point, and the catalogue velocity shows
    // 2940 with no leading blank.
    EXPECT_EQ(g().lbl_active_bc->text(), ".631 Ballistic Coefficient");
    EXPECT_FALSE(g().frm_active_cart->isHidden());
    EXPECT_TRUE(g().frm_cartridge2->isHidden());
    EXPECT_FALSE(s.ui.panel_open);

    // While a cartridge is active, Clear, the toolbar key and Edit Rifle Active stay on. Target,
    // scope, sight-in, name and the summary lines other than the chamber are off, and the results
    // grid is hidden.
    EXPECT_TRUE(m->action("mnu_cartridge_clear")->isEnabled());
    EXPECT_FALSE(m->action("mnu_cartridge_select")->isEnabled());
    EXPECT_TRUE(m->tool("cartridge")->isEnabled());
    EXPECT_TRUE(m->action("mnu_edit_rifle_active")->isEnabled());
    for (const char* name : {"mnu_calc_target", "mnu_edit_rifle_scope", "mnu_edit_rifle_sightin", "mnu_edit_rifle_name"})
        EXPECT_FALSE(m->action(name)->isEnabled()) << name;
    for (const char* key : {"tgt", "rifle", "new"}) EXPECT_FALSE(m->tool(key)->isEnabled()) << key;
    for (const char* line : {"summary_manu", "summary_weight", "summary_bullet", "summary_mv", "summary_bc"})
        EXPECT_FALSE(m->summary(line)->isEnabled()) << line;
    EXPECT_TRUE(m->summary("summary_chamber")->isEnabled());
    EXPECT_TRUE(m->results()->Grid1->isHidden());
}

TEST_F(active_window, ClearActiveRestoresEverythingNewActiveSwitched) {
    load_alpha();
    select("Hornady", eld_x_162);
    ok();
    // Clear Active switches back on everything OK switched off, and switches off Edit Rifle
    // Active.
    m->click("mnu_cartridge_clear");

    EXPECT_FALSE(s.active.active_on);
    EXPECT_TRUE(g().frm_active_cart->isHidden());
    EXPECT_FALSE(m->action("mnu_cartridge_clear")->isEnabled());
    EXPECT_FALSE(m->action("mnu_edit_rifle_active")->isEnabled());
    for (const char* name : {"mnu_cartridge_select", "mnu_calc_target", "mnu_edit_rifle_scope",
                             "mnu_edit_rifle_sightin", "mnu_edit_rifle_name"})
        EXPECT_TRUE(m->action(name)->isEnabled()) << name;
    for (const char* key : {"cartridge", "tgt", "rifle", "new"}) EXPECT_TRUE(m->tool(key)->isEnabled()) << key;
    for (const char* line : {"summary_manu", "summary_weight", "summary_bullet", "summary_mv", "summary_bc"})
        EXPECT_TRUE(m->summary(line)->isEnabled()) << line;
}

// The one toolbar key opens the frame when no cartridge is active and clears the active one when
// there is one.
TEST_F(active_window, ToolbarKeySelectsOrClears) {
    load_alpha();
    m->ButtonClick("cartridge");
    EXPECT_FALSE(g().frm_cartridge2->isHidden());
    pick("Hornady", eld_x_162);
    ok();
    ASSERT_TRUE(s.active.active_on);
    m->ButtonClick("cartridge");
    EXPECT_FALSE(s.active.active_on);
    EXPECT_TRUE(g().frm_cartridge2->isHidden());
}

// The demonstration rifle offers no chrono box, though its label stays enabled. OK still works,
// but Edit Rifle Active stays off.
TEST_F(active_window, DemonstrationRifleRecordsNoReadingAndCannotApply) {
    m->load_demo_rifle();
    select("Hornady", eld_x_162);
    EXPECT_FALSE(g().check_chrono2->isEnabled());
    EXPECT_TRUE(g().lbl_chrono2->isEnabled());
    ok();
    EXPECT_TRUE(s.active.active_on);
    EXPECT_FALSE(m->action("mnu_edit_rifle_active")->isEnabled());
}

TEST_F(active_window, StoredVelocityOfTheCartridgeIsUsedAndForgottenForTheNext) {
    load_alpha();
    // A stored reading for rifle 3 and cartridge 67 replaces the catalogue velocity of 2940 and is
    // shown with its date.
    s.db->insert_chrono(chrono_row{3, 67, 2975, ymd(2025, 2, 1)}, {}, {}, {});
    select("Hornady", eld_x_162);
    ok();
    EXPECT_EQ(s.active.trial_mv, 2975);
    EXPECT_TRUE(s.active.mv_measured);
    // A measured velocity is shown in str form, so it starts with a blank, unlike the catalogue
    // text.
    EXPECT_EQ(g().lbl_active_mv->text(), " 2975 f/s measured " + mainform::short_date(QDate(2025, 2, 1)));

    m->click("mnu_cartridge_clear");
    select("Hornady", " 154gr. Superformance SST");
    ok();
    // The next cartridge has no stored reading, so its catalogue 3100 is used and mv_measured is
    // false again.
    EXPECT_EQ(s.active.trial_mv, 3100);
    EXPECT_FALSE(s.active.mv_measured);
    EXPECT_EQ(g().lbl_active_mv->text(), "3100 ft/sec muzzle velocity");
}

TEST_F(active_window, CompensationFollowsTheCartridgeInUse) {
    load_alpha();
    s.air.temp_comp = true;
    s.air.air_temp = 80;
    s.air.pressure_comp = true;
    s.air.air_pressure = 25;
    select("Hornady", eld_x_162);
    ok();
    EXPECT_EQ(s.air.base_bc, 0.631);
    // Compensation works on the active cartridge's BC: the pressure ratio 29.53/25 is about 1.181
    // and the temperature ratio 539.4/518.4 about 1.041, so .631 becomes about 0.776.
    EXPECT_EQ(s.air.comp_bc, (29.53 / 25 * ((80 + 459.4) / (59 + 459.4))) * 0.631);
    EXPECT_FALSE(g().lbl_active_bc->isEnabled());
    // Greyed on screen, not only disabled: the blue is the enabled lines' colour.
    const QPalette pal = g().lbl_active_bc->palette();
    EXPECT_EQ(pal.color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_NE(pal.color(QPalette::Disabled, QPalette::WindowText), QColor(0, 0, 255));
    m->click("mnu_cartridge_clear");
    // Clear restores the rifle's own .343 as the base, and the summary BC line stays off while
    // compensation is on.
    EXPECT_EQ(s.air.base_bc, 0.343);
    EXPECT_FALSE(m->summary("summary_bc")->isEnabled());
}

// ---- chronograph readings ---------------------------------------------------------------

TEST_F(active_window, ReadingStoresTheVelocityOfThePickedCartridge) {
    load_alpha();
    select("Hornady", eld_x_162);
    read("3000");

    // The drag of the picked cartridge (.631), not the rifle's (.343).
    const double mv = expected_mv(3000, 0.631f);
    // Guards that the two coefficients give different velocities, without which the check below
    // could not tell which one was used.
    ASSERT_NE(mv, expected_mv(3000, 0.343f));
    const auto stored = row(67);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->mv, mv);
    EXPECT_EQ(stored->Date, today());
    EXPECT_EQ(chrono_rows(db.path(), 3).size(), 1u);
    // After a stored reading the box stays checked but is locked, and both lists are locked.
    EXPECT_TRUE(g().check_chrono2->isChecked());
    EXPECT_FALSE(g().check_chrono2->isEnabled());
    EXPECT_FALSE(g().combo_manu2->isEnabled());
    EXPECT_FALSE(g().combo_wt2->isEnabled());
    // A reading for another cartridge leaves the rifle's own velocity as it was.
    EXPECT_EQ(s.rifle.rifle_mv, 3110);

    ok();
    EXPECT_EQ(s.active.trial_mv, mv);
    EXPECT_TRUE(s.active.mv_measured);
    // OK shows the stored velocity in str form with today's short date.
    EXPECT_EQ(g().lbl_active_mv->text(),
              QString::fromStdString(str_double(mv)) + " f/s measured " + mainform::short_date(QDate::currentDate()));
}

TEST_F(active_window, ReadingForTheRiflesOwnCartridgeMatchesTheWorkedExample) {
    load_alpha();
    select("Winchester", super_x_150);
    read("3000");
    // With the rifle's own .343, a 3000 reading at the default distance stores 3028.
    EXPECT_EQ(row(27)->mv, 3028);
}

TEST_F(active_window, ReadingsFrom999Point5To4200Point5AreAccepted) {
    // 999.5 and 4200.5 are accepted although the box names 1000 to 4200, while 999 and 4201 are
    // refused in the next tests. Each round removes rifle 3 and cancels, so load_alpha can add it
    // again.
    for (const char* value : {"999.5", "4200.5"}) {
        load_alpha();
        select("Hornady", eld_x_162);
        read(value);
        ASSERT_TRUE(row(67)) << value;
        EXPECT_EQ(row(67)->mv, expected_mv(Val(value), 0.631f)) << value;
        s.db->delete_rifle(3, {});
        g().btn_cart_cancel_button->click();
    }
}

TEST_F(active_window, TheLowestReadingCloseToTheMuzzleIsStoredAndUsed) {
    // 999.01 at 2 feet gives 998 ft/s, below every catalogue velocity: the
    // program's own row must not read as damaged.
    s.settings.chrono_distance = 2;
    load_alpha();
    select("Hornady", eld_x_162);
    read("999.01");
    ASSERT_TRUE(row(67));
    EXPECT_EQ(row(67)->mv, 998);
    ok();
    // No box is left pending after OK, and the cartridge still becomes active.
    d.done();
    EXPECT_TRUE(s.active.active_on);
}

TEST_F(active_window, ReadingsOutsideTheBoundsAreRefusedAndAskedAgain) {
    load_alpha();
    select("Hornady", eld_x_162);
    // Each refusal shows the range box and then the question again; an empty answer also leads
    // back to the question, and only No ends the loop.
    d.expect_msg(question, 36, chrono_title, btn_yes);
    d.expect_input(prompt, "999", chrono_title);
    d.expect_msg(out_of_range, 48, chrono_title);
    d.expect_msg(question, 36, chrono_title, btn_yes);
    d.expect_input(prompt, "4201", chrono_title);
    d.expect_msg(out_of_range, 48, chrono_title);
    d.expect_msg(question, 36, chrono_title, btn_yes);
    d.expect_input(prompt, "", chrono_title);  // empty or Cancel: the question again
    d.expect_msg(question, 36, chrono_title, btn_no);
    g().check_chrono2->click();

    EXPECT_FALSE(row(67));
    EXPECT_FALSE(g().check_chrono2->isChecked());
    EXPECT_TRUE(g().combo_manu2->isEnabled());
    EXPECT_TRUE(g().combo_wt2->isEnabled());
    EXPECT_FALSE(s.active.mv_measured);
    ok();
    EXPECT_EQ(s.active.trial_mv, 2940);
    EXPECT_FALSE(s.active.mv_measured);
}

TEST_F(active_window, SecondReadingAsksToReplaceTheStoredRow) {
    // The replace question quotes the stored row's date. Yes replaces the value and the date and
    // locks the lists; No keeps the old row, still checks the box and leaves the lists free.
    // Either way, OK uses what is stored.
    const QString ask = "Chrono data exists for this gun and cartridge, from\r" +
                        mainform::short_date(QDate(2025, 2, 1)) + ".  Do you want to replace it?";
    struct {
        int answer;
        bool replaced;
    } const cases[] = {{btn_yes, true}, {btn_no, false}};
    for (const auto& c : cases) {
        load_alpha();
        s.db->insert_chrono(chrono_row{3, 67, 2975, ymd(2025, 2, 1)}, {}, {}, {});
        select("Hornady", eld_x_162);
        d.expect_msg(question, 36, chrono_title, btn_yes);
        d.expect_input(prompt, "3000", chrono_title);
        d.expect_msg(ask, 20, "Select Cartridge", c.answer);
        g().check_chrono2->click();

        const double mv = c.replaced ? expected_mv(3000, 0.631f) : 2975;
        const auto date = c.replaced ? today() : ymd(2025, 2, 1);
        ASSERT_EQ(chrono_rows(db.path(), 3).size(), 1u);
        EXPECT_EQ(row(67)->mv, mv);
        EXPECT_EQ(row(67)->Date, date);
        EXPECT_TRUE(g().check_chrono2->isChecked());
        EXPECT_EQ(g().combo_wt2->isEnabled(), !c.replaced);
        EXPECT_EQ(g().combo_manu2->isEnabled(), !c.replaced);

        ok();
        EXPECT_EQ(s.active.trial_mv, mv);
        EXPECT_EQ(s.active.measured_date, date);
        EXPECT_TRUE(s.active.mv_measured);

        m->click("mnu_cartridge_clear");
        // Removes rifle 3 so load_alpha can add it again in the next case.
        s.db->delete_rifle(3, {});
    }
}

// A check belongs to the chosen line: picking another line, of the same maker or another, unchecks
// the box, and OK then uses that line's catalogue velocity.
TEST_F(active_window, ChangingTheLineAfterAReadingClearsTheBox) {
    load_alpha();
    s.db->insert_chrono(chrono_row{3, 67, 2975, ymd(2025, 2, 1)}, {}, {}, {});
    select("Hornady", eld_x_162);
    d.expect_msg(question, 36, chrono_title, btn_yes);
    d.expect_input(prompt, "3000", chrono_title);
    d.expect_msg("Chrono data exists for this gun and cartridge, from\r" + mainform::short_date(QDate(2025, 2, 1)) +
                     ".  Do you want to replace it?",
                 20, "Select Cartridge", btn_no);
    g().check_chrono2->click();
    ASSERT_TRUE(g().check_chrono2->isChecked());

    // Another line of the same maker, then another maker's line.
    pick("Hornady", " 154gr. Superformance SST");
    EXPECT_FALSE(g().check_chrono2->isChecked());
    EXPECT_TRUE(g().check_chrono2->isEnabled());
    ok();
    // 68 is the Superformance line; its catalogue 3100 is used because No left no new reading for
    // it.
    EXPECT_EQ(s.active.active_cart_id, 68);
    EXPECT_EQ(s.active.active_maker, "Hornady");
    EXPECT_EQ(s.active.trial_mv, 3100);
    EXPECT_FALSE(s.active.mv_measured);
    EXPECT_EQ(g().lbl_active_manu->text(), "Hornady Superformance");

    m->click("mnu_cartridge_clear");
    select("Hornady", eld_x_162);
    d.expect_msg(question, 36, chrono_title, btn_yes);
    d.expect_input(prompt, "3000", chrono_title);
    d.expect_msg("Chrono data exists for this gun and cartridge, from\r" + mainform::short_date(QDate(2025, 2, 1)) +
                     ".  Do you want to replace it?",
                 20, "Select Cartridge", btn_no);
    g().check_chrono2->click();
    pick("Federal", " 150gr. Power-Shok Soft Point");
    EXPECT_FALSE(g().check_chrono2->isChecked());
    ok();
    // Federal's line is key 65, and its catalogue velocity is 3110.
    EXPECT_EQ(s.active.active_cart_id, 65);
    EXPECT_EQ(s.active.trial_mv, 3110);
    EXPECT_FALSE(s.active.mv_measured);
}

// No leaves the box unchecked and enabled, the lists free and nothing stored, and the answer is
// kept in msg_answer.
TEST_F(active_window, NoToTheQuestionStoresNothing) {
    load_alpha();
    select("Hornady", eld_x_162);
    d.expect_msg(question, 36, chrono_title, btn_no);
    g().check_chrono2->click();
    EXPECT_FALSE(g().check_chrono2->isChecked());
    EXPECT_TRUE(g().check_chrono2->isEnabled());
    EXPECT_TRUE(g().combo_manu2->isEnabled());
    EXPECT_TRUE(g().lbl_bullet2->isEnabled());
    EXPECT_TRUE(chrono_rows(db.path(), 3).empty());
    EXPECT_EQ(s.ui.msg_answer, btn_no);
}

TEST_F(active_window, AReadingThatCannotBeStoredIsForgotten) {
    // The chrono table cannot be written: a new row and a replaced one each
    // end in one database box, the box unchecked and the lists free, and OK
    // then uses what is stored.
    const QString ask = "Chrono data exists for this gun and cartridge, from\r" +
                        mainform::short_date(QDate(2025, 2, 1)) + ".  Do you want to replace it?";
    load_alpha();
    // Writes to the chrono table fail. For the replace case they are let through only long enough
    // to store the old row.
    raw_db(db.path()).fail_writes("chrono");
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        if (replace) {
            raw_db(db.path()).allow_writes("chrono");
            s.db->insert_chrono(chrono_row{3, 67, 2975, ymd(2025, 2, 1)}, {}, {}, {});
            raw_db(db.path()).fail_writes("chrono");
        }
        select("Hornady", eld_x_162);
        d.expect_msg(question, 36, chrono_title, btn_yes);
        d.expect_input(prompt, "3000", chrono_title);
        if (replace) d.expect_msg(ask, 20, "Select Cartridge", btn_yes);
        // The failure box is matched on the start of its text only.
        d.expect_msg_starting(store_failure_text, 16, "");
        g().check_chrono2->click();
        d.done();
        EXPECT_FALSE(g().check_chrono2->isChecked());
        EXPECT_TRUE(g().combo_manu2->isEnabled());
        EXPECT_TRUE(g().combo_wt2->isEnabled());
        // A failed replace leaves the old row in place, and OK then uses it as measured.
        EXPECT_EQ(chrono_rows(db.path(), 3).size(), replace ? 1u : 0u);

        ok();
        EXPECT_EQ(s.active.trial_mv, replace ? 2975 : 2940);
        EXPECT_EQ(s.active.mv_measured, replace);
        m->click("mnu_cartridge_clear");
    }
}

TEST_F(active_window, AReadingForARowAnotherCopyDeletedIsNotStored) {
    // A second copy of the program on the same file deletes the cartridge
    // picked, or the rifle shown, before the reading is entered: the box
    // naming the row as this copy read it, and no reading stored (none
    // without its rifle). A cartridge gone leaves the box unchecked and the
    // lists free as after No, the maker's cartridges as they are stored; a
    // rifle gone leaves no rifle current, and its frame closed.
    const std::int32_t cart = add_user_cartridge(49, "Acme", 150, "Handload", "Spitzer");
    const QString line = QStringLiteral(" 150gr. Handload Spitzer");
    load_alpha();
    // A second store opened on the same file acts as the other copy of the program.
    store other(db.path());
    struct row {
        bool cartridge_gone;  // else the rifle is gone
        QString maker, line;
        QString box;
    };
    const row rows[] = {
        {true, "Acme", line,
         "The cartridge Acme 150 gr. Handload Spitzer was changed or deleted by another copy of the program, so the "
         "command was not completed."},
        {false, "Winchester", super_x_150,
         "The rifle Alpha was changed or deleted by another copy of the program, so the command was not "
         "completed.  Select a rifle to see what is stored."}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.box.toStdString());
        select(r.maker, r.line);
        if (r.cartridge_gone)
            other.delete_cartridge(cart, {});
        else
            other.delete_rifle(3, {});
        d.expect_msg(question, 36, chrono_title, btn_yes);
        d.expect_input(prompt, "3000", chrono_title);
        d.expect_msg(r.box, 16, "");
        g().check_chrono2->click();
        d.done();
        // Neither case writes a reading, whatever was deleted.
        EXPECT_EQ(raw_db(db.path()).number("SELECT COUNT(*) FROM chrono"), 0);
        if (r.cartridge_gone) {
            EXPECT_FALSE(g().check_chrono2->isChecked());
            EXPECT_TRUE(g().combo_manu2->isEnabled());
            EXPECT_TRUE(g().combo_wt2->isEnabled());
            // The deleted cartridge's line is missing from the refilled list, so OK stays off
            // until another line is chosen.
            EXPECT_EQ(lines().indexOf(line), -1);
            EXPECT_FALSE(g().btn_cart_OK_button->isEnabled());
            // Closing the frame lets the next case open it again with select.
            g().btn_cart_cancel_button->click();
        } else {
            EXPECT_TRUE(g().frm_cartridge2->isHidden());
            EXPECT_FALSE(s.ui.panel_open);
            // With the rifle gone, no summary is shown and Select Active is off.
            EXPECT_TRUE(m->summary_box()->isHidden());
            EXPECT_FALSE(m->action("mnu_cartridge_select")->isEnabled());
        }
    }
}

TEST_F(active_window, UpdateChronoStoresTheNewRiflesVelocity) {
    add(rifle("Alpha", 3));
    s.rifle.rifle_id = 3;
    s.active.active_cart_id = 63;
    s.rifle.rifle_mv = 3120;
    // update_chrono stores the rifle's current velocity as a reading under the active cartridge
    // key, dated today, with no frame open.
    ASSERT_TRUE(g().update_chrono());
    const auto rows = chrono_rows(db.path(), 3);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cart_ID, 63);
    EXPECT_EQ(rows[0].mv, 3120);
    EXPECT_EQ(rows[0].Date, today());
}

// ---- results that follow the cartridge -----------------------------------------------------

TEST_F(active_window, ElevationSentenceMovesBesideTheActiveCartridgeAndBack) {
    auto* text = m->surface()->findChild<QLineEdit*>("text_elevation");
    auto* set = m->surface()->findChild<QPushButton*>("btn_elev_ok");
    auto* sentence = m->surface()->findChild<QLabel*>("lbl_elevation");
    // The controls are looked up by object name, and the test is skipped when any of them is
    // absent.
    if (!text || !set || !sentence) GTEST_SKIP() << "the elevation panel is not part of this build";
    load_alpha();
    m->click("mnu_options_elev_set");
    text->setText("10");
    set->click();
    ASSERT_FALSE(sentence->isHidden());
    const int beside_summary = sentence->x();
    // Before a cartridge is active, the sentence sits left of the active frame's middle.
    EXPECT_LT(beside_summary, g().frm_active_cart->x() + g().frm_active_cart->width() / 2);

    select("Hornady", eld_x_162);
    ok();
    const QWidget* frame = g().frm_active_cart;
    // Once a cartridge is active, the sentence sits two pixels in from the frame's right edge,
    // allowing one pixel either way.
    EXPECT_NEAR(sentence->x(), frame->x() + frame->width() - 2, 1);
    EXPECT_FALSE(m->tool("tgt")->isEnabled());

    m->click("mnu_cartridge_clear");
    EXPECT_EQ(sentence->x(), beside_summary);
    EXPECT_FALSE(sentence->isHidden());
    // Still set: Sight In stays off although Clear Active turned it on.
    EXPECT_FALSE(m->tool("tgt")->isEnabled());
    EXPECT_FALSE(m->action("mnu_calc_target")->isEnabled());
}

TEST_F(active_window, AReadingOfTheRiflesOwnCartridgeIsItsVelocityAsANewLoadTakesIt) {
    // Alpha's own cartridge is the 150-grain Super-X. A reading stored for it
    // in Select Cartridge, over one stored before or as its first, is the
    // rifle's velocity at once: after OK and Clear Active, the velocity line
    // and the table of a 1000-yard Vel and Error are those of a new load of
    // Alpha. A reading of another cartridge leaves the rifle as it was.
    struct reading_case {
        const char* what;
        QString maker, line;
        std::optional<chrono_row> before;  // the reading stored before
        bool own;
    };
    const reading_case cases[] = {
        {"own, replaced", "Winchester", super_x_150, chrono_row{3, 27, 3059, ymd(2026, 12, 1)}, true},
        {"own, first", "Winchester", super_x_150, std::nullopt, true},
        {"another cartridge", "Hornady", eld_x_162, std::nullopt, false},
    };
    // No frame delay for the results, and a fixed window size shown on screen, so that the table
    // is built and laid out the same way each time.
    m->results()->set_frame_ms(0);
    m->set_size_twips(9432, 6024);
    m->show();
    const auto summary_mv = [this] { return m->summary("summary_mv")->text(); };
    // Answers the distance box with 1000, runs Calculate Vel and collects every cell row by row,
    // with an empty text for a missing item.
    const auto table = [this] {
        d.expect_input(QStringLiteral("Enter distance in yards."), "1000", QStringLiteral("Calculate Error"),
                       std::nullopt, std::nullopt);
        m->click("mnu_calc_vel");
        QStringList cells;
        const QTableWidget* g = m->results()->Grid1;
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c) cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return cells;
    };
    for (const reading_case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from a fresh Alpha with no readings, plus the old row when the case has
        // one.
        raw_db(db.path()).exec("DELETE FROM rifle WHERE gun_ID = 3; DELETE FROM chrono WHERE gun_ID = 3");
        add(rifle("Alpha", 3));
        if (k.before) s.db->insert_chrono(*k.before, {}, {}, {});
        choose("Alpha");
        m->click("mnu_viewtable");
        const QString mv_before = summary_mv();
        const double rifle_mv_before = s.rifle.rifle_mv;

        select(k.maker, k.line);
        d.expect_msg(question, 36, chrono_title, btn_yes);
        d.expect_input(prompt, "2950", chrono_title);
        if (k.before)
            d.expect_msg(QStringLiteral("Chrono data exists for this gun and cartridge, from\r") +
                             mainform::short_date(qdate(k.before->Date)) +
                             QStringLiteral(".  Do you want to replace it?"),
                         20, QStringLiteral("Select Cartridge"), btn_yes);
        g().check_chrono2->click();
        ok();
        d.done();
        ASSERT_TRUE(s.active.active_on);
        m->click("mnu_cartridge_clear");
        const QString mv_shown = summary_mv();
        const double rifle_mv = s.rifle.rifle_mv;
        const QStringList cells = table();

        // A reading of the rifle's own cartridge becomes its velocity, worked out with the rifle's
        // .343 and shown with today's date; a reading of another cartridge leaves both the
        // velocity and the line as they were.
        if (k.own) {
            const double measured = expected_mv(2950, 0.343f);
            EXPECT_EQ(rifle_mv, measured);
            EXPECT_EQ(mv_shown, q(str_double(measured)) + " f/s measured " + mainform::short_date(QDate::currentDate()));
        } else {
            EXPECT_EQ(rifle_mv, rifle_mv_before);
            EXPECT_EQ(mv_shown, mv_before);
        }
        // A new load of the rifle.
        choose("Alpha");
        // Loading the rifle again gives the same line, velocity and table, so the reading was
        // stored just as a new load reads it.
        EXPECT_EQ(summary_mv(), mv_shown);
        EXPECT_EQ(s.rifle.rifle_mv, rifle_mv);
        EXPECT_EQ(table(), cells);
        d.done();
    }
}

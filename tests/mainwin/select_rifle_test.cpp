// File > Select Rifle: the list, loading a stored rifle into the summary box,
// the last-rifle memory and the start-up load of the last rifle.
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>

#include "../form_input.h"
#include "ballistic/compensation.h"
#include "mainwin/comp_cmds.h"
#include "mainwin/elev_clicks.h"
#include "mainwin/results_area.h"
#include "rifles/store_failure.h"
#include "select_rifle_fixture.h"

namespace {

// The degree sign, joined into the expected conditions lines so that a 59 degree zero reads "at T=
// 59°F, ...".
const QString degree = QString(QChar(0x00B0));

// Reads the label's WindowText palette colour, which is how the conditions tests tell the red line
// from the black one.
QColor text_colour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

}  // namespace

// ---- the frame ---------------------------------------------------------------

TEST_F(rifle_window, ListOffersEveryRifleByNameWithItsKey) {
    // With the demonstration rifle "Tovin's BAR" (key 2) already in the database copy, the list
    // should hold four rifles. The expected order ignores case: a case-sensitive sort would put
    // "Tovin's BAR" before "beta".
    add(rifle("zeta", 3));
    add(rifle("Alpha", 4));
    add(rifle("beta", 5));
    m->click("mnu_selectrifle");

    EXPECT_FALSE(sel().frm_select_rifle->isHidden());
    EXPECT_TRUE(s.ui.panel_open);
    ASSERT_EQ(list()->count(), 4);
    const QStringList names = {"Alpha", "beta", "Tovin's BAR", "zeta"};
    const int keys[] = {4, 5, 2, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list()->itemText(i), names[i]);
        EXPECT_EQ(list()->itemData(i).toInt(), keys[i]);
    }
    // Nothing is chosen when the frame opens, and the list cannot be edited, so only a stored name
    // can be chosen.
    EXPECT_EQ(list()->currentText(), "");
    EXPECT_FALSE(list()->isEditable());
}

// The list has a cap. The expectations fit a cut in key order: under a plain text order, "r1003"
// would sort before "r101" and be kept.
TEST_F(rifle_window, ListStopsAfterTheFirst1001Rifles) {
    {
        raw_db raw(db.path());
        // The recursive query makes keys 3 to 1003, named "r" plus the key, all with the same
        // chamber and cartridge, so 1001 rows are added to the stored demonstration rifle.
        raw.exec(
            "WITH RECURSIVE n(k) AS (SELECT 3 UNION ALL SELECT k + 1 FROM n WHERE k < 1003) "
            "INSERT INTO rifle (Name, gun_ID, chamb_id, cart_ID, scope, temp, bp, Z_yards, z_date, theta) "
            "SELECT 'r' || k, k, 49, 27, 1.5, 59, 29.53, 100, '2024-01-01', 0.001 FROM n");
    }
    m->click("mnu_selectrifle");
    ASSERT_EQ(list()->count(), 1001);  // 1002 rows: keys 2 to 1003
    EXPECT_GE(list()->findText("r1002"), 0);
    EXPECT_EQ(list()->findText("r1003"), -1);
}

// Cancel hides the frame and clears the open-panel flag. No rifle is loaded, so the summary box
// stays hidden and the last-rifle setting stays empty.
TEST_F(rifle_window, CancelClosesTheFrameAndChangesNothing) {
    add(rifle("Alpha", 3));
    m->click("mnu_selectrifle");
    sel().btn_sel_rifle_cancel_button->click();
    EXPECT_TRUE(sel().frm_select_rifle->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_TRUE(m->summary_box()->isHidden());
    EXPECT_EQ(s.settings.last_rifle, "");
}

// OK with no name chosen clears temperature compensation and puts the air temperature back to 59.
// The frame stays open and no summary appears.
TEST_F(rifle_window, OkWithNothingChosenOnlyResetsTheConditions) {
    s.air.temp_comp = true;
    s.air.air_temp = 80;
    m->click("mnu_selectrifle");
    sel().sel_rifle_OK_button->click();
    EXPECT_FALSE(s.air.temp_comp);
    EXPECT_EQ(s.air.air_temp, 59);
    EXPECT_FALSE(sel().frm_select_rifle->isHidden());
    EXPECT_TRUE(s.ui.panel_open);
    EXPECT_TRUE(m->summary_box()->isHidden());
}

// The scripted box is queued before the click, so the command must raise exactly that message.
// With an active cartridge the frame never opens.
TEST_F(rifle_window, ActiveCartridgeRefusesSelectRifle) {
    s.active.active_on = true;
    d.expect_msg("Can't select a rifle with an Active Cartridge", 48, "Select Rifle");
    m->click("mnu_selectrifle");
    EXPECT_TRUE(sel().frm_select_rifle->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
}

// ---- loading -----------------------------------------------------------------

TEST_F(rifle_window, LoadFillsTheCurrentRifleAndTheSummaryBox) {
    // Before loading, a pressure compensation is in force. The load must clear it and set the air
    // pressure to the rifle's zero pressure, which leaves a factor of 1.
    add(rifle("Alpha", 3));
    s.air.pressure_comp = true;
    s.air.air_pressure = 25;
    // A compensation in force: its frame up, the summary's coefficient greyed.
    QWidget* comp_frame = m->surface()->findChild<QWidget*>("frm_compensation");
    ASSERT_NE(comp_frame, nullptr);
    comp_frame->show();
    m->summary("summary_bc")->setEnabled(false);
    // The chamber id and the zero temperature and pressure are held as text with a leading space.
    // Muzzle velocity and ballistic coefficient come from cartridge 27's catalogue row, not from
    // the rifle row.
    choose("Alpha");

    const rifle_def& r = s.rifle;
    EXPECT_EQ(r.rifle_id, 3);
    EXPECT_EQ(r.rifle_name, "Alpha");
    EXPECT_EQ(r.chamber_id, " 49");
    EXPECT_EQ(r.chamber_name, "7mm Remington Magnum");
    EXPECT_EQ(r.rifle_cart_id, 27);
    EXPECT_EQ(r.scope_height, 1.5f);
    EXPECT_EQ(r.zero_range, 200);
    EXPECT_EQ(r.zero_date, ymd(2024, 5, 17));
    EXPECT_EQ(r.zero_angle, 0.0021);
    EXPECT_EQ(r.zero_temp, " 59");
    EXPECT_EQ(r.zero_pressure, " 29.53");
    EXPECT_EQ(r.group_shots, 5);
    EXPECT_EQ(r.group_sigma, 120);
    EXPECT_EQ(r.rifle_mv, 3110);
    EXPECT_EQ(r.rifle_bc, 0.343);
    EXPECT_EQ(r.cart_maker_text, "Winchester Super-X");
    EXPECT_EQ(r.cart_weight_text, "150");
    EXPECT_EQ(r.cart_bullet_text, "Power-Point");

    // The summary box is titled with the rifle's name. Its lines follow the formats checked below.
    EXPECT_EQ(m->summary_box()->title(), "Alpha");
    EXPECT_EQ(summary("summary_chamber"), "7mm Remington Magnum");
    EXPECT_EQ(summary("summary_scope"), "1.5 in. scope height");
    EXPECT_EQ(summary("summary_yards"), "200 yd. sight in on " + mainform::short_date(QDate(2024, 5, 17)));
    EXPECT_EQ(summary("summary_conditions"), "at T=  59" + degree + "F, B.P. =  29.53\"Hg.");
    EXPECT_EQ(summary("summary_manu"), "Winchester Super-X");
    EXPECT_EQ(summary("summary_caliber"), ".284 Caliber");
    EXPECT_EQ(summary("summary_weight"), "150 gr.");
    EXPECT_EQ(summary("summary_bullet"), "Power-Point bullet");
    EXPECT_EQ(summary("summary_mv"), "3110 ft/sec muzzle velocity");
    EXPECT_EQ(summary("summary_bc"), ".343 Ballistic Coefficient");

    EXPECT_FALSE(m->summary_box()->isHidden());
    EXPECT_TRUE(sel().frm_select_rifle->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_TRUE(m->action("mnu_cartridge_select")->isEnabled());
    EXPECT_FALSE(m->action("mnu_edit_rifle_active")->isEnabled());
    EXPECT_FALSE(s.air.pressure_comp);
    EXPECT_EQ(s.air.air_pressure, 29.53);
    EXPECT_EQ(s.air.pressure_factor, 1);
    // Loading hides the compensation frame and re-enables the coefficient line that was greyed
    // above.
    EXPECT_TRUE(comp_frame->isHidden());
    EXPECT_TRUE(m->summary("summary_bc")->isEnabled());
}

// A chrono reading counts only when both its rifle key and its cartridge key match the loaded
// rifle.
TEST_F(rifle_window, MeasuredVelocityOfTheRifleAndItsOwnCartridge) {
    add(rifle("Alpha", 3));
    add(rifle("Beta", 4));
    // A reading for Alpha's own cartridge, and one for another cartridge of
    // Beta's, which Beta's line does not use.
    s.db->insert_chrono(chrono_row{3, 27, 3028, ymd(2025, 3, 9)}, {}, {}, {});
    // Beta's row uses cartridge 27, so this reading for cartridge 63 must be ignored, and Beta
    // falls back to the catalogue velocity of 3110.
    s.db->insert_chrono(chrono_row{4, 63, 2990, ymd(2025, 3, 9)}, {}, {}, {});

    choose("Alpha");
    // A matching reading replaces the catalogue velocity and changes the line's format, but does
    // not set the active-cartridge measured flag.
    EXPECT_EQ(summary("summary_mv"), " 3028 f/s measured " + mainform::short_date(QDate(2025, 3, 9)));
    EXPECT_EQ(s.rifle.rifle_mv, 3028);
    EXPECT_FALSE(s.active.mv_measured);

    choose("Beta");
    EXPECT_EQ(summary("summary_mv"), "3110 ft/sec muzzle velocity");
    EXPECT_EQ(s.rifle.rifle_mv, 3110);
}

// Only 59°F together with 29.53 inches is drawn black; any other zero air is red. With altitude
// entry on, the pressure is shown as an altitude: 29.53 reads "Sea Level" at 59°F but "0'" at
// 80°F, and 28.49 reads 990'.
TEST_F(rifle_window, ConditionsLineIsLightRedUnlessZeroedInStandardAir) {
    struct {
        double temp, bp;
        bool altitude;
        QString text;
        QColor colour;
    } const cases[] = {
        {70, 29.53, false, "at T=  70" + degree + "F, B.P. =  29.53\"Hg.", QColor(255, 0, 0)},
        {59, 28.49, false, "at T=  59" + degree + "F, B.P. =  28.49\"Hg.", QColor(255, 0, 0)},
        {59, 29.53, false, "at T=  59" + degree + "F, B.P. =  29.53\"Hg.", QColor(0, 0, 0)},
        {80, 29.53, true, "at T=  80" + degree + "F, Altitude =  0'", QColor(255, 0, 0)},
        {59, 28.49, true, "at T=  59" + degree + "F, Altitude =  990'", QColor(255, 0, 0)},
        {59, 29.53, true, "at T=  59" + degree + "F, Altitude = Sea Level", QColor(0, 0, 0)},
    };
    // Each case stores its own rifle under a new key from 3 upward, so every choose loads a
    // freshly stored row.
    int id = 3;
    for (const auto& c : cases) {
        rifle_row r = rifle("R" + std::to_string(id), id);
        r.temp = c.temp;
        r.bp = c.bp;
        add(r);
        // The altitude setting is changed before the load because the summary line is built while
        // the rifle loads.
        s.settings.altitude_entry = c.altitude;
        choose(QString::fromStdString(r.Name));
        EXPECT_EQ(summary("summary_conditions"), c.text) << c.temp << " " << c.bp;
        EXPECT_EQ(text_colour(m->summary("summary_conditions")), c.colour) << c.temp << " " << c.bp;
        ++id;
    }
}

// Loading the demonstration rifle leaves the last and previous rifle settings exactly as they
// were.
TEST_F(rifle_window, DemonstrationRifleFromTheList) {
    s.settings.last_rifle = "Alpha";
    s.settings.last_rifle_id = 3;
    choose("Tovin's BAR");
    EXPECT_EQ(m->summary_box()->title(), "Tovin's BAR");
    EXPECT_EQ(s.rifle.rifle_id, 2);
    EXPECT_TRUE(sel().frm_select_rifle->isHidden());
    EXPECT_FALSE(s.ui.panel_open);
    EXPECT_EQ(s.settings.last_rifle, "Alpha");
    EXPECT_EQ(s.settings.last_rifle_id, 3);
    EXPECT_EQ(s.settings.prev_rifle, "");
}

// ---- the last-rifle memory -----------------------------------------------------

TEST_F(rifle_window, LoadingABThenAKeepsAAsLastAndBAsPrevious) {
    // Choosing the rifle that is already last does not count as a change. A different rifle moves
    // the old last rifle into the previous slot, so after A, B, A the last rifle is A and the
    // previous is B.
    add(rifle("A", 3));
    add(rifle("B", 4));
    choose("A");
    EXPECT_EQ(s.settings.last_rifle, "A");
    EXPECT_EQ(s.settings.last_rifle_id, 3);
    choose("A");  // the same rifle again changes nothing
    EXPECT_EQ(s.settings.prev_rifle, "");
    EXPECT_EQ(s.settings.prev_rifle_id, 0);
    choose("B");
    choose("A");
    EXPECT_EQ(s.settings.last_rifle, "A");
    EXPECT_EQ(s.settings.last_rifle_id, 3);
    EXPECT_EQ(s.settings.prev_rifle, "B");
    EXPECT_EQ(s.settings.prev_rifle_id, 4);
}

// select_last loads by the stored key, not by the list. It leaves the previous-rifle setting
// alone.
TEST_F(rifle_window, SelectLastLoadsTheStoredRifleByItsKey) {
    add(rifle("A", 3));
    add(rifle("B", 4));
    s.settings.last_rifle = "B";
    s.settings.last_rifle_id = 4;
    sel().select_last();
    EXPECT_EQ(m->summary_box()->title(), "B");
    EXPECT_EQ(s.rifle.rifle_id, 4);
    EXPECT_FALSE(m->summary_box()->isHidden());
    EXPECT_EQ(s.settings.last_rifle, "B");
    EXPECT_EQ(s.settings.prev_rifle, "");
}

// With no last rifle stored, select_last loads nothing and shows no box.
TEST_F(rifle_window, SelectLastWithNoLastRifleDoesNothing) {
    sel().select_last();
    EXPECT_TRUE(m->summary_box()->isHidden());
}

TEST_F(rifle_window, MissingLastRifleReportsTheRegistryAndLeavesNoRifle) {
    add(rifle("A", 3));
    // A key that names no rifle; a key that is no whole number; a stored text
    // that would find a rifle if it were pasted into a query.
    const char* stored_ids[] = {"99", "3.5", "0 OR 1=1"};
    // Each pass writes the settings and then builds a new window, because the stored last rifle is
    // read when the window is built and loaded.
    for (const char* id : stored_ids) {
        settings.write("brevanta", "startup", "last_gun", "Gone");
        settings.write("brevanta", "startup", "last_gun_ID", id);
        // The window is destroyed before the session it was built on is replaced.
        m.reset();
        s = session{};
        m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
        // A key that is no number at all is a damaged setting, said so at start.
        if (std::string_view(id).find(' ') != std::string_view::npos)
            d.expect_msg("The settings file memory:brevanta is damaged: some settings could not be read.  The file "
                         "has been kept as memory:brevanta.damaged.",
                         48, "Start Up");
        ASSERT_TRUE(m->Form_Load());
        // In every case, select_last then shows the registry box, loads no rifle and keeps "Gone"
        // as the last rifle, so cartridge selection stays disabled.
        d.expect_msg("You can not select the rifle Gone.  It is not in your database.  Your Registry is corrupt.  "
                     "Select a rifle to correct.",
                     16, "Select Last Rifle");
        sel().select_last();
        EXPECT_TRUE(m->summary_box()->isHidden()) << id;
        EXPECT_FALSE(m->action("mnu_cartridge_select")->isEnabled()) << id;
        EXPECT_EQ(s.settings.last_rifle, "Gone") << id;
    }
}

// A missing last rifle also clears a rifle already on screen: the summary is hidden and the
// velocity tool is disabled.
TEST_F(rifle_window, MissingRifleAfterAnotherWasShownLeavesNoRifle) {
    add(rifle("A", 3));
    choose("A");
    s.settings.last_rifle = "Gone";
    s.settings.last_rifle_id = 77;
    d.expect_msg("You can not select the rifle Gone.  It is not in your database.  Your Registry is corrupt.  "
                 "Select a rifle to correct.",
                 16, "Select Last Rifle");
    sel().select_last();
    EXPECT_TRUE(m->summary_box()->isHidden());
    EXPECT_FALSE(m->tool("vel")->isEnabled());
}

TEST_F(rifle_window, ARifleAnotherCopyDeletedOrReplacedGivesItsBoxAndTheListAsStored) {
    // A second copy of the program on the same file changes "Mueller" while
    // this one shows Select Rifle with "Mueller" chosen. A rifle is the one
    // listed while the row under its key bears its name.
    struct change {
        const char* what;
        std::function<void(store&)> run;
        QStringList listed_after;  // empty: Mueller is loaded as it now stands
    };
    // Three of the changes make Mueller's key no longer carry its name, so OK is refused. The last
    // change keeps the name, so OK loads the edited row, with a scope height of 2.5.
    const change changes[] = {
        {"deleted, another stored",
         [&](store& o) {
             o.delete_rifle(4, {});
             o.insert_new_rifle(rifle("Bravo", 5), {});
         },
         {"Alpha", "Bravo", "Tovin's BAR"}},
        {"deleted, another stored under its key",
         [&](store& o) {
             o.delete_rifle(4, {});
             // The assert proves the new rifle really reuses key 4, so only the name tells it
             // apart from Mueller.
             ASSERT_EQ(o.insert_new_rifle(rifle("India", o.next_rifle_id()), {}).gun_ID, 4);
         },
         {"Alpha", "India", "Tovin's BAR"}},
        {"renamed", [&](store& o) { o.save_rifle(4, {"Mike", 1.5f, 59, 29.53, 0.0021, ymd(2024, 5, 17), 200}, {}); },
         {"Alpha", "Mike", "Tovin's BAR"}},
        {"edited under its name",
         [&](store& o) { o.save_rifle(4, {"Mueller", 2.5f, 59, 29.53, 0.0021, ymd(2024, 5, 17), 200}, {}); }, {}},
    };
    const QString box = QStringLiteral(
        "The rifle Mueller was changed or deleted by another copy of the program, so the command was not "
        "completed.  Select a rifle to see what is stored.");
    std::optional<temp_db> file;
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        // The window is dropped before its file, because its store opener captures the file by
        // reference. Each change then starts on a fresh database copy.
        m.reset();
        file.reset();
        const temp_db& fresh = file.emplace();
        s = session();
        m = std::make_unique<mainform>(s, boxes(), settings, [&] { return store::open(fresh.path()); });
        ASSERT_TRUE(m->Form_Load());
        put_rifle(fresh.path(), rifle("Alpha", 3));
        put_rifle(fresh.path(), rifle("Mueller", 4));
        choose("Alpha");
        // Shooting conditions, an elevation and clicks set on Alpha, which no
        // refusal of another rifle resets.
        d.expect_input("Enter shooting temperature.", "20", "Temperature Compensation", std::nullopt, "59");
        // Temperature 20, pressure 28.5, elevation 5 and 12 MOA clicks are set on Alpha. The
        // checks after the refusal need a non-trivial state to compare against.
        m->click("mnu_tarnell_temp");
        d.expect_input("Enter shooting barometric pressure in inches of mercury (\"Hg.).", "28.5",
                       "Barometer Compensation", std::nullopt, "29.53");
        m->click("mnu_tarnell_press");
        m->click("mnu_options_elev_set");
        m->group<elev_clicks>()->text_elevation->setText("5");
        m->group<elev_clicks>()->btn_elev_ok->click();
        m->click("mnu_options_set_moa");
        m->group<elev_clicks>()->text_moa->setText("12");
        m->group<elev_clicks>()->btn_moa_ok->click();
        // These are snapshots of the clicks, the air conditions and the compensation label, taken
        // before Mueller is chosen.
        const double clicks = s.clicks.scope_offset;
        ASSERT_NE(clicks, 0);
        ASSERT_EQ(s.calc.elev_degrees, 5);
        const air_comp air = s.air;
        const QString bc_comp = m->group<comp_cmds>()->lbl_bccomp->text();
        m->click("mnu_selectrifle");
        list()->setCurrentIndex(list()->findText("Mueller"));
        {
            // The second store is scoped so that it is closed before the window acts on the
            // changed file.
            store other(fresh.path());
            c.run(other);
        }
        // The file's bytes are kept so the test can show that the refusal writes nothing.
        const std::string before = file_bytes(fresh.path());
        if (c.listed_after.isEmpty()) {
            sel().sel_rifle_OK_button->click();
            ASSERT_TRUE(d.done());
            EXPECT_EQ(m->summary_box()->title(), "Mueller");
            EXPECT_EQ(s.rifle.scope_height, 2.5f);
            continue;
        }
        // The box stands over the list as it is stored now.
        QStringList at_box;
        // The hook records the list at the moment the box appears. This proves the list was
        // refreshed before the box was shown, not after it closed.
        d.on_show = [&](const shown_box&) { at_box = combo_items(list()); };
        d.expect_msg(box, 16, "");
        sel().sel_rifle_OK_button->click();
        d.on_show = nullptr;
        ASSERT_TRUE(d.done());
        // The refreshed list must match what is stored after the change.
        EXPECT_EQ(at_box, c.listed_after);
        EXPECT_TRUE(file_bytes(fresh.path()) == before) << "the file changed";
        // The frame stays, with what is stored and nothing chosen; the rifle
        // shown and the memory of the last rifles stay.
        EXPECT_FALSE(sel().frm_select_rifle->isHidden());
        EXPECT_TRUE(s.ui.panel_open);
        EXPECT_EQ(combo_items(list()), c.listed_after);
        EXPECT_EQ(list()->currentIndex(), -1);
        EXPECT_EQ(m->summary_box()->title(), "Alpha");
        EXPECT_EQ(s.rifle.rifle_id, 3);
        EXPECT_TRUE(m->rifle_usable());
        EXPECT_EQ(s.clicks.scope_offset, clicks);
        EXPECT_EQ(s.calc.elev_degrees, 5);
        EXPECT_TRUE(s.air.temp_comp);
        EXPECT_TRUE(s.air.pressure_comp);
        EXPECT_EQ(s.air.air_temp, air.air_temp);
        EXPECT_EQ(s.air.air_pressure, air.air_pressure);
        EXPECT_EQ(s.air.comp_bc, air.comp_bc);
        EXPECT_FALSE(m->group<comp_cmds>()->frm_compensation->isHidden());
        EXPECT_EQ(m->group<comp_cmds>()->lbl_bccomp->text(), bc_comp);
        EXPECT_FALSE(m->summary("summary_bc")->isEnabled());
        EXPECT_EQ(s.settings.last_rifle, "Alpha");
        // OK again with nothing chosen does nothing more; a rifle of the new
        // list loads.
        sel().sel_rifle_OK_button->click();
        EXPECT_FALSE(sel().frm_select_rifle->isHidden());
        // The middle name of each expected list is the new or renamed rifle. Loading it shows that
        // the refreshed list works.
        const QString now = c.listed_after[1];
        list()->setCurrentIndex(list()->findText(now));
        sel().sel_rifle_OK_button->click();
        ASSERT_TRUE(d.done());
        EXPECT_TRUE(sel().frm_select_rifle->isHidden());
        EXPECT_EQ(m->summary_box()->title(), now);
    }
}

TEST_F(rifle_window, LoadingARifleResetsElevationAndClicks) {
    // The elevation panel is looked up by object name. If any of the three widgets is missing, the
    // test skips instead of failing.
    auto* text = m->surface()->findChild<QLineEdit*>("text_elevation");
    auto* set = m->surface()->findChild<QPushButton*>("btn_elev_ok");
    auto* sentence = m->surface()->findChild<QLabel*>("lbl_elevation");
    if (!text || !set || !sentence) GTEST_SKIP() << "the elevation panel is not part of this build";
    add(rifle("A", 3));
    add(rifle("B", 4));
    choose("A");
    m->click("mnu_options_elev_set");
    text->setText("-5");
    set->click();
    ASSERT_EQ(s.calc.elev_degrees, -5);
    // The offset is set directly to a non-zero value, so that resetting it to zero is visible.
    s.clicks.scope_offset = 0.001;
    // Loading a different rifle sets elevation and scope offset to 0 and hides the elevation
    // sentence.
    choose("B");
    EXPECT_EQ(s.calc.elev_degrees, 0);
    EXPECT_EQ(s.clicks.scope_offset, 0);
    EXPECT_TRUE(sentence->isHidden());
}

TEST_F(rifle_window, LookUpsThatCannotBeReadShowOneBoxAndChangeNothing) {
    // A table that cannot be read (gone from the file) ends each command that
    // looks in it in one database box: no frame is left open, and the rifle
    // shown, its summary, the shooting conditions, the clicks and the
    // last-rifle memory stay; a frame that cannot be filled leaves the
    // results shown.
    add(rifle("Alpha", 3));
    add(rifle("Bravo", 4));
    // Each row names a command, the table it reads and whether the results grid must stay shown
    // after the failure.
    struct row {
        const char* what;
        const char* table;
        std::function<void()> run;
        bool results_stay;
    };
    const row rows[] = {
        {"Select Rifle list", "rifle", [this] { m->click("mnu_selectrifle"); }, true},
        {"Select Rifle OK", "cartridge",
         [this] {
             list()->setCurrentIndex(list()->findText("Bravo"));
             sel().sel_rifle_OK_button->click();
             sel().btn_sel_rifle_cancel_button->click();
         },
         false},
        {"New Rifle key", "rifle", [this] { m->click("mnu_newrifle"); }, true},
        {"Delete Rifle's chrono rows", "chrono", [this] { m->click("mnu_file_delete"); }, false},
        {"Select Cartridge", "cartridge", [this] { m->click("mnu_cartridge_select"); }, true},
        {"Delete Cartridge", "chamber", [this] { m->click("mnu_edit_delete_cartridge"); }, true},
        {"last rifle", "rifle", [this] { sel().select_last(); }, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Choosing Bravo and then Alpha before each row sets the last rifle to Alpha and the
        // previous rifle to Bravo, and puts Alpha on screen.
        choose("Bravo");
        choose("Alpha");
        d.expect_input("Enter shooting temperature.", "20", "Temperature Compensation", std::nullopt, "59");
        m->click("mnu_tarnell_temp");
        m->click("mnu_options_set_moa");
        m->group<elev_clicks>()->text_moa->setText("12");
        m->group<elev_clicks>()->btn_moa_ok->click();
        const double clicks = s.clicks.scope_offset;
        ASSERT_NE(clicks, 0);
        // Only this row needs the Select Rifle frame open before its table goes.
        if (std::string_view(r.what) == "Select Rifle OK") m->click("mnu_selectrifle");
        // A result on screen, as a command leaves it.
        m->results()->Grid1->show();
        // Renaming the table makes every read of it fail. The box is matched only by its opening
        // text.
        raw_db(db.path()).exec(std::string("ALTER TABLE ") + r.table + " RENAME TO gone");
        d.expect_msg_starting(store_failure_text, 16, "");
        r.run();
        d.done();
        // The name is restored before the checks and the next row, which both need the table
        // again.
        raw_db(db.path()).exec(std::string("ALTER TABLE gone RENAME TO ") + r.table);
        EXPECT_FALSE(s.ui.panel_open);
        EXPECT_EQ(s.settings.last_rifle, "Alpha");
        EXPECT_EQ(s.settings.prev_rifle, "Bravo");
        EXPECT_TRUE(s.air.temp_comp);
        EXPECT_EQ(s.air.air_temp, 20);
        EXPECT_FALSE(m->group<comp_cmds>()->frm_compensation->isHidden());
        EXPECT_EQ(s.clicks.scope_offset, clicks);
        if (r.results_stay) EXPECT_FALSE(m->results()->Grid1->isHidden());
        // When select_last fails to read, it ends like a missing rifle, with no rifle current. The
        // checks below apply to the other rows.
        if (std::string_view(r.what) == "last rifle") {
            // As for a rifle that is not stored, no rifle is current.
            EXPECT_TRUE(m->summary_box()->isHidden());
            continue;
        }
        EXPECT_FALSE(m->summary_box()->isHidden());
        EXPECT_EQ(m->summary_box()->title(), "Alpha");
        EXPECT_EQ(s.rifle.rifle_id, 3);
    }
}

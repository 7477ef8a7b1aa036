// File > New Rifle: the name, the New Rifle window, the summary box, the zero
// solve, the rifle and chronograph rows and the last-rifle memory.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QtTest/QTest>
#include <cmath>
#include <optional>

#include "../form_input.h"
#include "ballistic/searches.h"
#include "common/numtext.h"
#include "mainwin/comp_cmds.h"
#include "mainwin/elev_clicks.h"
#include "mainwin/new_rifle.h"
#include "rifles/newrifle_window.h"
#include "rifles/store_failure.h"
#include "locale_guard.h"
#include "select_rifle_fixture.h"
#include "../pasted_texts.h"

namespace {

const QString name_prompt = QStringLiteral("Enter name you want to give this rifle");
const QString add_question = QStringLiteral("Do you want to add this rifle to your files?");
const QString too_slow = QStringLiteral("Velocity too low to sight in at this range");
const QString too_slow_2 = QStringLiteral("Velocity is too low to sight in at the range selected");

std::chrono::year_month_day today() {
    const QDate t = QDate::currentDate();
    return ymd(t.year(), unsigned(t.month()), unsigned(t.day()));
}

// What to choose in the New Rifle window.
struct choice {
    QString scope = "1.5";
    QString chamber = "7mm Remington Magnum";
    QString maker = "Winchester";
    QString cartridge = " 150gr. Super-X Power-Point";
    QString range = "100";
    std::optional<QString> reading;  // a chronograph reading
    bool ok = true;                  // OK, else CANCEL
};

class new_rifle_window : public rifle_window {
protected:
    void SetUp() override {
        rifle_window::SetUp();
        g().run_window = [this](frm_newr& w) { drive(w); };
    }
    new_rifle_group& g() { return *m->group<new_rifle_group>(); }

    void drive(frm_newr& w) {
        window_title = w.windowTitle();
        window_at = w.pos();
        type_line(w.txt_scope, want.scope);
        w.btn_scope_OK->click();
        choose_item(w.combo_chamber, want.chamber);
        w.combo_manu_got_focus();
        choose_item(w.combo_manu, want.maker);
        choose_item(w.combo_wt, want.cartridge);
        if (want.reading) w.check_chrono->click();
        type_line(w.txt_range, want.range);
        w.btn_range_ok->click();
        if (meanwhile) meanwhile();
        if (want.ok)
            w.btn_ok->click();
        else
            w.btn_cancel->click();
    }
    // File > New Rifle with this name, then the answer to "add this rifle".
    void new_rifle(const QString& name, int answer = btn_yes) {
        d.expect_input(name_prompt, name, "Rifle Name");
        expect_reading();
        if (want.ok) d.expect_msg(add_question, 52, "Add New Rifle", answer);
        m->click("mnu_newrifle");
    }
    // The chronograph question and the reading, when the choice has one.
    void expect_reading() {
        if (!want.reading) return;
        d.expect_msg("Have you measured the muzzle velocity", 36, "Chrono Data", btn_yes);
        d.expect_input("Enter measured velocity.", *want.reading, "Chrono Data");
    }
    long long count(const std::string& sql) { return raw_db(db.path()).number(sql); }
    // The zero angle the solver finds for these values in standard air.
    double solved_angle(float scope, double range, double mv, double bc) {
        rifle_def r;
        r.scope_height = scope;
        r.zero_range = range;
        r.rifle_mv = mv;
        r.rifle_bc = bc;
        flight_state fs;
        air_comp air;
        air.air_temp = 59;
        air.air_pressure = 29.53;
        EXPECT_FALSE(calc_basic_angle(r, fs, air, 0, quiet_hooks()).zero_failed);
        return r.zero_angle;
    }

    // A place relative to the main window's top-left corner, in twips.
    QPoint from_main(int right, int down) {
        const double tpp = m->surface()->twips_per_pixel();
        const QPoint c = m->frameGeometry().topLeft();
        return QPoint(int(std::lround(c.x() * tpp)) + right, int(std::lround(c.y() * tpp)) + down);
    }
    // The same in pixels.
    QPoint from_main_px(int right, int down) {
        const double tpp = m->surface()->twips_per_pixel();
        const QPoint t = from_main(right, down);
        return QPoint(int(std::lround(t.x() / tpp)), int(std::lround(t.y() / tpp)));
    }

    // Rifle "Alpha" (key 3) stored, and a user cartridge with a chronograph
    // reading chosen in the window; returns the cartridge's key.
    std::int32_t alpha_and_acme_with_reading() {
        add(rifle("Alpha", 3));
        const std::int32_t cart = add_user_cartridge(49, "Acme", 150, "Handload", "Spitzer");
        want.maker = "Acme";
        want.cartridge = " 150gr. Handload Spitzer";
        want.reading = "3000";
        return cart;
    }

    choice want;
    // What a second copy of the program does while the window is up.
    std::function<void()> meanwhile;
    QString window_title;
    QPoint window_at;
};

}  // namespace

TEST_F(new_rifle_window, StoredRifleRowAndSummary) {
    add(rifle("Alpha", 3));
    choose("Alpha");
    s.settings.prev_rifle = "";
    m->move(40, 30);
    new_rifle("My Seven");
    d.done();
    EXPECT_EQ(window_title, "My Seven");
    // The name box (no default text) and the window sit where they belong.
    ASSERT_FALSE(d.shown().empty());
    EXPECT_EQ(d.shown()[0].def, "");
    EXPECT_EQ(d.shown()[0].pos_twips, from_main(200, 1000));
    EXPECT_EQ(window_at, from_main_px(1200, 250));
    const std::optional<rifle_row> row = s.db->load_rifle(4);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Name, "My Seven");
    EXPECT_EQ(row->chamb_id, 49);
    EXPECT_EQ(row->cart_ID, 27);
    EXPECT_EQ(row->scope, 1.5f);
    EXPECT_EQ(row->temp, 59);
    EXPECT_EQ(row->bp, 29.53);
    EXPECT_EQ(row->Z_yards, 100);
    EXPECT_EQ(row->z_date, today());
    EXPECT_EQ(row->theta, solved_angle(1.5f, 100, 3110, 0.343));
    EXPECT_EQ(row->num_shots, 0);
    EXPECT_EQ(row->sigma, 0);
    EXPECT_TRUE(chrono_rows(db.path(), 4).empty());

    EXPECT_TRUE(m->summary_box()->isVisible() || !m->isVisible());
    EXPECT_EQ(m->summary_box()->title(), "My Seven");
    EXPECT_EQ(summary("summary_scope"), "1.5 in. scope height");
    EXPECT_EQ(summary("summary_yards"), "100 yd. sight in on " + mainform::short_date(QDate::currentDate()));
    EXPECT_EQ(summary("summary_caliber"), " .284 Caliber");
    EXPECT_EQ(summary("summary_mv"), "3110 ft/sec muzzle velocity");
    EXPECT_EQ(summary("summary_bc"), ".343 Ballistic Coefficient");
    EXPECT_EQ(s.rifle.rifle_id, 4);
    EXPECT_EQ(s.rifle.rifle_cart_id, 27);
    EXPECT_EQ(s.rifle.group_shots, 0);  // Alpha's stored group is not the new rifle's
    EXPECT_EQ(s.settings.last_rifle, "My Seven");
    EXPECT_EQ(s.settings.last_rifle_id, 4);
    EXPECT_EQ(s.settings.prev_rifle, "");
    EXPECT_FALSE(m->action("mnu_edit_rifle_active")->isEnabled());
    EXPECT_EQ(s.calc.zero_failed, 0);
}

TEST_F(new_rifle_window, NameCutTo25Characters) {
    const QString thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    new_rifle(thirty);
    d.done();
    EXPECT_EQ(window_title, thirty.left(25));
    EXPECT_EQ(m->summary_box()->title(), thirty.left(25));
    const std::optional<rifle_row> row = s.db->load_rifle(s.rifle.rifle_id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Name, thirty.left(25).toStdString());
}

TEST_F(new_rifle_window, PastedNameIsKeptOnOneLineAndCutOnAWholeCharacter) {
    for (const pasted_text& c : pasted_texts()) {
        SCOPED_TRACE(c.what);
        new_rifle(c.typed);
        EXPECT_TRUE(d.done());
        EXPECT_EQ(window_title, c.kept);
        EXPECT_EQ(m->summary_box()->title(), c.kept);
        const std::optional<rifle_row> row = s.db->load_rifle(s.rifle.rifle_id);
        ASSERT_TRUE(row);
        EXPECT_EQ(QString::fromStdString(row->Name), c.kept);
        EXPECT_EQ(s.settings.last_rifle, c.kept);
    }
    m->unload();
    EXPECT_EQ(settings.read("brevanta", "startup", "last_gun", ""), pasted_texts().back().kept);
}

TEST_F(new_rifle_window, ExistingNameInAnyLetterCaseRefused) {
    add(rifle("Alpha", 3));
    for (const QString name : {"tovin's bar", "Tovin's BAR", "ALPHA"}) {
        d.expect_input(name_prompt, name, "Rifle Name");
        d.expect_msg("This rifle already exists.", 0, "");
        m->click("mnu_newrifle");
        d.done();
    }
    EXPECT_TRUE(window_title.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM rifle"), 2);
}

TEST_F(new_rifle_window, EmptyNameOrActiveCartridgeDoNothing) {
    d.expect_input(name_prompt, "", "Rifle Name");
    m->click("mnu_newrifle");
    d.done();
    s.active.active_on = true;
    d.expect_msg("Can't add a rifle with an Active Cartridge", 48, "New Rifle");
    m->click("mnu_newrifle");
    d.done();
    EXPECT_TRUE(window_title.isEmpty());
}

TEST_F(new_rifle_window, ChronographReadingBecomesTheMeasuredVelocity) {
    want.reading = "3000";
    new_rifle("Chrono Seven");
    d.done();
    // 3000 ft/s read 30 feet out with a coefficient of .343.
    EXPECT_EQ(s.rifle.rifle_mv, 3028);
    // The line of a new cartridge shows the velocity without its leading blank.
    EXPECT_EQ(summary("summary_mv"), "3028 f/s measured " + mainform::short_date(QDate::currentDate()));
    EXPECT_FALSE(s.active.mv_measured);
    const std::int32_t id = s.rifle.rifle_id;
    ASSERT_TRUE(s.db->load_rifle(id));
    EXPECT_EQ(s.db->load_rifle(id)->theta, solved_angle(1.5f, 100, 3028, 0.343));
    const std::vector<chrono_row> rows = chrono_rows(db.path(), id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cart_ID, 27);
    EXPECT_EQ(rows[0].mv, 3028);
    EXPECT_EQ(rows[0].Date, today());

    // Loading the rifle later shows the measured velocity.
    choose("Chrono Seven");
    EXPECT_EQ(s.rifle.rifle_mv, 3028);
    EXPECT_TRUE(summary("summary_mv").startsWith(" 3028 f/s measured "));
}

TEST_F(new_rifle_window, TheSummaryBoxHoldsItsLinesWhileTheQuestionIsUp) {
    // A measured velocity with today's date makes the longest velocity line,
    // under a long short date and a short one.
    want.reading = "3000";
    for (const char* locale : test_locales) {
        SCOPED_TRACE(locale);
        locale_guard guard(locale);
        int asked = 0;
        d.on_show = [&](const shown_box& b) {
            if (b.text != add_question) return;
            ++asked;
            const QGroupBox* box = m->summary_box();
            ASSERT_FALSE(box->isHidden());
            for (const QLabel* l : box->findChildren<QLabel*>()) {
                SCOPED_TRACE(l->objectName().toStdString() + ": " + l->text().toStdString());
                EXPECT_GE(l->width(), l->sizeHint().width());
                EXPECT_LE(l->x() + l->width(), box->width() - 1);
            }
        };
        new_rifle("Chrono Seven", btn_no);
        d.on_show = nullptr;
        d.done();
        EXPECT_EQ(asked, 1);
    }
}

TEST_F(new_rifle_window, ReadingAtTheMuzzleIsTheVelocity) {
    s.settings.chrono_distance = 0;
    want.reading = "2950";
    new_rifle("Muzzle Seven");
    d.done();
    EXPECT_EQ(s.rifle.rifle_mv, 2950);
    const std::vector<chrono_row> rows = chrono_rows(db.path(), s.rifle.rifle_id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mv, 2950);
}

TEST_F(new_rifle_window, NoStoresNothingAndKeepsTheLastRifle) {
    add(rifle("Alpha", 3));
    choose("Alpha");
    want.reading = "3000";
    new_rifle("Not Kept", btn_no);
    d.done();
    EXPECT_EQ(count("SELECT COUNT(*) FROM rifle"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM chrono"), 0);
    EXPECT_FALSE(m->summary_box()->isVisibleTo(m.get()));
    EXPECT_FALSE(m->action("mnu_edit_rifle")->isEnabled());
    EXPECT_EQ(s.settings.last_rifle, "Alpha");
    EXPECT_EQ(s.settings.last_rifle_id, 3);
}

TEST_F(new_rifle_window, ARifleOrItsReadingThatCannotBeStoredLeavesNeitherRow) {
    // Yes to "add this rifle" with a chronograph reading, while the rifle
    // table or the chrono table cannot be written: one database box, which
    // carries what the database said and not the statement, no row in either
    // table, and the window as after No; then the New Rifle window comes back
    // with every entry, so that once the table can be written again its OK
    // stores the rifle and its reading, and its CANCEL leaves them unstored.
    add(rifle("Alpha", 3));
    want.reading = "3000";
    for (const char* table : {"rifle", "chrono"}) {
        for (const bool again : {true, false}) {
            SCOPED_TRACE(std::string(table) + (again ? ", OK again" : ", CANCEL"));
            raw_db(db.path()).fail_writes(table);
            choose("Alpha");
            d.expect_input(name_prompt, "Chrono Seven", "Rifle Name");
            expect_reading();
            d.expect_msg(add_question, 52, "Add New Rifle", btn_yes);
            d.expect_msg(QLatin1String(store_failure_text) + "\rwrite refused for the test", 16, "");
            // The rifle not stored is no longer shown behind its box.
            bool summary_at_box = true;
            d.on_show = [&](const shown_box& b) {
                if (b.text.startsWith(QLatin1String(store_failure_text)))
                    summary_at_box = m->summary_box()->isVisibleTo(m.get());
            };
            int shown = 0;
            g().run_window = [&](frm_newr& w) {
                if (++shown == 1) return drive(w);
                // What the window shows the second time, and what is stored.
                EXPECT_EQ(w.windowTitle(), "Chrono Seven");
                EXPECT_EQ(w.step(), newr_step::ready);
                EXPECT_TRUE(w.btn_ok->isEnabled());
                EXPECT_EQ(w.txt_scope->text(), "1.5");
                EXPECT_EQ(w.combo_chamber->currentText(), "7mm Remington Magnum");
                EXPECT_EQ(w.combo_manu->currentText(), "Winchester");
                EXPECT_EQ(w.combo_wt->currentText(), " 150gr. Super-X Power-Point");
                EXPECT_TRUE(w.check_chrono->isChecked());
                EXPECT_EQ(Val(w.txt_range->text().toStdString()), 100);
                EXPECT_FALSE(summary_at_box);
                EXPECT_EQ(count("SELECT COUNT(*) FROM rifle"), 2);
                EXPECT_EQ(count("SELECT COUNT(*) FROM chrono"), 0);
                EXPECT_FALSE(m->summary_box()->isVisibleTo(m.get()));
                EXPECT_EQ(s.settings.last_rifle, "Alpha");
                EXPECT_EQ(s.settings.last_rifle_id, 3);
                d.on_show = nullptr;
                raw_db(db.path()).allow_writes(table);
                if (!again) return w.btn_cancel->click();
                d.expect_msg(add_question, 52, "Add New Rifle", btn_yes);
                w.btn_ok->click();
            };
            m->click("mnu_newrifle");
            g().run_window = [this](frm_newr& w) { drive(w); };
            d.done();
            EXPECT_EQ(shown, 2);
            EXPECT_EQ(count("SELECT COUNT(*) FROM rifle WHERE Name = 'Chrono Seven' AND gun_ID = 4"), again ? 1 : 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM chrono WHERE gun_ID = 4 AND cart_ID = 27"), again ? 1 : 0);
            EXPECT_EQ(m->summary_box()->isVisibleTo(m.get()), again);
            EXPECT_EQ(s.settings.last_rifle, again ? "Chrono Seven" : "Alpha");
            if (again) s.db->delete_rifle(4, {});
        }
    }
}

TEST_F(new_rifle_window, WhatAnotherCopyChangedWhileTheWindowWasUpIsRefusedAsBefore) {
    // A second copy of the program on the same file stores a rifle of the
    // same name (in other letter case), or deletes the cartridge chosen,
    // while the window is up: Yes to "add this rifle" ends in the box for a
    // name taken before the command began, or the box naming the cartridge
    // as the window listed it; no row
    // is stored, the rifle is not shown behind its box, and the file is let
    // go before the box shows.
    const std::int32_t cart = alpha_and_acme_with_reading();
    store other(db.path());
    struct row {
        QString name;
        std::function<void()> change;
        QString box;
        int style;
    };
    const row rows[] = {
        {"Twin", [&] { other.insert_new_rifle(rifle("TWIN", 9), {}); }, "This rifle already exists.", 0},
        {"Solo", [&] { other.delete_cartridge(cart, {}); },
         "The cartridge Acme 150 gr. Handload Spitzer was changed or deleted by another copy of the program, so the "
         "command was not completed.",
         16},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.box.toStdString());
        choose("Alpha");
        meanwhile = r.change;
        const long long rifles = count("SELECT COUNT(*) FROM rifle") + (r.style == 0 ? 1 : 0);
        d.expect_input(name_prompt, r.name, "Rifle Name");
        expect_reading();
        d.expect_msg(add_question, 52, "Add New Rifle", btn_yes);
        d.expect_msg(r.box, r.style, "");
        bool summary_at_box = true, file_free_at_box = false;
        d.on_show = [&](const shown_box& b) {
            if (b.text != r.box) return;
            summary_at_box = m->summary_box()->isVisibleTo(m.get());
            file_free_at_box = writable_now(db.path());
        };
        m->click("mnu_newrifle");
        d.on_show = nullptr;
        meanwhile = nullptr;
        d.done();
        EXPECT_FALSE(summary_at_box);
        EXPECT_TRUE(file_free_at_box);
        EXPECT_EQ(count("SELECT COUNT(*) FROM rifle"), rifles);
        EXPECT_EQ(count("SELECT COUNT(*) FROM rifle WHERE Name = '" + r.name.toStdString() + "'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM chrono"), 0);
        EXPECT_FALSE(m->summary_box()->isVisibleTo(m.get()));
        EXPECT_EQ(s.settings.last_rifle, "Alpha");
        EXPECT_EQ(s.settings.last_rifle_id, 3);
    }
}

TEST_F(new_rifle_window, RangeTooFarForTheCartridgeStoresNothing) {
    add(rifle("Alpha", 3));
    choose("Alpha");
    const double alpha_angle = s.rifle.zero_angle;
    want = choice{"1.5", ".45-70 Government", "Remington", " 405gr. Express Soft Point", "500", "1300", true};
    d.expect_input(name_prompt, "Slow Rifle", "Rifle Name");
    expect_reading();
    d.expect_msg(add_question, 52, "Add New Rifle", btn_yes);
    d.expect_msg(too_slow, 16, "Calc Basic Angle");
    d.expect_msg(too_slow_2, 16, "Calc Basic Angle");
    m->click("mnu_newrifle");
    d.done();
    EXPECT_EQ(count("SELECT COUNT(*) FROM rifle"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM chrono"), 0);
    EXPECT_FALSE(m->summary_box()->isVisibleTo(m.get()));
    EXPECT_EQ(s.calc.zero_failed, -1);
    EXPECT_EQ(s.rifle.zero_angle, alpha_angle);  // the solver left the angle it had
    EXPECT_EQ(s.settings.last_rifle, "Alpha");
    EXPECT_EQ(s.settings.last_rifle_id, 3);
}

TEST_F(new_rifle_window, NewKeyIsOneAboveTheHighest) {
    add(rifle("Alpha", 3));
    add(rifle("Bravo", 9));
    s.db->delete_rifle(3, {});
    new_rifle("Charlie");
    d.done();
    EXPECT_EQ(s.rifle.rifle_id, 10);
    EXPECT_TRUE(s.db->load_rifle(10));
}

TEST_F(new_rifle_window, AKeyAnotherCopyTookMeanwhileGivesTheNextOne) {
    // A second copy of the program stores a rifle of another name under the
    // key this command chose, while the window is up: ours is stored under
    // the next key, its reading with it, and the last rifle is ours.
    const std::int32_t cart = alpha_and_acme_with_reading();
    store other(db.path());
    meanwhile = [&] { other.insert_new_rifle(rifle("Other", 4), {}); };
    d.expect_input(name_prompt, "Mine", "Rifle Name");
    expect_reading();
    d.expect_msg(add_question, 52, "Add New Rifle", btn_yes);
    m->click("mnu_newrifle");
    meanwhile = nullptr;
    d.done();
    EXPECT_EQ(s.rifle.rifle_id, 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rifle WHERE Name = 'Mine' AND gun_ID = 5"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rifle WHERE Name = 'Other' AND gun_ID = 4"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM chrono WHERE gun_ID = 5 AND cart_ID = " + std::to_string(cart)), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM chrono WHERE gun_ID = 4"), 0);
    EXPECT_EQ(s.settings.last_rifle, "Mine");
    EXPECT_EQ(s.settings.last_rifle_id, 5);
    EXPECT_TRUE(m->summary_box()->isVisibleTo(m.get()));
}

TEST_F(new_rifle_window, ConditionsLineIsStandardAfterARifleZeroedWarm) {
    rifle_row warm = rifle("Warm", 3);
    warm.temp = 80;
    add(warm);
    choose("Warm");
    d.expect_input("Enter shooting temperature.", "80", "Temperature Compensation");
    m->click("mnu_tarnell_temp");
    auto& comp = *m->group<comp_cmds>();
    ASSERT_TRUE(s.air.temp_comp);
    ASSERT_FALSE(comp.frm_compensation->isHidden());
    new_rifle("Standard");
    d.done();
    const QString deg = QString(QChar(0x00B0));
    EXPECT_TRUE(comp.frm_compensation->isHidden());
    EXPECT_EQ(comp.lbl_temp->text(), "Temperature = 59" + deg + "F.");
    EXPECT_EQ(comp.lbl_temp->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(m->summary("summary_bc")->isEnabled());
    EXPECT_EQ(summary("summary_conditions"), "at T=  59" + deg + "F, B.P. =  29.53\"Hg.");
    EXPECT_EQ(m->summary("summary_conditions")->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(s.air.temp_comp);
    const std::optional<rifle_row> row = s.db->load_rifle(s.rifle.rifle_id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->temp, 59);
}

TEST_F(new_rifle_window, CancelInTheWindowKeepsTheRifleShown) {
    add(rifle("Alpha", 3));
    choose("Alpha");
    // Clicks and an elevation set, which the command resets before the window.
    auto& ec = *m->group<elev_clicks>();
    m->click("mnu_options_set_moa");
    ec.text_moa->setText("4");
    ec.btn_moa_ok->click();
    m->click("mnu_options_elev_set");
    ec.text_elevation->setText("10");
    ec.btn_elev_ok->click();
    ASSERT_NE(s.clicks.scope_offset, 0);
    ASSERT_NE(s.calc.elev_degrees, 0);
    want.ok = false;
    d.expect_input(name_prompt, "Dropped", "Rifle Name");
    m->click("mnu_newrifle");
    d.done();
    EXPECT_EQ(s.clicks.scope_offset, 0);
    EXPECT_EQ(s.calc.elev_degrees, 0);
    EXPECT_EQ(s.calc.elev_angle, 0);
    EXPECT_EQ(window_title, "Dropped");
    EXPECT_EQ(m->summary_box()->title(), "Alpha");
    EXPECT_EQ(s.rifle.rifle_id, 3);
    EXPECT_EQ(s.rifle.zero_range, 200);
    EXPECT_EQ(s.rifle.chamber_id, " 49");
    EXPECT_EQ(count("SELECT COUNT(*) FROM rifle"), 2);
}

TEST_F(new_rifle_window, ToolbarKeyRunsTheCommandAndEnablesTheToolbarAgain) {
    d.expect_input(name_prompt, "From Key", "Rifle Name");
    d.expect_msg(add_question, 52, "Add New Rifle", btn_yes);
    m->ButtonClick("new");
    d.done();
    EXPECT_TRUE(m->toolbar()->isEnabled());
    EXPECT_EQ(m->summary_box()->title(), "From Key");
}

// The New Rifle window: its steps and locks, the checks of the two text boxes,
// the chronograph question, and what OK and CANCEL hand back.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QMenuBar>
#include <QThread>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>

#include "../form_input.h"
#include "../menu_mark.h"
#include "../scroll_keys.h"
#include "../window_manager.h"
#include "../refused_leave.h"
#include "ballistic/searches.h"
#include "platform/scripted_dialogs.h"
#include "platform/twips.h"
#include "rifles/cartridge_lines.h"
#include "rifles/newrifle_window.h"
#include "rifles/store.h"
#include "rifles/store_failure.h"
#include "temp_db.h"
#include "../window_type.h"

namespace {

// Texts the scripted dialogs are told to expect: the two refusals of the text boxes, the question
// asked when the chronograph box is ticked, the prompt of its input box, and the refusal of a
// reading outside 1000 to 4200.
const QString scope_msg = "Scope height must be 0.5-6.0 inches.";
const QString range_msg = "Sight in range must be 50-500 yards.";
const QString chrono_q = "Have you measured the muzzle velocity";
const QString chrono_in = "Enter measured velocity.";
const QString chrono_bad = "Value must be 1000 to 4200f/s.";

// Each test gets its own temporary database and a window wired, through links, to the store, the
// scripted dialogs, the three records the window writes its result into (pick, active, rifle) and
// a help callback that counts its calls.
class NewRifleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is opened and rifle set to the demo rifle before the window is built, because
        // the links are made from *db and rifle at that moment.
        db = store::open(tdb.path());
        rifle = demo_rifle();
        w = std::make_unique<frm_newr>(frm_newr::links{*db, d, pick, active, rifle, [this] { ++helps; }});
    }
    // Ends every test with the same d.done() call the tests make after each scripted exchange.
    void TearDown() override { d.done(); }

    // Through the scope step with 1.5 inches.
    void to_chamber() {
        // 1.5 lies inside 0.5-6.0, so the scope OK moves the window on to the chamber step.
        type_line(w->txt_scope, "1.5");
        w->btn_scope_OK->click();
    }
    // Through the cartridge step with the 7mm Remington Magnum, Winchester 150 gr.
    void to_range() {
        to_chamber();
        choose_item(w->combo_chamber, "7mm Remington Magnum");
        // Called by hand because focus on the maker list is what locks the chamber choice (see the
        // step test). It has to come before the maker is chosen.
        w->combo_manu_got_focus();
        choose_item(w->combo_manu, "Winchester");
        choose_item(w->combo_wt, " 150gr. Super-X Power-Point");
    }
    // The default 300 lies inside 50-500, so the range OK leaves the window in the ready step with
    // OK enabled.
    void to_ready(const QString& range = "300") {
        to_range();
        type_line(w->txt_range, range);
        w->btn_range_ok->click();
    }

    // Declared before db, which is declared before w. Members are destroyed in reverse order, so
    // the window goes first while the store and the records named in its links still exist.
    temp_db tdb;
    std::unique_ptr<store> db;
    scripted_dialogs d;
    newrifle_pick pick;
    active_cart active;
    rifle_def rifle;
    // Counts calls of the help callback passed in the links; only the Help test reads it.
    int helps = 0;
    std::unique_ptr<frm_newr> w;
};

// ---- scope step -------------------------------------------------------------------

TEST_F(NewRifleWindow, ScopeHeightLimits) {
    struct row {
        const char* typed;
        bool accepted;
        int bar;             // bar position afterwards
        const char* shown;   // text afterwards
    } rows[] = {
        {"0.5", true, 5, "0.5"},   {"6", true, 60, "6"},       {"1.55", true, 15, "1.5"},
        {"2.35", true, 23, "2.3"}, {"0.49", false, 5, "0.49"}, {"6.01", false, 5, "6.01"},
        {"abc", false, 5, "abc"},
    };
    for (const row& r : rows) {
        // Every row starts from the same bar position, so the text of each accepted row differs
        // from the bar's tenth and gets rewritten.
        w->scroll_scope->set_position(5);
        // The refusal appears while type_line presses Enter, so it must be scripted before the
        // typing.
        if (!r.accepted) d.expect_msg(scope_msg, 48, "New Rifle");
        type_line(w->txt_scope, r.typed);
        EXPECT_EQ(w->scroll_scope->position(), r.bar) << r.typed;
        EXPECT_EQ(w->txt_scope->text(), r.shown) << r.typed;
        if (!r.accepted) {
            // The check cleared the flag; the refused text is selected.
            EXPECT_FALSE(w->state().scope_dirty);
            EXPECT_EQ(w->txt_scope->selectedText(), r.typed);
        }
        // Each row's scripted message is checked off before the next row scripts its own.
        d.done();
    }
}

TEST_F(NewRifleWindow, ScopeBarRunsUpwardInTenths) {
    EXPECT_EQ(w->txt_scope->text(), "0.5");
    EXPECT_EQ(w->scroll_scope->position(), 5);
    // The top arrow raises the height by a tenth, a page click by an inch.
    w->scroll_scope->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(w->txt_scope->text(), "0.6");
    w->scroll_scope->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(w->txt_scope->text(), "1.6");
    w->scroll_scope->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(w->txt_scope->text(), "6");
    w->scroll_scope->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(w->txt_scope->text(), "0.5");
}

TEST_F(NewRifleWindow, ScopeTextAtTheBarsTenthKeepsItsDigits) {
    // The bar already shows 1.5, so typing 1.57 moves nothing and the typed digits stay. The same
    // text typed from bar 5 would become "1.57" cut to the tenth, as the 1.55 row shows.
    w->scroll_scope->set_position(15);
    type_line(w->txt_scope, "1.57");
    EXPECT_EQ(w->txt_scope->text(), "1.57");
    w->btn_scope_OK->click();
    EXPECT_FLOAT_EQ(pick.picked_scope, 1.57f);
}

TEST_F(NewRifleWindow, ScopeOkRefusesAHeightThatFailedItsCheck) {
    // A refused 7 is refused twice: once at Enter and again at the scope OK. The step stays on
    // scope until a valid height is typed.
    d.expect_msg(scope_msg, 48, "New Rifle");
    type_line(w->txt_scope, "7");
    d.expect_msg(scope_msg, 48, "New Rifle");
    w->btn_scope_OK->click();
    EXPECT_EQ(w->step(), newr_step::scope);
    type_line(w->txt_scope, "2");
    w->btn_scope_OK->click();
    EXPECT_EQ(w->step(), newr_step::chamber);
    EXPECT_FLOAT_EQ(pick.picked_scope, 2.0f);
}

// ---- the steps and their locks ---------------------------------------------------

TEST_F(NewRifleWindow, StepsOpenInTurnAndLockBehind) {
    EXPECT_EQ(w->step(), newr_step::scope);
    EXPECT_FALSE(w->frm_select_chamber->isEnabled());
    EXPECT_FALSE(w->frm_cartridge->isEnabled());
    EXPECT_FALSE(w->frm_range->isEnabled());
    EXPECT_FALSE(w->btn_ok->isEnabled());
    EXPECT_TRUE(w->btn_cancel->isEnabled());

    // The height box text is black while its step is open and turns grey once the step is left.
    EXPECT_EQ(w->txt_scope->palette().color(QPalette::Text), QColor(Qt::black));
    to_chamber();
    EXPECT_EQ(w->step(), newr_step::chamber);
    EXPECT_FALSE(w->frm_scope->isEnabled());
    EXPECT_FALSE(w->txt_scope->isEnabled());
    EXPECT_EQ(w->txt_scope->palette().color(QPalette::Text), QColor(128, 128, 128));  // greyed
    EXPECT_TRUE(w->state().chamber_rs_open);
    // 29 chambers and the ids, makers and lines below all come from the demo data in the temporary
    // database.
    EXPECT_EQ(w->combo_chamber->count(), 29);
    EXPECT_EQ(w->combo_chamber->itemText(0), ".22 Hornet");

    choose_item(w->combo_chamber, "7mm Remington Magnum");
    EXPECT_EQ(w->step(), newr_step::cartridge);
    EXPECT_EQ(pick.clicked_chamber_id, 49);
    // The caliber is handed back with its leading space, as text.
    EXPECT_EQ(pick.picked_caliber, " .284");
    EXPECT_TRUE(w->lbl_manu->isEnabled());
    EXPECT_FALSE(w->lbl_bullet->isEnabled());
    EXPECT_EQ(combo_items(w->combo_manu), (QStringList{"Federal", "Hornady", "Nosler", "Remington", "Winchester"}));

    // Another chamber can still be chosen until the maker list has the focus.
    choose_item(w->combo_chamber, ".223 Remington");
    EXPECT_EQ(pick.clicked_chamber_id, 14);
    choose_item(w->combo_chamber, "7mm Remington Magnum");
    w->combo_manu_got_focus();
    EXPECT_EQ(w->step(), newr_step::chamber_locked);
    EXPECT_FALSE(w->combo_chamber->isEnabled());
    EXPECT_EQ(w->combo_chamber->palette().color(QPalette::Disabled, QPalette::Text), QColor(0x80, 0x80, 0x80));

    choose_item(w->combo_manu, "Winchester");
    EXPECT_TRUE(w->lbl_bullet->isEnabled());
    EXPECT_TRUE(w->state().pick_rs_open);
    EXPECT_EQ(combo_items(w->combo_wt), (QStringList{" 150gr. Super-X Power-Point", " 175gr. Super-X Power-Point"}));
    // Even with a maker chosen, the chronograph box and the range frame stay off until a cartridge
    // line is picked.
    EXPECT_FALSE(w->check_chrono->isEnabled());
    EXPECT_FALSE(w->frm_range->isEnabled());

    choose_item(w->combo_wt, " 150gr. Super-X Power-Point");
    EXPECT_EQ(w->step(), newr_step::range);
    EXPECT_TRUE(w->check_chrono->isEnabled());
    EXPECT_TRUE(w->lbl_chrono->isEnabled());
    EXPECT_TRUE(w->btn_range_ok->isEnabled());
    // OK stays off in the range step; only the range OK enables it.
    EXPECT_FALSE(w->btn_ok->isEnabled());

    // Typing a range locks the cartridge choice for good.
    QTest::keyClicks(w->txt_range, "0");
    EXPECT_EQ(w->step(), newr_step::cartridge_locked);
    EXPECT_TRUE(w->state().range_dirty);

    type_line(w->txt_range, "200");
    w->btn_range_ok->click();
    EXPECT_EQ(w->step(), newr_step::ready);
    EXPECT_TRUE(w->btn_ok->isEnabled());
    EXPECT_FALSE(w->txt_range->isEnabled());
    EXPECT_FALSE(w->btn_range_ok->isEnabled());
    EXPECT_EQ(pick.picked_range, 200);
}

TEST_F(NewRifleWindow, InsideIsTheDesignSizeWithRoomRoundTheSteps) {
    const double tpp = twips_per_pixel_x();
    // The client area is the design size converted from twips: at 15 twips per pixel, 6390 gives
    // 426 pixels and 4155 gives 277.
    EXPECT_EQ(w->client->width(), std::lround(6390 / tpp));
    EXPECT_EQ(w->client->height(), std::lround(4155 / tpp));
    // Shrunk by one pixel on every side, so each frame and button must keep at least a pixel of
    // room from the client edge.
    const QRect inside = w->client->rect().adjusted(1, 1, -1, -1);
    for (QWidget* c : std::initializer_list<QWidget*>{w->frm_scope, w->frm_select_chamber, w->frm_cartridge,
                                                      w->frm_range, w->btn_ok, w->btn_cancel})
        EXPECT_TRUE(inside.contains(c->geometry())) << c->objectName().toStdString();
}

TEST_F(NewRifleWindow, ListsAndButtonsInTheFormsFontShowChamberNamesWhole) {
    to_chamber();
    for (QWidget* c : std::initializer_list<QWidget*>{w->combo_chamber, w->combo_manu, w->combo_wt, w->check_chrono,
                                                      w->btn_scope_OK, w->btn_range_ok, w->btn_ok})
        EXPECT_EQ(c->font().toString().toStdString(), w->font().toString().toStdString())
            << c->objectName().toStdString();
    // The width the style leaves for the combo's text, without the arrow and frame, is the room
    // every chamber name has to fit in.
    QStyleOptionComboBox opt;
    opt.initFrom(w->combo_chamber);
    const int room = w->combo_chamber->style()
                         ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, w->combo_chamber)
                         .width();
    for (const QString& name : combo_items(w->combo_chamber))
        EXPECT_LE(w->combo_chamber->fontMetrics().horizontalAdvance(name), room) << name.toStdString();
}

TEST_F(NewRifleWindow, CartridgeLinesLineUpTwoAndThreeDigitWeights) {
    to_chamber();
    choose_item(w->combo_chamber, ".223 Remington");
    w->combo_manu_got_focus();
    choose_item(w->combo_manu, "Remington");
    // Lines line up by weight: a two-digit weight takes the space a third digit would use, so " 55
    // gr." is as wide as " 150gr.".
    EXPECT_EQ(combo_items(w->combo_wt), (QStringList{" 55 gr. Express Pointed Soft Point"}));
    choose_item(w->combo_manu, "Federal");
    EXPECT_EQ(combo_items(w->combo_wt),
              (QStringList{" 55 gr. American Eagle Full Metal Jacket", " 69 gr. Gold Medal Sierra MatchKing"}));
    // The item data holds the row's key, the cart_ID that the query in the next test reads as
    // column 0.
    EXPECT_EQ(w->combo_wt->itemData(0).toInt(), 8);
}

TEST_F(NewRifleWindow, ListsOfALargeStoreHoldWhatASortedListShowsOfTheQueryRows) {
    // Chambers whose names differ only in letter case or accents, and 2,500
    // cartridges of one maker in one chamber: each list is filled in one
    // pass, and holds what a sorted list shows when the query's rows are
    // added one by one in their order, each before the first item that sorts
    // after it (texts without regard to letter case, the exact text breaking
    // ties, equal texts in row order), with each row's key.
    raw_db raw(tdb.path());
    // Six chambers that differ only in letter case or accents; 902 and 906 are identical, so the
    // rule that equal texts keep row order decides their places.
    raw.exec("INSERT INTO chamber (chamb_ID, chamber, caliber) VALUES (901, 'zeta Magnum', .3), "
             "(902, 'Zeta Magnum', .3), (903, '\xc3\x89" "clair', .3), (904, 'eclair', .3), (905, 'ZETA MAGNUM', .3), "
             "(906, 'Zeta Magnum', .3)");
    // 2,500 generated lines under chamber 49 and maker "Bulk". With this many rows the ordering of
    // equal and case-variant texts matters.
    add_generated_cartridges(raw, 49, "Bulk", 2500);
    using item = std::pair<std::string, int>;
    // Runs the SQL and pairs each row's text, as built by the given function, with its column-0
    // integer as the key, in the order the rows come back.
    auto query = [&](const char* sql, const std::function<std::string(sqlite3_stmt*)>& text) {
        std::vector<item> out;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(raw.handle(), sql, -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(text(st), sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        return out;
    };
    auto column = [](sqlite3_stmt* st, int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
    // An insertion sort that walks past every item the new row does not sort before. Equal rows
    // therefore land after earlier ones: rows ("x",1) then ("x",2) give [("x",1), ("x",2)]. At
    // 2,500 rows this is a few million comparisons.
    auto one_by_one = [](const std::vector<item>& rows) {
        std::vector<item> list;
        for (const item& r : rows) {
            auto at = list.begin();
            while (at != list.end() && !text_less_ignoring_case(r.first, at->first)) ++at;
            list.insert(at, r);
        }
        return list;
    };
    // Reads the combo back in display order, as text and int key, in the same form as the expected
    // list.
    auto shown = [](QComboBox* c) {
        std::vector<item> out;
        for (int i = 0; i < c->count(); ++i) out.emplace_back(c->itemText(i).toStdString(), c->itemData(i).toInt());
        return out;
    };

    to_chamber();
    // No ORDER BY here: the expected list is built from the rows in the order this query returns
    // them.
    const auto chambers = query("SELECT chamb_ID, chamber FROM chamber", [&](sqlite3_stmt* st) { return column(st, 1); });
    EXPECT_EQ(shown(w->combo_chamber), one_by_one(chambers));
    choose_item(w->combo_chamber, "7mm Remington Magnum");
    w->combo_manu_got_focus();
    choose_item(w->combo_manu, "Bulk");
    // Each expected text comes from cartridge_line applied to the row's weight, type and bullet.
    const auto lines =
        query("SELECT cart_ID, Weight, Type, bullet FROM cartridge WHERE chamb_ID = 49 AND manufacturer = 'Bulk'",
              [&](sqlite3_stmt* st) {
                  cartridge_row c;
                  c.Weight = sqlite3_column_int(st, 1);
                  c.Type = column(st, 2);
                  c.bullet = column(st, 3);
                  return cartridge_line(c);
              });
    ASSERT_EQ(lines.size(), 2500u);
    const auto want = one_by_one(lines);
    EXPECT_EQ(shown(w->combo_wt), want);
    // The texts do come in other orders with and without letter case, and
    // some lines are equal.
    EXPECT_FALSE(std::is_sorted(want.begin(), want.end(), [](const item& a, const item& b) { return a.first < b.first; }));
    EXPECT_NE(std::adjacent_find(want.begin(), want.end(), [](const item& a, const item& b) { return a.first == b.first; }),
              want.end());
}

TEST_F(NewRifleWindow, ChamberWithoutCartridgesAsksForAnother) {
    // Removes every cartridge of chamber 70 from the demo data before the chamber list is filled.
    raw_db(tdb.path()).exec("DELETE FROM cartridge WHERE chamb_ID=70");
    to_chamber();
    d.expect_msg(QString::fromLatin1(frm_newr::no_cartridges_message), 48, "New Rifle");
    choose_item(w->combo_chamber, ".45-70 Government");
    d.done();
    // The maker list stays empty and the chamber list stays enabled, so another chamber can be
    // chosen. 7mm Remington Magnum then lists its 5 makers.
    EXPECT_EQ(w->combo_manu->count(), 0);
    EXPECT_TRUE(w->lbl_manu->isEnabled());
    EXPECT_TRUE(w->combo_chamber->isEnabled());
    choose_item(w->combo_chamber, "7mm Remington Magnum");
    EXPECT_EQ(w->combo_manu->count(), 5);
}

TEST_F(NewRifleWindow, RangeBarFocusLocksTheCartridge) {
    to_range();
    // Focusing the range bar locks the cartridge just as typing a range does.
    w->scroll_range_got_focus();
    EXPECT_EQ(w->step(), newr_step::cartridge_locked);
}

TEST_F(NewRifleWindow, AnotherMakerAfterTheRangeOkWaitsForACartridge) {
    to_range();
    w->btn_range_ok->click();
    EXPECT_TRUE(w->btn_ok->isEnabled());
    // The cartridge frame is still open: a new maker empties the choice.
    choose_item(w->combo_manu, "Federal");
    EXPECT_FALSE(w->btn_ok->isEnabled());
    // Called directly, past the disabled button; with no line chosen it still hands nothing back.
    w->btn_ok_click();
    EXPECT_FALSE(pick.newrifle_ok);
    choose_item(w->combo_wt, " 150gr. Power-Shok Soft Point");
    w->btn_range_ok->click();
    w->btn_ok->click();
    EXPECT_TRUE(pick.newrifle_ok);
    EXPECT_EQ(active.active_cart_id, 65);
}

TEST_F(NewRifleWindow, DamagedCartridgeIsMarkedAndRefusedWithItsOwnBoxKeepingTheWindowAndItsEntries) {
    // A bc of -0.4 on cartridge 27 is enough for its line to be listed with " - DAMAGED" and
    // refused with a message that has an empty title.
    raw_db(tdb.path()).exec("UPDATE cartridge SET bc = -0.4 WHERE cart_ID = 27");
    to_chamber();
    choose_item(w->combo_chamber, "7mm Remington Magnum");
    w->combo_manu_got_focus();
    choose_item(w->combo_manu, "Winchester");
    const QString damaged = " 150gr. Super-X Power-Point - DAMAGED";
    EXPECT_TRUE(combo_items(w->combo_wt).contains(damaged));
    EXPECT_TRUE(combo_items(w->combo_wt).contains(" 175gr. Super-X Power-Point"));
    d.expect_msg("The cartridge Winchester 150 gr. Super-X Power-Point is corrupt.  You must use Delete Cartridge in "
                 "the Cartridge menu to delete it.",
                 16, QString());
    choose_item(w->combo_wt, damaged);
    EXPECT_TRUE(d.done());
    // Nothing is handed back and the window goes on where it was: another
    // cartridge can be chosen, everything chosen before stays.
    EXPECT_EQ(w->result(), 0);
    // Refusing the line takes the window back to chamber_locked. The line choice becomes -1 and
    // the chronograph box is off again, while the height, chamber and maker stay.
    EXPECT_EQ(w->step(), newr_step::chamber_locked);
    EXPECT_EQ(w->combo_wt->currentIndex(), -1);
    EXPECT_FALSE(w->check_chrono->isEnabled());
    EXPECT_EQ(w->txt_scope->text(), "1.5");
    EXPECT_EQ(w->combo_chamber->currentText(), "7mm Remington Magnum");
    EXPECT_EQ(w->combo_manu->currentText(), "Winchester");
    choose_item(w->combo_wt, " 175gr. Super-X Power-Point");
    type_line(w->txt_range, "300");
    w->btn_range_ok->click();
    w->btn_ok->click();
    EXPECT_TRUE(pick.newrifle_ok);
    EXPECT_EQ(active.active_cart_id, 62);
    EXPECT_EQ(rifle.scope_height, 1.5f);
}

// ---- range --------------------------------------------------------------------------

TEST_F(NewRifleWindow, RangeLimits) {
    to_range();
    struct row {
        const char* typed;
        bool accepted;
        int bar;
        const char* shown;
    } rows[] = {
        {"50", true, 50, "50"},   {"500", true, 500, " 500"}, {"75.6", true, 75, " 75"},
        {"49", false, 50, "49"},  {"501", false, 50, "501"},  {"", false, 50, ""},
    };
    for (const row& r : rows) {
        w->scroll_range->set_position(50);
        if (!r.accepted) d.expect_msg(range_msg, 48, "New Rifle");
        type_line(w->txt_range, r.typed);
        EXPECT_EQ(w->scroll_range->position(), r.bar) << r.typed;
        EXPECT_EQ(w->txt_range->text(), r.shown) << r.typed;
        if (!r.accepted) {
            // A refused range clears the dirty flag, as the height check does.
            EXPECT_FALSE(w->state().range_dirty);
        }
        d.done();
    }
}

TEST_F(NewRifleWindow, RangeBarMovesByQuarterAndWholeHundreds) {
    to_range();
    // From 50, an arrow adds 25 to give " 75", and a page adds 100 to give " 175". Moving the bar
    // also locks the cartridge.
    w->scroll_range->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(w->txt_range->text(), " 75");
    w->scroll_range->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(w->txt_range->text(), " 175");
    EXPECT_EQ(w->scroll_range->bottom_end(), 500);
    EXPECT_EQ(w->step(), newr_step::cartridge_locked);
}

TEST_F(NewRifleWindow, RangeOkRefusesARangeThatFailedItsCheck) {
    to_range();
    // As with the height, a refused 600 is refused at Enter and again at the range OK, and OK
    // stays off.
    d.expect_msg(range_msg, 48, "New Rifle");
    type_line(w->txt_range, "600");
    d.expect_msg(range_msg, 48, "New Rifle");
    w->btn_range_ok->click();
    EXPECT_FALSE(w->btn_ok->isEnabled());
}

// A box left by Tab with a refused value keeps the focus with its text
// selected, as after Enter: what is typed next replaces it.
TEST_F(NewRifleWindow, RefusedBoxLeftByTabIsSelectedForRetyping) {
    // The window must be shown and active, or setFocus and the Tab that leaves the box have no
    // effect.
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    struct row {
        QLineEdit* box;
        const QString& message;
        bool in_range_step;
    } rows[] = {{w->txt_scope, scope_msg, false}, {w->txt_range, range_msg, true}};
    for (const row& r : rows) {
        if (r.in_range_step) to_range();
        r.box->setFocus(Qt::MouseFocusReason);
        expect_refused_leave_selects(r.box, d, "abc", r.message, 48, "New Rifle", btn_ok, "abc");
    }
}

// ---- chronograph ----------------------------------------------------------------------

TEST_F(NewRifleWindow, ChronographReadingAskedUntilValidOrNo) {
    to_range();
    // The question is asked again after every answer that gives no valid reading. An empty reply
    // just asks again without a refusal. 999 and 4201 are refused, and 4200 is accepted, so the
    // upper bound is included.
    d.expect_msg(chrono_q, 36, "Chrono Data", btn_yes);
    d.expect_input(chrono_in, "", "Chrono Data");
    d.expect_msg(chrono_q, 36, "Chrono Data", btn_yes);
    d.expect_input(chrono_in, "999", "Chrono Data");
    d.expect_msg(chrono_bad, 48, "Chrono Data");
    d.expect_msg(chrono_q, 36, "Chrono Data", btn_yes);
    d.expect_input(chrono_in, "4201", "Chrono Data");
    d.expect_msg(chrono_bad, 48, "Chrono Data");
    d.expect_msg(chrono_q, 36, "Chrono Data", btn_yes);
    d.expect_input(chrono_in, "4200", "Chrono Data");
    // Moved first so that the expected input-box position below depends on a known window place.
    w->move(30, 20);
    w->check_chrono->click();
    d.done();
    // Each input box 100 twips right of the window's left edge and 500 below its top.
    const double tpp = twips_per_pixel_x();
    // Frame corner in pixels times twips per pixel, plus the offset. For example, a left edge of
    // 30 px at 15 twips per pixel gives 450 + 100 = 550 twips.
    const QPoint at(int(std::lround(w->frameGeometry().left() * tpp)) + 100,
                    int(std::lround(w->frameGeometry().top() * tpp)) + 500);
    for (const shown_box& b : d.shown())
        if (b.kind == shown_box::input) {
            EXPECT_EQ(b.pos_twips, at);
        }
    EXPECT_TRUE(w->check_chrono->isChecked());
    EXPECT_EQ(active.chrono_reading, 4200);
    // Once a reading is taken, the box stays ticked but can no longer be changed, and the
    // cartridge is locked.
    EXPECT_FALSE(w->check_chrono->isEnabled());
    EXPECT_FALSE(w->lbl_chrono->isEnabled());
    EXPECT_EQ(w->step(), newr_step::cartridge_locked);
}

TEST_F(NewRifleWindow, ChronographNoUnchecksAndStillLocks) {
    to_range();
    // Answering No unticks the box, yet still locks it and the cartridge frame. After OK,
    // mv_measured is false.
    d.expect_msg(chrono_q, 36, "Chrono Data", btn_no);
    w->check_chrono->click();
    d.done();
    EXPECT_FALSE(w->check_chrono->isChecked());
    EXPECT_FALSE(w->check_chrono->isEnabled());
    EXPECT_FALSE(w->frm_cartridge->isEnabled());
    w->btn_range_ok->click();
    w->btn_ok->click();
    EXPECT_FALSE(active.mv_measured);
}

// ---- OK, CANCEL, Exit, Help --------------------------------------------------------------

TEST_F(NewRifleWindow, OkHandsBackTheRifleAndCartridge) {
    to_range();
    // The chronograph reading is taken before the range is typed, so the locks of the chronograph
    // step come first.
    d.expect_msg(chrono_q, 36, "Chrono Data", btn_yes);
    d.expect_input(chrono_in, "3000", "Chrono Data");
    w->check_chrono->click();
    type_line(w->txt_range, "300");
    w->btn_range_ok->click();
    w->btn_ok->click();
    EXPECT_TRUE(pick.newrifle_ok);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(pick.picked_chamber, "7mm Remington Magnum");
    EXPECT_FLOAT_EQ(pick.picked_scope, 1.5f);
    EXPECT_EQ(pick.picked_range, 300);
    EXPECT_EQ(rifle.scope_height, 1.5f);
    EXPECT_EQ(rifle.zero_range, 300);
    // The chamber id is stored as text with a leading space, as the caliber was.
    EXPECT_EQ(rifle.chamber_id, " 49");
    EXPECT_EQ(active.active_maker, "Winchester");
    EXPECT_EQ(active.active_type, "Super-X");
    EXPECT_EQ(active.active_bullet, "Power-Point");
    EXPECT_EQ(active.active_weight, 150);
    EXPECT_EQ(active.trial_bc, 0.343);
    EXPECT_EQ(active.trial_mv, 3110);
    EXPECT_EQ(active.active_cart_id, 27);
    EXPECT_TRUE(active.mv_measured);
    EXPECT_EQ(active.chrono_reading, 3000);
    // After OK, the record sets of both lists are closed.
    EXPECT_FALSE(w->state().chamber_rs_open);
    EXPECT_FALSE(w->state().pick_rs_open);
}

TEST_F(NewRifleWindow, CancelExitOrCloseAtAnyStepHandsNothingBack) {
    const rifle_def before = demo_rifle();
    // Four stopping points times five ways of leaving gives 20 windows. Each needs a fresh window,
    // shown and active, because every way hides the one before.
    for (int stop = 0; stop < 4; ++stop) {
        // CANCEL, Exit, the title bar's close button, Escape, Enter on the
        // focused CANCEL.
        for (int way = 0; way < 5; ++way) {
            w = std::make_unique<frm_newr>(frm_newr::links{*db, d, pick, active, rifle, {}});
            w->show();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            if (stop == 1) to_chamber();
            if (stop == 2) to_range();
            if (stop == 3) to_ready();
            // Read before acting, so Escape is sent to whatever had the focus. It falls back to
            // the window when nothing is focused.
            QWidget* focus = QApplication::focusWidget();
            if (way == 0) w->btn_cancel->click();
            if (way == 1) w->mnu_exit->trigger();
            if (way == 2) w->close();
            if (way == 3) QTest::keyClick(focus ? focus : w.get(), Qt::Key_Escape);
            if (way == 4) {
                w->btn_cancel->setFocus(Qt::TabFocusReason);
                QTest::keyClick(w->btn_cancel, Qt::Key_Return);
            }
            EXPECT_FALSE(w->isVisible()) << stop << way;
            EXPECT_FALSE(pick.newrifle_ok) << stop;
            EXPECT_EQ(w->result(), QDialog::Rejected);
            // Compared with a fresh demo rifle: leaving at any step must leave the rifle record
            // exactly as it was built.
            EXPECT_EQ(rifle.scope_height, before.scope_height) << stop;
            EXPECT_EQ(rifle.zero_range, before.zero_range) << stop;
            EXPECT_EQ(rifle.chamber_id, before.chamber_id) << stop;
            EXPECT_FALSE(w->state().chamber_rs_open);
        }
    }
}

// Every step done from the keyboard: Enter in the boxes, the lists by their
// arrow keys, Enter on each focused OK.
TEST_F(NewRifleWindow, TheKeysAloneCompleteTheWindow) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Fails the test at once if a widget cannot take the focus, since every key below goes to the
    // focused widget.
    auto focus_on = [](QWidget* c) {
        c->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c->hasFocus()) << c->objectName().toStdString();
    };
    focus_on(w->txt_scope);
    type_line(w->txt_scope, "1.5");
    focus_on(w->btn_scope_OK);
    QTest::keyClick(w->btn_scope_OK, Qt::Key_Return);
    ASSERT_EQ(w->step(), newr_step::chamber);
    // Down on each focused list picks its first item. The chamber is then locked by the maker list
    // getting the focus, and the first line opens the range step.
    for (QComboBox* list : {w->combo_chamber, w->combo_manu, w->combo_wt}) {
        focus_on(list);
        QTest::keyClick(list, Qt::Key_Down);
    }
    ASSERT_EQ(w->step(), newr_step::range);
    focus_on(w->txt_range);
    type_line(w->txt_range, "200");
    focus_on(w->btn_range_ok);
    QTest::keyClick(w->btn_range_ok, Qt::Key_Return);
    // The range OK itself moves the focus onto OK; nothing in the test puts it there.
    ASSERT_TRUE(w->btn_ok->hasFocus());
    QTest::keyClick(w->btn_ok, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(pick.newrifle_ok);
    EXPECT_EQ(pick.picked_range, 200);
    EXPECT_FLOAT_EQ(pick.picked_scope, 1.5f);
}

// After each step's OK, and after a command that closed the frame holding the
// focus, the focus is on the first entry of the step that opened; after the
// range step's OK on OK. Keys alone, as the window system delivers them.
TEST_F(NewRifleWindow, TheFocusGoesToTheStepThatOpened) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Each key some milliseconds after the one before, as a person types: a
    // key pressed again in the millisecond of its release (Space here, on the
    // chronograph box and then on the range's OK) is a key held down, which
    // presses no button.
    auto key = [](Qt::Key k) {
        // A short pause before each key keeps a second Space from arriving in the same millisecond
        // as the release before it.
        QThread::msleep(2);
        QTest::keyClick(QGuiApplication::focusWindow(), k);
        QCoreApplication::processEvents();
    };
    auto focus = [] { return QApplication::focusWidget(); };
    auto tab_to = [&](QWidget* c) {
        // At most eight Tabs; if the widget is not reached by then, the ASSERT stops the test.
        for (int i = 0; i < 8 && focus() != c; ++i) key(Qt::Key_Tab);
        ASSERT_EQ(focus(), c) << c->objectName().toStdString();
    };
    QCoreApplication::processEvents();
    ASSERT_EQ(focus(), w->txt_scope);
    QTest::keyClicks(focus(), "1.5");
    tab_to(w->btn_scope_OK);
    key(Qt::Key_Space);
    ASSERT_EQ(w->step(), newr_step::chamber);
    EXPECT_EQ(focus(), w->combo_chamber);
    // Typed at once: the first chamber, its makers, the maker's first line.
    key(Qt::Key_Down);
    tab_to(w->combo_manu);
    key(Qt::Key_Down);
    tab_to(w->combo_wt);
    key(Qt::Key_Down);
    ASSERT_EQ(w->step(), newr_step::range);
    // The chronograph box closes the cartridge frame with the focus in it.
    tab_to(w->check_chrono);
    d.expect_msg(chrono_q, 36, "Chrono Data", btn_no);
    key(Qt::Key_Space);
    d.done();
    ASSERT_EQ(w->step(), newr_step::cartridge_locked);
    // Closing the cartridge frame, which held the focus, moves the focus to the first entry of the
    // range step.
    EXPECT_EQ(focus(), w->txt_range);
    tab_to(w->btn_range_ok);
    key(Qt::Key_Space);
    ASSERT_EQ(w->step(), newr_step::ready);
    EXPECT_EQ(focus(), w->btn_ok);
}

// A minimize and restore leaves the focus and the choices: the next Down
// chooses the next cartridge, and the maker stays.
TEST_F(NewRifleWindow, AMinimizeAndRestoreLeaveTheFocusAndTheChoices) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    to_chamber();
    choose_item(w->combo_chamber, "7mm Remington Magnum");
    w->combo_manu->setFocus(Qt::TabFocusReason);
    choose_item(w->combo_manu, "Winchester");
    w->combo_wt->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Down);
    ASSERT_EQ(w->combo_wt->currentIndex(), 0);
    ASSERT_GE(w->combo_wt->count(), 2);

    minimize_and_restore(w.get());
    EXPECT_EQ(QApplication::focusWidget(), w->combo_wt);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Down);
    EXPECT_EQ(w->combo_manu->currentText(), "Winchester");
    EXPECT_EQ(w->combo_wt->currentIndex(), 1);
}

TEST_F(NewRifleWindow, BarsMoveByKeysAsByTheirArrowsAndF10MarksTheMenuBar) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The height bar is checked while its step is open, and the range bar only after to_range
    // opens its step.
    expect_keys_move_as_arrows(w->scroll_scope, 30);
    to_range();
    expect_keys_move_as_arrows(w->scroll_range, 250);
    w->txt_scope->setFocus();
    expect_key_marks_the_bar(w->menubar, Qt::Key_F10);
}

TEST_F(NewRifleWindow, HasNoMinimizeOrMaximizeButton) {
    w->show();
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    // Declared only as a dialog, with a close button and neither minimize nor maximize.
    EXPECT_TRUE(declared_only_as(w.get(), Qt::Dialog));
}

TEST_F(NewRifleWindow, HelpAskedThroughTheCallback) {
    // Help goes only through the callback from the links; one trigger gives exactly one call.
    w->mnu_help->trigger();
    EXPECT_EQ(helps, 1);
}

TEST_F(NewRifleWindow, ListsThatCannotBeReadShowOneBoxAndStayEmpty) {
    // The table a list is read from is gone from the file when the list is
    // filled: one database box, an empty list, and no further message.
    struct row {
        const char* table;
        std::function<void()> before;  // the steps up to the list's step
        std::function<void()> fill;    // the step that fills it
        // A pointer to a member, so the same combo can be found on the fresh window each row
        // builds.
        QComboBox* frm_newr::*list;
    };
    const row rows[] = {
        {"chamber", [] {}, [this] { to_chamber(); }, &frm_newr::combo_chamber},
        {"cartridge", [this] { to_chamber(); }, [this] { choose_item(w->combo_chamber, "7mm Remington Magnum"); },
         &frm_newr::combo_manu},
        {"cartridge",
         [this] {
             to_chamber();
             choose_item(w->combo_chamber, "7mm Remington Magnum");
             w->combo_manu_got_focus();
         },
         [this] { choose_item(w->combo_manu, "Winchester"); }, &frm_newr::combo_wt},
    };
    for (const row& r : rows) {
        w = std::make_unique<frm_newr>(frm_newr::links{*db, d, pick, active, rifle, [this] { ++helps; }});
        // Read after the new window is built, since the previous window and its lists are
        // destroyed by the assignment.
        QComboBox* list = (*w).*r.list;
        SCOPED_TRACE(list->objectName().toStdString());
        r.before();
        // The table disappears only after the earlier steps have read what they need, so only the
        // step under test fails.
        raw_db(tdb.path()).exec(std::string("ALTER TABLE ") + r.table + " RENAME TO gone");
        d.expect_msg_starting(store_failure_text, 16, "");
        r.fill();
        d.done();
        // Put back before the next row, which reads the same database.
        raw_db(tdb.path()).exec(std::string("ALTER TABLE gone RENAME TO ") + r.table);
        // The list stays empty after the single failure message.
        EXPECT_EQ(list->count(), 0);
    }
}

}  // namespace

// By the keyboard alone: the window opens with the focus in the height box,
// so the height is typed at once, and F10 reaches its menu (Exit leaves).
TEST_F(NewRifleWindow, KeyboardAloneTypesTheHeightAndReachesTheMenu) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QCoreApplication::processEvents();
    // The window opens with the focus already in the height box, so typing needs no click first.
    ASSERT_EQ(QApplication::focusWidget(), w->txt_scope);
    QTest::keyClicks(QApplication::focusWidget(), "2.5");
    EXPECT_EQ(w->txt_scope->text(), "2.5");
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F10);
    // F10 marks the menu bar with Exit as its active entry, and Return then runs it, closing the
    // window without handing anything back.
    EXPECT_EQ(w->menubar->activeAction(), w->mnu_exit);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(pick.newrifle_ok);
}

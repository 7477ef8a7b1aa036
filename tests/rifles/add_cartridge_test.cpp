// The Add Cartridge window and its coefficient calculator.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <cmath>

#include "../menu_mark.h"
#include "../window_manager.h"
#include "common/numtext.h"
#include "../refused_leave.h"
#include "platform/twips.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "rifles/add_cartridge.h"
#include "rifles/store.h"
#include "temp_db.h"
#include "../pasted_texts.h"
#include "../held_key.h"
#include "../window_type.h"

namespace {

// Box title expected on the window's own messages; the calculator's messages expect "Calculate
// BC", and a blank type or bullet expects "Bullet Type".
const QString title = "Add Cartridge";

// ---------------------------------------------------------------------------
// Typed numbers

TEST(AddCartridgeNumbers, WholeNumbersRoundHalvesToEvenAndRefuseWhatIsNoNumber) {
    // One typed text and what text_to_int16 should give; an empty optional means the text is
    // refused.
    struct row {
        const char* text;
        std::optional<std::int16_t> want;
    } rows[] = {
        {"150.5", 150}, {"151.5", 152}, {" 24 ", 24}, {"0", 0},        {"-3", -3},
        {"1e3", 1000},  {"abc", {}},    {"", {}},     {"150abc", {}}, {"32768", {}},
        {"-32768", -32768}, {"inf", {}}, {"nan", {}},
    };
    // Worked cases: "150.5" gives 150 and "151.5" gives 152, so a half goes to the even neighbour.
    // "32768" is one past the int16 maximum and is refused, while "-32768" is the minimum and
    // passes. "1e3" shows exponent notation is read as 1000.
    for (const auto& r : rows) EXPECT_EQ(text_to_int16(r.text), r.want) << r.text;
}

// Leading-dot and blank-padded texts convert; empty or non-numeric text gives an empty optional,
// and so does a value past the float range, which ends near 3.4e38.
TEST(AddCartridgeNumbers, SingleValues) {
    EXPECT_EQ(text_to_single(".343"), 0.343f);
    EXPECT_EQ(text_to_single(" 0.9 "), 0.9f);
    EXPECT_FALSE(text_to_single("x"));
    EXPECT_FALSE(text_to_single(""));
    EXPECT_FALSE(text_to_single("1e39"));  // beyond single precision
}

// ---------------------------------------------------------------------------
// The window

class AddCartridgeWindow : public ::testing::Test {
protected:
    // tdb must stay declared before db: members initialise in declaration order, and db is opened
    // on tdb.path() before SetUp runs.
    temp_db tdb;
    std::unique_ptr<store> db = store::open(tdb.path());
    // The state the window reads and writes; the tests inspect it directly, and it outlives the
    // window unless reopen() replaces it.
    addcart_state st;
    air_comp air;
    scripted_dialogs d;
    // Counts calls of the help callback handed to each window in open().
    int help_calls = 0;
    // The window under test; reset() destroys it, and open() replaces it while st is kept.
    std::unique_ptr<add_cartridge> w;

    void SetUp() override { open(); }
    // Hides the window before the fixture's members are destroyed, then ends the dialog script
    // with the same done() the tests call after each expected box.
    void TearDown() override {
        if (w) w->hide();
        d.done();
    }

    // Builds the window over st, the database, the air compensation and either the given dialogs
    // or the scripted d, then waits until it is active. An ASSERT here ends only this helper, not
    // the calling test.
    void open(dialogs* boxes = nullptr) {
        w = std::make_unique<add_cartridge>(add_cartridge::links{st, *db, air, boxes ? *boxes : d},
                                            [this] { ++help_calls; });
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    // A window opened afresh over a fresh state.
    void reopen() {
        // The old window goes first, then the state is defaulted, so the new window starts at the
        // chamber step with no values kept.
        w.reset();
        st = addcart_state{};
        open();
    }

    // Finds children by object name; findChild returns null for an unknown name, and the tests
    // dereference the result at once.
    QLineEdit* text(int n) const { return w->findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n)); }
    QLabel* label(int n) const { return w->findChild<QLabel*>(QStringLiteral("Label%1").arg(n)); }
    QComboBox* combo(int n) const { return w->findChild<QComboBox*>(QStringLiteral("Combo%1").arg(n)); }
    QPushButton* button(const char* name) const { return w->findChild<QPushButton*>(name); }
    QGroupBox* frame(const char* name) const { return w->findChild<QGroupBox*>(name); }

    // Chambers are found by their item data, the chamb_ID. setCurrentIndex does not emit
    // activated, so the signal is emitted by hand to run the window's handling of a user's pick.
    void pick_chamber(int chamb_ID) {
        QComboBox* c = combo(1);
        const int i = c->findData(chamb_ID);
        ASSERT_GE(i, 0);
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // Makers are found by their shown text, e.g. "Hornady"; a name not listed fails the assertion.
    void pick_maker(const QString& maker) {
        QComboBox* c = combo(2);
        const int i = c->findText(maker);
        ASSERT_GE(i, 0);
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // The typed-name path: the edit text is set and Return is pressed in the combo box, unlike a
    // pick from the list.
    void type_maker(const QString& maker) {
        combo(2)->setEditText(maker);
        QTest::keyClick(combo(2), Qt::Key_Return);
    }
    // Types into a box and presses Enter there.
    void enter(int n, const QString& t) {
        text(n)->setText(t);
        QTest::keyClick(text(n), Qt::Key_Return);
    }

    // Chamber 49 and Hornady by default, which leaves the focus in the weight box.
    void to_weight(int chamber = 49, const QString& maker = "Hornady") {
        pick_chamber(chamber);
        pick_maker(maker);
    }
    // Walks weight, type and bullet style with accepted values, leaving the focus in the muzzle
    // velocity box.
    void to_velocity(const QString& weight = "150", const QString& type = "Handload",
                     const QString& bullet = "Spitzer") {
        to_weight();
        enter(1, weight);
        enter(2, type);
        enter(3, bullet);
    }
    // With the default 3110 f/s accepted, the focus lands in the coefficient box.
    void to_bc(const QString& mv = "3110") {
        to_velocity();
        enter(4, mv);
    }
};

// A minimize and restore leaves the focus and the caret where the user left
// them; F10 marks the menu bar's first item.
TEST_F(AddCartridgeWindow, AMinimizeAndRestoreLeaveTheFocusAndF10MarksTheMenuBar) {
    to_velocity();
    QLineEdit* mv = text(4);
    mv->setFocus(Qt::TabFocusReason);
    // "31" now and "10" after the restore must make "3110": had the restore selected the text,
    // "10" would have replaced it.
    QTest::keyClicks(mv, "31");
    minimize_and_restore(w.get());
    EXPECT_EQ(QApplication::focusWidget(), mv);
    EXPECT_FALSE(mv->hasSelectedText());
    QTest::keyClicks(QApplication::focusWidget(), "10");
    EXPECT_EQ(mv->text(), "3110");
    // After F10 marks the bar, the focus must still be in the velocity box.
    expect_key_marks_the_bar(w->findChild<QMenuBar*>("add_cartridge_menu"), Qt::Key_F10);
    EXPECT_EQ(QApplication::focusWidget(), mv);
}

TEST_F(AddCartridgeWindow, LoadsTheChambersAndOpensOnlyTheChamberStep) {
    EXPECT_EQ(w->windowTitle(), "Add Cartridge");
    // One list item per chamber row in the database, and no item chosen at the start.
    EXPECT_EQ(combo(1)->count(), static_cast<int>(db->chambers().size()));
    EXPECT_EQ(combo(1)->currentIndex(), -1);
    EXPECT_TRUE(combo(1)->isEnabled());
    EXPECT_FALSE(combo(2)->isEnabled());
    EXPECT_FALSE(label(2)->isEnabled());
    // All five text boxes start disabled and empty.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(text(i)->isEnabled()) << i;
        EXPECT_TRUE(text(i)->text().isEmpty()) << i;
    }
    EXPECT_FALSE(button("btn_save")->isEnabled());
    EXPECT_FALSE(button("btn_another")->isEnabled());
    EXPECT_TRUE(button("btn_exit")->isEnabled());
    EXPECT_FALSE(frame("frm_bc")->isEnabled());
    EXPECT_TRUE(frame("frm_calc_bc")->isHidden());
    // Captions are compared exactly, leading blanks included.
    EXPECT_EQ(button("btn_save")->text(), "     SAVE CARTRIDGE");
    EXPECT_EQ(button("btn_another")->text(), "    ADD ANOTHER");
}

TEST_F(AddCartridgeWindow, EachLabelShowsItsWholeCaptionClearOfItsBox) {
    // Right-aligned before its box, with at least the design's room between
    // them (90 twips), and its whole caption inside the window.
    const twips_scale ts = twips_scale::screen();
    struct pair {
        QLabel* label;
        QWidget* box;
    };
    const pair pairs[] = {{label(1), combo(1)}, {label(2), combo(2)}, {label(3), text(1)},
                          {label(4), text(2)},  {label(5), text(3)},  {label(6), text(4)}};
    for (const pair& p : pairs) {
        SCOPED_TRACE(p.label->text().toStdString());
        EXPECT_TRUE(p.label->alignment() & Qt::AlignRight);
        // right() is the label's last pixel column, so this needs at least the gap in free
        // columns: with right() at 99 and a 6-pixel gap, the box must start at column 106 or
        // later, leaving 100 to 105 free.
        EXPECT_LE(p.label->geometry().right() + ts.x_px(90), p.box->x() - 1);
        // A label narrower than its size hint would clip its caption.
        EXPECT_GE(p.label->width(), p.label->sizeHint().width());
        EXPECT_GE(p.label->x(), 0);
    }
}

TEST_F(AddCartridgeWindow, ChamberListsItsMakersSortedAndMakerStepOpensTheWeight) {
    // The chamber id is stored as soon as it is picked, and the maker list is filled for it,
    // sorted, with nothing chosen.
    pick_chamber(49);
    QStringList makers;
    for (int i = 0; i < combo(2)->count(); ++i) makers << combo(2)->itemText(i);
    EXPECT_EQ(makers, QStringList({"Federal", "Hornady", "Nosler", "Remington", "Winchester"}));
    EXPECT_TRUE(combo(2)->isEnabled());
    EXPECT_TRUE(combo(2)->currentText().isEmpty());
    EXPECT_EQ(st.new_chamber_id, 49);
    pick_maker("Nosler");
    EXPECT_EQ(st.new_maker, "Nosler");
    EXPECT_TRUE(text(1)->hasFocus());
    EXPECT_TRUE(text(2)->isEnabled());
    // Another chamber lists its own makers; the maker taken stays, shown in
    // the box, and so do the later steps.
    pick_chamber(52);
    EXPECT_EQ(st.new_chamber_id, 52);
    EXPECT_EQ(st.new_maker, "Nosler");
    EXPECT_EQ(combo(2)->currentText(), "Nosler");
    EXPECT_TRUE(text(1)->isEnabled());
}

TEST_F(AddCartridgeWindow, ChamberWithoutCartridgesOffersNoneInFile) {
    {
        // The braces close raw_db before the window is rebuilt, so chamber 900 is written, with no
        // cartridges, before the chamber list is loaded.
        raw_db raw(tdb.path());
        raw.exec("INSERT INTO chamber (chamb_ID, chamber, caliber) VALUES (900, 'Aaa Wildcat', 0.25)");
    }
    // Only a new window reloads the chamber list and so sees chamber 900.
    w.reset();
    open();
    pick_chamber(900);
    ASSERT_EQ(combo(2)->count(), 1);
    EXPECT_EQ(combo(2)->itemText(0), "None in file");
    // A marker value: neither picking nor typing "None in file" may overwrite the maker.
    st.new_maker = "kept";
    pick_maker("None in file");
    type_maker("None in file");
    EXPECT_EQ(st.new_maker, "kept");
    EXPECT_FALSE(text(1)->isEnabled());
}

TEST_F(AddCartridgeWindow, TypedMakers) {
    pick_chamber(49);
    // A listed maker in other letter case.
    d.expect_msg("This manufacturer exists.\rSelect it versus Enter to use it.", 0, "");
    type_maker("hornady");
    EXPECT_TRUE(combo(2)->currentText().isEmpty());
    EXPECT_FALSE(text(1)->isEnabled());
    // A name that begins with a blank does nothing.
    type_maker(" Acme");
    EXPECT_FALSE(text(1)->isEnabled());
    // A new name of 30 characters is taken as its first 25.
    type_maker("Abcdefghijklmnopqrstuvwxyz1234");
    EXPECT_EQ(st.new_maker, "Abcdefghijklmnopqrstuvwxy");
    EXPECT_TRUE(text(1)->hasFocus());
}

TEST_F(AddCartridgeWindow, WeightBox) {
    struct row {
        const char* typed;
        const char* message;  // nullptr: none
        // The "0" row also expects 0 here, so it takes the refused branch even though it has no
        // message.
        std::int16_t accepted; // 0: refused
    } rows[] = {
        {"150.5", nullptr, 150},
        {"151.5", nullptr, 152},
        {"25", nullptr, 25},
        {"550", nullptr, 550},
        {"24", "Weight must be between 25-550 grains.", 0},
        {"551", "Weight must be between 25-550 grains.", 0},
        {"abc", "Must be an integer", 0},
        {"0", nullptr, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        // Each row starts from a fresh window and state, so one row's accepted weight cannot leak
        // into the next.
        reopen();
        to_weight();
        // The integer message is scripted without a button, the range message with Retry.
        if (r.message == QString("Must be an integer"))
            d.expect_msg(r.message, 32, title);
        else if (r.message)
            d.expect_msg(r.message, 53, title, btn_retry);
        enter(1, r.typed);
        d.done();
        // An accepted weight moves the focus to the type box and opens the bullet style box.
        if (r.accepted) {
            EXPECT_EQ(st.new_weight, r.accepted);
            EXPECT_TRUE(st.weight_ok);
            EXPECT_TRUE(text(2)->hasFocus());
            EXPECT_TRUE(text(3)->isEnabled());
        } else {
            // A refused weight, "0" included, empties the box and keeps the focus there.
            EXPECT_FALSE(st.weight_ok);
            EXPECT_TRUE(text(1)->text().isEmpty());
            EXPECT_TRUE(text(1)->hasFocus());
        }
    }
}

TEST_F(AddCartridgeWindow, WeightRangeCancelClosesTheNextStep) {
    to_weight();
    // Cancel instead of Retry: the box is emptied, the type step closes and the focus goes to the
    // exit button.
    d.expect_msg("Weight must be between 25-550 grains.", 53, title, btn_cancel);
    enter(1, "551");
    EXPECT_FALSE(text(2)->isEnabled());
    EXPECT_FALSE(label(4)->isEnabled());
    EXPECT_TRUE(button("btn_exit")->hasFocus());
    EXPECT_TRUE(text(1)->text().isEmpty());
}

TEST_F(AddCartridgeWindow, TabbingOnRunsTheCheckOnceWithoutMovingTheFocusAgain) {
    to_weight();
    // Tab instead of Enter: the check runs on leaving, the focus stops in the type box, and
    // weight_left is cleared again.
    text(1)->setText("180");
    QTest::keyClick(text(1), Qt::Key_Tab);
    EXPECT_TRUE(text(2)->hasFocus());
    EXPECT_EQ(st.new_weight, 180);
    EXPECT_FALSE(st.weight_left);
    EXPECT_TRUE(text(3)->isEnabled());
    // From an invalid weight the tab gives the weight message.
    text(1)->setFocus(Qt::MouseFocusReason);
    text(1)->setText("9");
    d.expect_msg("Weight must be between 25-550 grains.", 53, title, btn_retry);
    QTest::keyClick(text(1), Qt::Key_Tab);
    EXPECT_TRUE(text(1)->hasFocus());
    EXPECT_EQ(st.new_weight, 180);
}

TEST_F(AddCartridgeWindow, TypeAndBulletBoxes) {
    to_weight();
    enter(1, "150");
    const QString t26(26, QChar('x'));
    d.expect_msg("Limited to 25 characters", 32, title);
    // A 26-character type is refused but left in the box, and the state stays empty.
    enter(2, t26);
    EXPECT_EQ(text(2)->text(), t26);
    EXPECT_TRUE(st.new_type.empty());
    d.expect_msg("Field can not be blank.", 53, "Bullet Type", btn_retry);
    enter(2, "");
    EXPECT_TRUE(text(2)->hasFocus());
    // Exactly 25 characters pass and the focus moves on to the bullet style box.
    enter(2, QString(25, QChar('y')));
    EXPECT_EQ(st.new_type, std::string(25, 'y'));
    EXPECT_TRUE(text(3)->hasFocus());

    d.expect_msg("Limited to 25 characters", 32, title);
    enter(3, t26);
    // Cancel on a blank bullet style keeps the velocity box closed and sends the focus to the exit
    // button.
    d.expect_msg("Field can not be blank.", 53, "Bullet Type", btn_cancel);
    enter(3, "");
    EXPECT_FALSE(text(4)->isEnabled());
    EXPECT_TRUE(button("btn_exit")->hasFocus());
}

TEST_F(AddCartridgeWindow, VelocityBox) {
    struct row {
        const char* typed;
        bool accepted;
    } rows[] = {{"1000", true}, {"4200", true}, {"999", false}, {"4201", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        reopen();
        to_velocity();
        ASSERT_TRUE(text(4)->hasFocus());
        if (!r.accepted) d.expect_msg("Muzzle velocity must be 1000- 4200 f/s.", 53, title, btn_retry);
        enter(4, r.typed);
        d.done();
        if (r.accepted) {
            EXPECT_EQ(st.new_mv, text_to_int16(r.typed));
            EXPECT_TRUE(text(5)->hasFocus());
            EXPECT_TRUE(button("btn_bc")->isEnabled());
        } else {
            EXPECT_TRUE(text(4)->hasFocus());
            // The refused text stays selected, so the next typing replaces it.
            EXPECT_EQ(text(4)->selectedText(), r.typed);
            // The calculator button opens only after an accepted muzzle velocity.
            EXPECT_FALSE(button("btn_bc")->isEnabled());
        }
    }
}

TEST_F(AddCartridgeWindow, CoefficientBox) {
    struct row {
        const char* typed;
        const char* message;
        int style;
        float accepted;
    } rows[] = {
        {"0.9", nullptr, 0, 0.9f},
        {".343", nullptr, 0, 0.343f},
        {"0.1", nullptr, 0, 0.1f},
        {"0.901", "The Ballistic Coefficient of .901 is too high for the muzzle velocity entered.", 53, 0},
        {".95", "The Ballistic Coefficient of .95 is too high for the muzzle velocity entered.", 53, 0},
        {"0.05", "Ballistic Coefficient must be 0.1-1.4,", 0, 0},
        {"fast", "Must be fractional number", 32, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        reopen();
        to_bc();
        ASSERT_TRUE(text(5)->hasFocus());
        // Messages with the Retry style are answered with Retry, the others with OK.
        if (r.message) d.expect_msg(r.message, r.style, title, r.style == 53 ? btn_retry : btn_ok);
        enter(5, r.typed);
        d.done();
        if (r.accepted) {
            EXPECT_EQ(st.new_bc, r.accepted);
            EXPECT_TRUE(button("btn_save")->isEnabled());
            EXPECT_TRUE(button("btn_save")->hasFocus());
        } else {
            // A refused value leaves the coefficient at zero and SAVE disabled.
            EXPECT_EQ(st.new_bc, 0.0f);
            EXPECT_FALSE(button("btn_save")->isEnabled());
            EXPECT_TRUE(text(5)->hasFocus());
        }
    }
}

TEST_F(AddCartridgeWindow, TwoSavesGiveConsecutiveKeysOfAddedRows) {
    // Read before the first save: the two saves must take this key and the next one.
    const std::int32_t first_key = db->next_cart_id();
    to_bc("2950");
    enter(5, ".512");
    // Enter held on SAVE: it saves once, and its repeats do not press ADD
    // ANOTHER, which takes the focus.
    hold_key(button("btn_save"), Qt::Key_Return, nullptr, button("btn_another"));
    EXPECT_EQ(st.new_cart_id, first_key);
    // Back at the weight step with chamber and maker locked.
    EXPECT_FALSE(button("btn_save")->isEnabled());
    EXPECT_TRUE(button("btn_another")->isEnabled());
    EXPECT_TRUE(button("btn_another")->hasFocus());
    EXPECT_FALSE(combo(1)->isEnabled());
    EXPECT_FALSE(combo(2)->isEnabled());
    EXPECT_EQ(combo(2)->currentText(), "Hornady");
    EXPECT_FALSE(text(1)->isEnabled());
    EXPECT_TRUE(text(3)->text().isEmpty());

    // ADD ANOTHER reopens the weight step with the focus there and unlocks the chamber list.
    QTest::mouseClick(button("btn_another"), Qt::LeftButton);
    EXPECT_TRUE(text(1)->hasFocus());
    EXPECT_FALSE(button("btn_another")->isEnabled());
    EXPECT_TRUE(combo(1)->isEnabled());
    // A listed maker typed is refused: the cartridge keeps its maker, and
    // the box shows it, the one SAVE writes.
    for (const char* typed : {"HORNADY", "federal"}) {
        SCOPED_TRACE(typed);
        d.expect_msg("This manufacturer exists.\rSelect it versus Enter to use it.", 0, "");
        type_maker(typed);
        EXPECT_TRUE(d.done());
        EXPECT_EQ(st.new_maker, "Hornady");
        EXPECT_EQ(combo(2)->currentText(), "Hornady");
        EXPECT_TRUE(text(1)->isEnabled());
    }
    enter(1, "165");
    enter(2, "Handload");
    enter(3, "Spitzer");
    enter(4, "2900");
    enter(5, "0.55");
    // Enter on the focused SAVE saves the second cartridge under the next key.
    QTest::keyClick(button("btn_save"), Qt::Key_Return);
    EXPECT_EQ(st.new_cart_id, first_key + 1);

    // Both rows are read back and carry each field as it was accepted, e.g. weight 150, mv 2950
    // and bc 0.512 for the first.
    const auto a = db->load_cartridge(first_key);
    const auto b = db->load_cartridge(first_key + 1);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->added);
    EXPECT_TRUE(b->added);
    EXPECT_EQ(a->chamb_ID, 49);
    EXPECT_EQ(a->manufacturer, "Hornady");
    EXPECT_EQ(a->Type, "Handload");
    EXPECT_EQ(a->bullet, "Spitzer");
    EXPECT_EQ(a->Weight, 150);
    EXPECT_EQ(a->mv, 2950);
    EXPECT_EQ(a->bc, 0.512f);
    EXPECT_EQ(b->manufacturer, "Hornady");
    EXPECT_EQ(b->Weight, 165);
    EXPECT_EQ(b->bc, 0.55f);
}

TEST_F(AddCartridgeWindow, SaveTakesTheAcceptedValuesAndRefusesBlankNames) {
    to_bc();
    enter(5, ".4");
    // The boxes are emptied after their values were accepted; SAVE checks the boxes again and
    // refuses.
    text(2)->clear();
    text(3)->clear();
    d.expect_msg("Bullet Type and Style can not be blank.", 48, title);
    QTest::mouseClick(button("btn_save"), Qt::LeftButton);
    EXPECT_TRUE(text(2)->hasFocus());
    // A new_cart_id of 0 means nothing was saved.
    EXPECT_EQ(st.new_cart_id, 0);
}

TEST_F(AddCartridgeWindow, DuplicateCartridgeKeepsTheVelocityBoxShutAndIsNeverSaved) {
    pick_chamber(49);
    pick_maker("Winchester");
    enter(1, "150");
    // Winchester, 150 grains, Super-X and Power-Point form a row that already exists; the check
    // runs when the bullet style is entered.
    enter(2, "Super-X");
    d.expect_msg("This cartridge already exists", 48, title);
    enter(3, "Power-Point");
    d.done();
    EXPECT_FALSE(text(4)->isEnabled());
    EXPECT_FALSE(label(6)->isEnabled());
    EXPECT_TRUE(text(3)->hasFocus());
    // Tabbing on gets no further.
    QTest::keyClick(text(3), Qt::Key_Tab);
    EXPECT_FALSE(text(5)->isEnabled());

    // Another weight passes.
    text(1)->setFocus(Qt::MouseFocusReason);
    // Weight 140 makes a new combination, and re-entering the bullet style opens the velocity box.
    enter(1, "140");
    text(3)->setFocus(Qt::MouseFocusReason);
    enter(3, "Power-Point");
    EXPECT_TRUE(text(4)->isEnabled());
    EXPECT_TRUE(text(4)->hasFocus());
    enter(4, "3150");
    enter(5, ".320");
    ASSERT_TRUE(button("btn_save")->isEnabled());

    // The weight is changed back after everything was accepted: SAVE
    // refuses the row that exists.
    const std::int32_t next = db->next_cart_id();
    text(1)->setFocus(Qt::MouseFocusReason);
    enter(1, "150");
    d.expect_msg("This cartridge already exists", 48, title);
    QTest::mouseClick(button("btn_save"), Qt::LeftButton);
    d.done();
    EXPECT_EQ(db->next_cart_id(), next);
    EXPECT_FALSE(db->load_cartridge(next));
    EXPECT_FALSE(text(4)->isEnabled());
    EXPECT_FALSE(button("btn_save")->isEnabled());
}

TEST_F(AddCartridgeWindow, PastedTextsAreSavedOnOneLineAndCutOnAWholeCharacter) {
    // A maker pasted after a line break begins with a blank: Enter does nothing.
    pick_chamber(49);
    // The pasted line break shows as a leading blank, " Acme", and a name that begins with a blank
    // is ignored.
    type_maker("\r\nAcme");
    EXPECT_EQ(combo(2)->currentText(), " Acme");
    EXPECT_FALSE(text(1)->isEnabled());

    for (const pasted_text& c : pasted_texts()) {
        SCOPED_TRACE(c.what);
        // A fresh window each case; st is kept and the maker is typed anew.
        open();
        pick_chamber(49);
        type_maker(c.typed);
        // The maker is stored in the case's kept form, not as typed.
        EXPECT_EQ(QString::fromStdString(st.new_maker), c.kept);
        enter(1, "150");
        // The type and bullet style boxes refuse a text that is too long.
        QString type = c.kept, bullet = c.kept;
        // A text too long for the type box is refused there with a message; plain names are used
        // for type and bullet style instead.
        if (c.too_long()) {
            d.expect_msg("Limited to 25 characters", 32, title);
            enter(2, c.typed);
            EXPECT_TRUE(d.done());
            type = "Handload";
            bullet = "Spitzer";
        }
        // Otherwise the typed text is entered and the box must show its kept form.
        enter(2, c.too_long() ? type : c.typed);
        EXPECT_EQ(text(2)->text(), type);
        enter(3, c.too_long() ? bullet : c.typed);
        EXPECT_EQ(text(3)->text(), bullet);
        enter(4, "3000");
        enter(5, ".4");
        // Read before the click so the saved row can be loaded by its key.
        const std::int32_t key = db->next_cart_id();
        QTest::mouseClick(button("btn_save"), Qt::LeftButton);
        const std::optional<cartridge_row> row = db->load_cartridge(key);
        ASSERT_TRUE(row);
        EXPECT_EQ(QString::fromStdString(row->manufacturer), c.kept);
        EXPECT_EQ(QString::fromStdString(row->Type), type);
        EXPECT_EQ(QString::fromStdString(row->bullet), bullet);
    }
}

TEST_F(AddCartridgeWindow, ExitHelpAndStateKeptForTheNextOpening) {
    to_bc("2800");
    // The help item calls the callback given in open() once.
    w->findChild<QAction*>("mnu_help")->trigger();
    EXPECT_EQ(help_calls, 1);
    w->findChild<QAction*>("mnu_exit")->trigger();
    EXPECT_FALSE(w->isVisible());
    // Exit hides the window and keeps the state; a new window over it still shows the mv, yet
    // weight_ok is false and the weight box is shut.
    EXPECT_EQ(st.new_mv, 2800);
    open();
    EXPECT_EQ(st.new_mv, 2800);
    EXPECT_FALSE(st.weight_ok);
    EXPECT_FALSE(text(1)->isEnabled());
    QTest::mouseClick(button("btn_exit"), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

// Escape is CANCEL, and so is Enter on the focused CANCEL, at any step.
TEST_F(AddCartridgeWindow, EscapeOrEnterOnCancelClosesTheWindowAsCancelDoes) {
    // Neither minimise nor maximise button, but a close button.
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(declared_only_as(w.get(), Qt::Dialog));
    // Six runs: Escape or Enter on the focused CANCEL, each at the chamber, weight and coefficient
    // steps.
    for (const bool enter_on_cancel : {false, true}) {
        for (int stop = 0; stop < 3; ++stop) {
            SCOPED_TRACE(testing::Message() << "enter " << enter_on_cancel << " stop " << stop);
            reopen();
            if (stop == 1) to_weight();
            if (stop == 2) to_bc("2800");
            if (enter_on_cancel) {
                button("btn_exit")->setFocus(Qt::TabFocusReason);
                QTest::keyClick(button("btn_exit"), Qt::Key_Return);
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
            EXPECT_FALSE(w->isVisible());
            // Closing at any step gives Rejected and saves nothing.
            EXPECT_EQ(w->result(), QDialog::Rejected);
            EXPECT_EQ(st.new_cart_id, 0);
        }
    }
}

// ---- the calculator in the window ----

// Message boxes that take the activation as the real ones do: while a box is
// up another window is active, so the focus the window gives after the answer
// is only noted, and Qt reports what has the focus once the window is active
// again, with the activation as its reason.
class activating_boxes : public dialogs {
public:
    explicit activating_boxes(scripted_dialogs& s) : script_(s) {
        box_.setWindowModality(Qt::ApplicationModal);
        box_.resize(120, 60);
    }
    // Showing and activating box_ takes the activation from the add window, as a real box does;
    // after hide() the window stays inactive until activated again.
    int msgbox(const QString& text, int style, const QString& box_title) override {
        box_.show();
        box_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box_));
        const int answer = script_.msgbox(text, style, box_title);
        box_.hide();
        return answer;
    }

protected:
    // Input boxes go straight to the script, without taking the activation.
    QString ask(const QString& prompt, const QString& box_title, const QString& def, std::optional<QPoint> pos_twips,
                bool masked) override {
        return script_.inputbox(prompt, box_title, def, pos_twips, masked);
    }

private:
    scripted_dialogs& script_;
    QWidget box_;
};

class BcCalculatorWindow : public AddCartridgeWindow {
protected:
    void open_calc(const QString& mv = "3110") {
        to_bc(mv);
        // The calculator frame opens only from the coefficient step, so to_bc comes first.
        QTest::mouseClick(button("btn_bc"), Qt::LeftButton);
    }
    // A window opened afresh and worked down to box n (weight, muzzle
    // velocity, Range 1 or Vel. 1), which has the focus.
    void reopen_at(int n) {
        reopen();
        if (n == 1) to_weight();
        if (n == 4) to_velocity();
        if (n >= 6) open_calc();
        if (n == 8) enter(6, "200");
        ASSERT_TRUE(text(n)->hasFocus());
    }
};

TEST_F(BcCalculatorWindow, CalculateOpensTheFrameWith200Yards) {
    open_calc();
    EXPECT_TRUE(frame("frm_calc_bc")->isVisible());
    // The calculator opens with 200 yards, selected, in Range 1; OK is disabled and Vel. 1
    // enabled.
    EXPECT_EQ(text(6)->text(), "200");
    EXPECT_EQ(text(6)->selectedText(), "200");
    EXPECT_TRUE(text(6)->hasFocus());
    EXPECT_FALSE(button("btn_calc_ok")->isEnabled());
    EXPECT_TRUE(text(8)->isEnabled());
}

TEST_F(BcCalculatorWindow, RangeAndVelocityChecks) {
    open_calc();
    struct row {
        const char* r1;
        bool ok;
    } ranges[] = {{"49", false}, {"401", false}, {"50", true}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.r1);
        if (!r.ok) d.expect_msg("Range must be 50-400 yards.", 53, "Calculate BC", btn_retry);
        enter(6, r.r1);
        d.done();
        if (r.ok) {
            EXPECT_TRUE(text(8)->hasFocus());
            EXPECT_TRUE(button("btn_calc_ok")->isEnabled());
        } else {
            // A refused range puts back "200", selected, not the refused text.
            EXPECT_EQ(text(6)->text(), "200");
            EXPECT_EQ(text(6)->selectedText(), "200");
            EXPECT_TRUE(text(6)->hasFocus());
        }
    }
    enter(6, "400");
    EXPECT_EQ(st.range1, 400);
    EXPECT_TRUE(st.range1_ok);

    text(6)->setFocus(Qt::MouseFocusReason);
    // A non-number gets the integer message, and OK stays disabled.
    d.expect_msg("Value must be an integer.", 32, "Calculate BC");
    enter(6, "far");
    EXPECT_TRUE(text(6)->hasFocus());
    EXPECT_FALSE(button("btn_calc_ok")->isEnabled());
    // Back into the velocity box: the range is checked on the way.
    text(6)->setText("300");
    QTest::keyClick(text(6), Qt::Key_Tab);
    EXPECT_TRUE(text(8)->hasFocus());
    EXPECT_EQ(st.range1, 300);
    EXPECT_TRUE(button("btn_calc_ok")->isEnabled());

    struct vrow {
        const char* v1;
        bool ok;
    } vels[] = {{"1000", false}, {"3110", false}, {"1001", true}, {"3109", true}};
    for (const auto& v : vels) {
        SCOPED_TRACE(v.v1);
        if (!v.ok)
            d.expect_msg("Velocity must be above 1000 f/s, and less than mv.", 53, "Calculate BC", btn_retry);
        // Cleared before each row so vel1_ok shows that row's result only.
        st.vel1_ok = false;
        enter(8, v.v1);
        d.done();
        // The converted number is stored even when refused.
        EXPECT_EQ(st.vel1, text_to_int16(v.v1));
        EXPECT_EQ(st.vel1_ok, v.ok);
        if (!v.ok) {
            EXPECT_EQ(text(8)->selectedText(), v.v1);
        }
    }
    // The focus had left the velocity box once: the first accepted Enter
    // (1001) only cleared that mark, the next one moved on to OK.
    EXPECT_TRUE(button("btn_calc_ok")->hasFocus());
    EXPECT_FALSE(st.vel1_left);
}

TEST_F(BcCalculatorWindow, OkSearchesAndFillsTheCoefficientBox) {
    open_calc();
    enter(6, "200");
    enter(8, "2750");
    ASSERT_TRUE(button("btn_calc_ok")->hasFocus());
    QTest::keyClick(button("btn_calc_ok"), Qt::Key_Return);

    flight_state fs;
    // The expected coefficient is computed the same way as the window: the first estimate seeds
    // solve_bc, and the result is cut to three decimals.
    const auto want = bc_calc::solve_bc(3110, 2750, 200, static_cast<float>(bc_calc::first_estimate(3110, 2750, 200)),
                                        1, 1, fs, quiet_hooks());
    EXPECT_EQ(st.new_bc, cut_decimal_single(want.bc, 3));
    EXPECT_EQ(text(5)->text(), QString::fromStdString(str_single(st.new_bc)));
    // The coefficient box shows the value with a leading blank and no leading zero.
    EXPECT_EQ(text(5)->text(), " .528");
    EXPECT_TRUE(text(5)->text().startsWith(" ."));
    EXPECT_FALSE(frame("frm_calc_bc")->isVisible());
    EXPECT_TRUE(button("btn_bc")->isEnabled());
    EXPECT_TRUE(button("btn_save")->isEnabled());
    EXPECT_TRUE(button("btn_save")->hasFocus());
    // Once the search ends the busy pointer is gone and search_running() is false.
    EXPECT_FALSE(pointer::is_busy());
    EXPECT_FALSE(w->search_running());
}

TEST_F(BcCalculatorWindow, CompensationIsTakenOutOfTheResult) {
    // A temperature factor of 1.1 must be taken out of the searched result.
    air.temp_factor = 1.1;
    open_calc();
    enter(6, "200");
    enter(8, "2750");
    QTest::keyClick(button("btn_calc_ok"), Qt::Key_Return);
    flight_state fs;
    const auto plain = bc_calc::solve_bc(3110, 2750, 200, static_cast<float>(bc_calc::first_estimate(3110, 2750, 200)),
                                         1, 1, fs, quiet_hooks());
    // The 0.0011 tolerance covers the cut to three decimals plus float rounding; a plain 0.528,
    // for example, gives about 0.480.
    EXPECT_NEAR(st.new_bc, plain.bc / 1.1, 0.0011);
}

TEST_F(BcCalculatorWindow, EstimateOutOfLimitsIsNotSearched) {
    open_calc();
    // 3110 -> 3000 ft/s over 170 yards: a first estimate above 1.4.
    const double guess = bc_calc::first_estimate(3110, 3000, 170);
    ASSERT_GT(guess, 1.4);
    enter(6, "170");
    enter(8, "3000");
    // The message carries the estimate cut to three decimals and written by str_double.
    d.expect_msg("The Ballistic Coefficient of" + QString::fromStdString(str_double(cut_decimal(guess, 3))) +
                     " is out of limit for the muzzle velocity entered.",
                 53, title, btn_cancel);
    // Cancel on that message: no search, an empty coefficient, both calculator checks cleared, and
    // the focus on the exit button.
    QTest::keyClick(button("btn_calc_ok"), Qt::Key_Return);
    d.done();
    EXPECT_TRUE(text(5)->text().isEmpty());
    EXPECT_TRUE(button("btn_exit")->hasFocus());
    EXPECT_FALSE(st.range1_ok);
    EXPECT_FALSE(st.vel1_ok);
    EXPECT_FALSE(button("btn_save")->isEnabled());
}

TEST_F(BcCalculatorWindow, OkChecksRangeAndVelocityAgainBeforeItComputes) {
    open_calc();
    enter(6, "200");
    enter(8, "2750");
    ASSERT_TRUE(button("btn_calc_ok")->isEnabled());
    // V1 changed to the muzzle velocity after it was accepted: no estimate
    // divides by mv - V1.
    text(8)->setText("3110");
    d.expect_msg("Velocity must be above 1000 f/s, and less than mv.", 53, "Calculate BC", btn_retry);
    QTest::keyClick(button("btn_calc_ok"), Qt::Key_Return);
    d.done();
    EXPECT_TRUE(frame("frm_calc_bc")->isVisible());
    EXPECT_TRUE(text(5)->text().isEmpty());
    EXPECT_EQ(st.new_bc, 0.0f);

    // A range out of its limits.
    text(8)->setText("2750");
    // A range of 20 is refused at OK and Range 1 goes back to "200".
    text(6)->setText("20");
    d.expect_msg("Range must be 50-400 yards.", 53, "Calculate BC", btn_retry);
    QTest::mouseClick(button("btn_calc_ok"), Qt::LeftButton);
    d.done();
    EXPECT_EQ(text(6)->text(), "200");
    EXPECT_TRUE(text(5)->text().isEmpty());

    // A range that does not convert, after a click into the velocity box
    // enabled OK again.
    text(8)->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(button("btn_calc_ok")->isEnabled());
    // 99999 is past the int16 maximum of 32767, so it fails to convert and gets the integer
    // message.
    text(6)->setText("99999");
    d.expect_msg("Value must be an integer.", 32, "Calculate BC");
    QTest::mouseClick(button("btn_calc_ok"), Qt::LeftButton);
    d.done();
    EXPECT_TRUE(text(5)->text().isEmpty());
    EXPECT_EQ(st.new_bc, 0.0f);
}

// A box left by Tab with a refused value gets the focus back with its text
// selected, as after Enter: what is typed next replaces it.
TEST_F(BcCalculatorWindow, RefusedBoxLeftByTabIsSelectedForRetyping) {
    struct row {
        int box;
        const char* typed;
        const char* message;
        const char* box_title;
        const char* selected;
    } rows[] = {
        {4, "500", "Muzzle velocity must be 1000- 4200 f/s.", "Add Cartridge", "500"},
        {6, "500", "Range must be 50-400 yards.", "Calculate BC", "200"},
        {8, "999", "Velocity must be above 1000 f/s, and less than mv.", "Calculate BC", "999"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.box);
        reopen_at(r.box);
        expect_refused_leave_selects(text(r.box), d, r.typed, r.message, 53, r.box_title, btn_retry, r.selected);
    }
}

// A Retry after Tab gives the focus back to the refused box; the box the Tab
// had reached lost it again and shows no caret: only one box has a caret.
TEST_F(BcCalculatorWindow, ARetryAfterTabLeavesOneCaret) {
    // An empty box draws nothing darker than its frame but a caret.
    auto shows_caret = [](QLineEdit* box) {
        // The box is rendered to an image; in an empty box any pixel darker than gray 96 can only
        // be the caret.
        const QImage img = box->grab().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 96) return true;
        return false;
    };
    struct row {
        int box;
        const char* typed;
        const char* message;
        const char* box_title;
        int next;  // the box the Tab reaches
    } rows[] = {
        {1, "10", "Weight must be between 25-550 grains.", "Add Cartridge", 2},
        {6, "500", "Range must be 50-400 yards.", "Calculate BC", 8},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.box);
        reopen_at(r.box);
        // The box the Tab reaches must be empty for the caret probe to mean anything.
        ASSERT_TRUE(text(r.next)->text().isEmpty());
        text(r.box)->setText(r.typed);
        d.expect_msg(r.message, 53, r.box_title, btn_retry);
        QTest::keyClick(text(r.box), Qt::Key_Tab);
        d.done();
        EXPECT_TRUE(text(r.box)->hasFocus());
        EXPECT_FALSE(shows_caret(text(r.next)));
        // The emptied weight box shows the caret it has.
        if (r.box == 1) {
            // The refused weight box is emptied, so its caret is the only dark pixel it can show.
            EXPECT_TRUE(shows_caret(text(1)));
        }
    }
}

// After a Retry the window is inactive until it is activated again; the box
// the user then clicks is reported with the activation as its reason and is
// still the next step of the chain: its arrival runs the check of the box
// before it and opens what follows.
TEST_F(BcCalculatorWindow, ChainGoesOnThroughARetryWhenTheFocusArrivesWithTheActivation) {
    // Boxes that deactivate the window while an answer is taken, forwarding to the script d.
    activating_boxes boxes(d);
    // The focus is set by mouse reason while inactive; on activation Qt reports it again with the
    // activation as its reason.
    auto click_while_inactive = [this](int box) {
        ASSERT_FALSE(w->isActiveWindow());
        text(box)->setFocus(Qt::MouseFocusReason);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    };

    // The entry chain: a blank bullet style refused on the way to the velocity.
    w.reset();
    open(&boxes);
    to_weight();
    enter(1, "150");
    enter(2, "Handload");
    ASSERT_TRUE(text(3)->hasFocus());
    d.expect_msg("Field can not be blank.", 53, "Bullet Type", btn_retry);
    // Tab with a blank bullet style is refused; the Retry leaves the window inactive.
    QTest::keyClick(text(3), Qt::Key_Tab);
    d.done();
    text(3)->setText("Spitzer");
    // The arrival at the velocity box runs the bullet style check with the corrected text and
    // opens the coefficient step.
    click_while_inactive(4);
    EXPECT_EQ(st.new_bullet, "Spitzer");
    EXPECT_TRUE(label(6)->isEnabled());
    EXPECT_TRUE(frame("frm_bc")->isEnabled());
    EXPECT_TRUE(text(5)->isEnabled());
    EXPECT_TRUE(text(4)->hasFocus());

    // The calculator: a range refused on the way to the velocity box.
    enter(4, "3110");
    QTest::mouseClick(button("btn_bc"), Qt::LeftButton);
    text(6)->setText("500");
    // The same chain in the calculator: 500 yards refused on the way to Vel. 1.
    d.expect_msg("Range must be 50-400 yards.", 53, "Calculate BC", btn_retry);
    QTest::keyClick(text(6), Qt::Key_Tab);
    d.done();
    text(6)->setText("300");
    // The arrival at Vel. 1 accepts the corrected 300 yards, enables its label and OK, and keeps
    // the focus there.
    click_while_inactive(8);
    EXPECT_EQ(st.range1, 300);
    EXPECT_TRUE(label(10)->isEnabled());
    EXPECT_TRUE(button("btn_calc_ok")->isEnabled());
    EXPECT_TRUE(text(8)->hasFocus());
}

TEST_F(BcCalculatorWindow, CancelOfTheFrameReturnsToTheCoefficientBox) {
    open_calc();
    // CANCEL of the frame hides it and returns the focus to the coefficient box, leaving the
    // window open.
    QTest::mouseClick(button("btn_calc_cancel"), Qt::LeftButton);
    EXPECT_FALSE(frame("frm_calc_bc")->isVisible());
    EXPECT_TRUE(text(5)->hasFocus());
}

// While the calculator is open, Escape is its CANCEL, wherever the focus
// is; the next Escape is the window's.
TEST_F(BcCalculatorWindow, EscapeIsTheCalculatorsCancelFirst) {
    const struct {
        const char* where;
        std::function<QWidget*()> focus;
    } ways[] = {
        {"Range 1", [this]() -> QWidget* { return text(6); }},
        {"its CANCEL", [this]() -> QWidget* { return button("btn_calc_cancel"); }},
        {"the window's CANCEL", [this]() -> QWidget* { return button("btn_exit"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.where);
        reopen();
        open_calc();
        QWidget* at = way.focus();
        at->setFocus(Qt::TabFocusReason);
        QTest::keyClick(at, Qt::Key_Escape);
        EXPECT_FALSE(frame("frm_calc_bc")->isVisible());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(text(5)->hasFocus());
        // The second Escape, from the coefficient box, closes the window.
        QTest::keyClick(text(5), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    }
}

// However OK got the focus, the first Enter on it runs the search.
TEST_F(BcCalculatorWindow, FirstEnterOnTheFocusedOkRunsTheSearch) {
    const struct {
        const char* how;
        std::function<void()> reach;
    } ways[] = {
        {"Enter in Vel. 1", [this] { enter(8, "2750"); }},
        {"Tab from Vel. 1",
         [this] {
             text(8)->setText("2750");
             QTest::keyClick(text(8), Qt::Key_Tab);
         }},
        {"Enter after a refused Vel. 1",
         [this] {
             // 3200 is above the mv of 3110, so it is refused before 2750 is entered.
             d.expect_msg("Velocity must be above 1000 f/s, and less than mv.", 53, "Calculate BC", btn_retry);
             enter(8, "3200");
             d.done();
             enter(8, "2750");
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        reopen();
        open_calc();
        enter(6, "200");
        way.reach();
        QWidget* ok = button("btn_calc_ok");
        ASSERT_TRUE(ok->hasFocus());
        // Enter goes to whatever has the focus, which must be OK in each of the three ways.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(frame("frm_calc_bc")->isVisible());
        EXPECT_EQ(text(5)->text(), " .528");
        EXPECT_TRUE(button("btn_save")->hasFocus());
    }
}

TEST_F(BcCalculatorWindow, ClosingDuringTheSearchEndsItAndThenCloses) {
    for (const bool by_escape : {false, true}) {
        SCOPED_TRACE(by_escape ? "Escape" : "CANCEL");
        reopen();
        open_calc();
        enter(6, "200");
        enter(8, "2750");
        bool clicked_during_run = false;
        // At the first yield of the search: SAVE, then CANCEL or Escape.
        QTimer::singleShot(0, w.get(), [&] {
            clicked_during_run = w->search_running();
            // A SAVE click during the search must not save: new_cart_id stays 0.
            QTest::mouseClick(button("btn_save"), Qt::LeftButton);
            if (by_escape)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                QTest::mouseClick(button("btn_exit"), Qt::LeftButton);
            // The close request waits for the search to end before hiding the window.
            EXPECT_TRUE(w->isVisible());  // waits for the search
        });
        // Starts the search; the timer above fires inside it.
        QTest::keyClick(button("btn_calc_ok"), Qt::Key_Return);
        EXPECT_TRUE(clicked_during_run);
        EXPECT_FALSE(w->search_running());
        // The window hides once the search has ended, and no result reaches the coefficient box.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }));
        EXPECT_TRUE(text(5)->text().isEmpty());
        EXPECT_EQ(st.new_cart_id, 0);
        EXPECT_FALSE(pointer::is_busy());
    }
}

}  // namespace

// Keys after a frame of the main window has closed: Return, Enter and Space
// pressed then reach no control of the closed frame, however it closed (its
// OK, its CANCEL, Escape, a question answered No or Yes): they open nothing,
// write nothing and change no state. A frame that opens takes the focus on
// its first entry, its value selected; a minimize and restore of the window
// leaves the focus, the choices and the caret of an open frame as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>

#include "form_input.h"
#include "select_rifle_fixture.h"
#include "window_manager.h"

namespace {

class closed_frame;

struct closing_case {
    const char* name;    // of the test case
    const char* frame;   // the frame that must be gone afterwards
    // Opens the frame, as a user would, and closes it in one of its ways.
    std::function<void(closed_frame&)> open_and_close;
};

class closed_frame : public rifle_window, public ::testing::WithParamInterface<closing_case> {
public:
    void SetUp() override {
        rifle_window::SetUp();
        add(rifle("Alpha", 50));
        s.db->insert_chrono(chrono_row{50, 27, 3050, ymd(2024, 6, 1)}, {}, {}, {});
        add_user_cartridge(49, "Handloads", 150, "Match", "HPBT");
        choose("Alpha");
        m->show();
        activate();
        // A box takes the focus while it is up, as a real one does: the
        // main window is not the active one when the command goes on after
        // it, and the window manager gives it the focus back later.
        d.on_show = [this](const shown_box&) {
            QWidget box;
            box.setWindowFlag(Qt::Dialog);
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            boxes_shown = true;
        };
    }

    // A command chosen; the window then takes in what it did before the
    // user goes on.
    void click(const char* command) {
        m->click(QLatin1String(command));
        QCoreApplication::processEvents();
    }
    void expect(const QString& text, int style, const char* title, int answer) {
        d.expect_msg(text, style, QLatin1String(title), answer);
    }

    void activate() {
        m->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    }

    template <class T>
    T* find(const char* name) {
        T* w = m->surface()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click_button(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    void pick(const char* list, int index) {
        auto* c = find<QComboBox>(list);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    void type(const char* box, const QString& text) { type_line(find<QLineEdit>(box), text); }
    // A key as the window system delivers it: to the window that has the
    // focus, which hands it to its focus control.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWindow* at = QGuiApplication::focusWindow();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, key, mods);
    }

    // Everything a stray key could change: the frames shown, the locks and
    // modes, the greyed commands, the stored rows and the settings.
    QStringList world() {
        QStringList out;
        for (const QGroupBox* f : m->surface()->findChildren<QGroupBox*>())
            if (f->isVisible()) out << QStringLiteral("shown ") + f->objectName();
        out << QStringLiteral("panel_open %1 active %2 apply %3 elevation %4 clicks %5")
                   .arg(s.ui.panel_open)
                   .arg(s.active.active_on)
                   .arg(s.ui.apply_pending)
                   .arg(s.calc.elev_degrees)
                   .arg(s.clicks.scope_offset);
        for (const char* name : {"mnu_calc_target", "mnu_cartridge_select", "mnu_cartridge_clear",
                                 "mnu_edit_rifle_scope", "mnu_file_delete"})
            out << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(m->action(QLatin1String(name))->isEnabled());
        out << m->summary_box()->title() << summary("summary_scope") << summary("summary_yards") << summary("summary_mv");
        raw_db db_now(db.path());
        out << QStringLiteral("rifles %1 readings %2 cartridges %3 zero %4")
                   .arg(db_now.number("SELECT COUNT(*) FROM rifle"))
                   .arg(db_now.number("SELECT COUNT(*) FROM chrono"))
                   .arg(db_now.number("SELECT COUNT(*) FROM cartridge"))
                   .arg(db_now.number("SELECT COUNT(*) FROM rifle WHERE Z_yards = 200 AND scope = 1.5"));
        out << QStringLiteral("speed %1 distance %2 start %3")
                   .arg(s.settings.target_speed)
                   .arg(s.settings.chrono_distance)
                   .arg(s.settings.start_page_on);
        return out;
    }

    bool boxes_shown = false;
};

// Delete Cartridge with the user's own cartridge chosen.
void choose_handloads(closed_frame& t) {
    t.click("mnu_edit_delete_cartridge");
    auto* chambers = t.find<QComboBox>("combo_delete_chamber");
    t.pick("combo_delete_chamber", chambers->findData(49));
    t.pick("combo_delete_manu", 0);
    t.pick("combo_delete_bullet", 0);
}

const QString forever_cartridge = QStringLiteral("Do you want to FOREVER delete this cartridge?");
const QString apply_question = QStringLiteral(
    "Do you want the Active Cartridge to be your Rifle definition?\r\n"
    "All future ballistics will be based on this sight-in data and\r\n"
    "new cartridge.");
const QString scope_question = QStringLiteral(
    "If you continue, your rifle definition will be based on this height,\r\n"
    "and you must enter new sight-in data.");

void make_active(closed_frame& t) {
    t.click("mnu_cartridge_select");
    t.pick("combo_manu2", 0);
    t.pick("combo_wt2", 0);
    t.click_button("btn_cart_OK");
}

const closing_case cases[] = {
    {"SelectRifleOk", "frm_select_rifle",
     [](closed_frame& t) {
         t.click("mnu_selectrifle");
         t.find<QComboBox>("list_select_rifle")->setCurrentIndex(0);
         t.click_button("sel_rifle_OK");
     }},
    {"SelectRifleCancel", "frm_select_rifle",
     [](closed_frame& t) {
         t.click("mnu_selectrifle");
         t.click_button("btn_sel_rifle_cancel");
     }},
    {"SelectRifleEscape", "frm_select_rifle",
     [](closed_frame& t) {
         t.click("mnu_selectrifle");
         t.press(Qt::Key_Escape);
     }},
    {"SelectCartridgeOk", "frm_cartridge2", [](closed_frame& t) { make_active(t); }},
    {"SelectCartridgeCancel", "frm_cartridge2",
     [](closed_frame& t) {
         t.click("mnu_cartridge_select");
         t.pick("combo_manu2", 0);
         t.click_button("btn_cart_cancel");
     }},
    {"SelectCartridgeEscape", "frm_cartridge2",
     [](closed_frame& t) {
         t.click("mnu_cartridge_select");
         t.pick("combo_manu2", 0);
         t.press(Qt::Key_Escape);
     }},
    {"PreferencesOk", "frm_prefs",
     [](closed_frame& t) {
         t.click("mnu_edit_pref");
         t.find<QRadioButton>("Option3")->click();
         t.click_button("btn_prefs_OK");
     }},
    {"PreferencesCancel", "frm_prefs",
     [](closed_frame& t) {
         t.click("mnu_edit_pref");
         t.click_button("btn_prefs_cancel");
     }},
    {"PreferencesEscape", "frm_prefs",
     [](closed_frame& t) {
         t.click("mnu_edit_pref");
         t.press(Qt::Key_Escape);
     }},
    {"ScopeHeightOkThenForcedRangeOk", "frm_range2",
     [](closed_frame& t) {
         t.click("mnu_edit_rifle_scope");
         t.type("text_edit_scope", "2.5");
         t.expect(scope_question, 49, "Edit Scope Height", btn_ok);
         t.click_button("btn_edit_scope_height_ok");
         t.activate();
         t.type("txt_range2", "250");
         t.click_button("btn_range2_OK");
     }},
    {"ScopeHeightCancel", "frm_edit_scope",
     [](closed_frame& t) {
         t.click("mnu_edit_rifle_scope");
         t.click_button("btn_edit_scope_height_cancel");
     }},
    {"ScopeHeightEscape", "frm_edit_scope",
     [](closed_frame& t) {
         t.click("mnu_edit_rifle_scope");
         t.press(Qt::Key_Escape);
     }},
    {"SightInRangeOk", "frm_range2",
     [](closed_frame& t) {
         t.click("mnu_edit_rifle_sightin");
         t.type("txt_range2", "300");
         t.click_button("btn_range2_OK");
     }},
    {"SightInRangeCancel", "frm_range2",
     [](closed_frame& t) {
         t.click("mnu_edit_rifle_sightin");
         t.click_button("btn_range2_cancel");
     }},
    {"SightInRangeEscape", "frm_range2",
     [](closed_frame& t) {
         t.click("mnu_edit_rifle_sightin");
         t.press(Qt::Key_Escape);
     }},
    {"ApplyActiveRangeOk", "frm_range2",
     [](closed_frame& t) {
         make_active(t);
         t.expect(apply_question, 49, "Apply Active Cartridge", btn_ok);
         t.click("mnu_edit_rifle_active");
         t.activate();
         t.click_button("btn_range2_OK");
     }},
    {"DeleteCartridgeAnsweredNo", "frm_delete_cartridge",
     [](closed_frame& t) {
         choose_handloads(t);
         t.expect(forever_cartridge, 36, "Delete Cartridge", btn_no);
         t.click_button("btn_delete_DELETE");
     }},
    {"DeleteCartridgeAnsweredYes", "frm_delete_cartridge",
     [](closed_frame& t) {
         choose_handloads(t);
         t.expect(forever_cartridge, 36, "Delete Cartridge", btn_yes);
         t.click_button("btn_delete_DELETE");
     }},
    {"DeleteCartridgeCancel", "frm_delete_cartridge",
     [](closed_frame& t) {
         choose_handloads(t);
         t.click_button("btn_delete_cancel");
     }},
    {"DeleteCartridgeEscape", "frm_delete_cartridge",
     [](closed_frame& t) {
         choose_handloads(t);
         t.press(Qt::Key_Escape);
     }},
    {"DeleteRifleReadingsOk", "frm_chrono_delete",
     [](closed_frame& t) {
         t.click("mnu_file_delete");
         t.click_button("btn_chrono_delete_OK");
     }},
    {"DeleteRifleReadingsCancel", "frm_chrono_delete",
     [](closed_frame& t) {
         t.click("mnu_file_delete");
         t.click_button("btn_chrono_delete_cancel");
     }},
    {"DeleteRifleReadingsEscape", "frm_chrono_delete",
     [](closed_frame& t) {
         t.click("mnu_file_delete");
         t.press(Qt::Key_Escape);
     }},
    {"ElevationOk", "frm_elevation",
     [](closed_frame& t) {
         t.click("mnu_options_elev_set");
         t.find<QLineEdit>("text_elevation")->setText("5");
         t.click_button("btn_elev_ok");
     }},
    {"ClicksOk", "frm_moa",
     [](closed_frame& t) {
         t.click("mnu_options_set_moa");
         t.find<QLineEdit>("text_moa")->setText("3");
         t.click_button("btn_moa_ok");
     }},
};

INSTANTIATE_TEST_SUITE_P(Frames, closed_frame, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<closing_case>& i) { return std::string(i.param.name); });

TEST_P(closed_frame, ReturnEnterAndSpaceAfterwardsDoNothing) {
    const closing_case& c = GetParam();
    c.open_and_close(*this);
    ASSERT_TRUE(d.done());
    // The window manager gives the main window the focus back.
    activate();
    ASSERT_FALSE(find<QGroupBox>(c.frame)->isVisible());
    const QStringList before = world();
    boxes_shown = false;
    for (int i = 0; i < 2; ++i) {
        press(Qt::Key_Return);
        press(Qt::Key_Enter, Qt::KeypadModifier);
        press(Qt::Key_Space);
    }
    EXPECT_FALSE(boxes_shown);
    EXPECT_EQ(world(), before);
    // The focus is on a control that is on screen.
    const QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible() && f->isEnabled()) << f->objectName().toStdString();
}

}  // namespace

namespace {

struct opening_case {
    const char* command;
    const char* frame;
    const char* focus;  // the control that has the focus once it is up
};

class opened_frame : public closed_frame {};

const opening_case openings[] = {
    {"mnu_selectrifle", "frm_select_rifle", "list_select_rifle"},
    {"mnu_cartridge_select", "frm_cartridge2", "combo_manu2"},
    {"mnu_edit_pref", "frm_prefs", "check_password"},
    {"mnu_edit_rifle_scope", "frm_edit_scope", "text_edit_scope"},
    {"mnu_edit_rifle_sightin", "frm_range2", "txt_range2"},
    {"mnu_edit_delete_cartridge", "frm_delete_cartridge", "combo_delete_chamber"},
    {"mnu_file_delete", "frm_chrono_delete", "lst_chrono_delete"},
    {"mnu_options_elev_set", "frm_elevation", "text_elevation"},
    {"mnu_options_set_moa", "frm_moa", "text_moa"},
};

TEST_F(opened_frame, EachFrameOpensWithTheFocusOnItsFirstEntry) {
    for (const opening_case& c : openings) {
        SCOPED_TRACE(c.command);
        click(c.command);
        ASSERT_TRUE(find<QGroupBox>(c.frame)->isVisible());
        const QWidget* f = QApplication::focusWidget();
        EXPECT_EQ(f ? f->objectName() : QString(), QLatin1String(c.focus));
        // A value in the box is selected: what is typed replaces it.
        if (const auto* box = qobject_cast<const QLineEdit*>(f)) {
            EXPECT_EQ(box->selectedText(), box->text());
        }
        press(Qt::Key_Escape);
        if (find<QGroupBox>(c.frame)->isVisible()) {
            // Frames without a Cancel close by their OK.
            QTest::mouseClick(find<QGroupBox>(c.frame)->findChild<QPushButton*>(), Qt::LeftButton);
        }
        ASSERT_FALSE(find<QGroupBox>(c.frame)->isVisible());
        ASSERT_FALSE(s.ui.panel_open);
    }
}

}  // namespace

namespace {

class window_managed : public closed_frame {};

// Select Cartridge: a maker chosen by Down, Tab, a cartridge by Down. After a
// minimize and restore the focus is still on the cartridge list: the next
// Down chooses the next cartridge, and the maker stays.
TEST_F(window_managed, AMinimizeAndRestoreLeaveTheFocusAndTheChoicesOfAFrame) {
    click("mnu_cartridge_select");
    auto* maker = find<QComboBox>("combo_manu2");
    auto* line = find<QComboBox>("combo_wt2");
    ASSERT_EQ(QApplication::focusWidget(), maker);
    press(Qt::Key_Down);
    press(Qt::Key_Tab);
    press(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), line);
    ASSERT_GE(line->count(), 2);
    const QString chosen_maker = maker->currentText();
    const int chosen = line->currentIndex();
    ASSERT_FALSE(chosen_maker.isEmpty());
    ASSERT_EQ(chosen, 0);

    minimize_and_restore(m.get());
    EXPECT_EQ(QApplication::focusWidget(), line);
    press(Qt::Key_Down);
    EXPECT_EQ(maker->currentText(), chosen_maker);
    EXPECT_EQ(line->currentIndex(), chosen + 1);
}

// The elevation panel: a digit typed over the selected value, a minimize and
// restore, another digit: it follows the first.
TEST_F(window_managed, AMinimizeAndRestoreLeaveTheCaretOfATextBox) {
    for (const char* command : {"mnu_options_elev_set", "mnu_options_set_moa"}) {
        SCOPED_TRACE(command);
        click(command);
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(box, nullptr);
        press(Qt::Key_2);
        ASSERT_EQ(box->text(), "2");
        minimize_and_restore(m.get());
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_FALSE(box->hasSelectedText());
        press(Qt::Key_5);
        EXPECT_EQ(box->text(), "25");
        box->setText("0");
        press(Qt::Key_Return);
        ASSERT_FALSE(s.ui.panel_open);
    }
}

}  // namespace

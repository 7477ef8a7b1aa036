// The focus, the caret and a box's value stay where the user left them
// while the focus is only away for a while: the menu bar taking the keys
// (Alt, F10; a menu opened by a click and closed by Escape in
// on_screen/kept_focus_on_screen_test.cpp), a minimize and restore, the help
// opened by F1 and closed. Leaving a box for another control (Tab, a click,
// also by way of the menu bar) runs its check as before. After the help closes,
// the control that had the focus before Alt or F10 has it again, in every
// window. F1 opens the topic of what is highlighted or focused, else the one
// of the frame or window around it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>
#include <optional>

#include "form_input.h"
#include "scroll_keys.h"
#include "mainwin/cartridge_cmds.h"
#include "mainwin/help_sound.h"
#include "mainwin/new_rifle.h"
#include "mainwin/sight_in_cmd.h"
#include "mainwin/start_page.h"
#include "platform/help_viewer.h"
#include "platform/printer_setup.h"
#include "rifles/add_cartridge.h"
#include "rifles/newrifle_window.h"
#include "select_rifle_fixture.h"
#include "sighting/sightin.h"
#include "window_manager.h"

namespace {

using body = std::function<void(QWidget*)>;

// The main window with a stored rifle in use, the built help file in a
// working folder of its own (the sight-in window writes its picture there).
class kept_focus : public rifle_window {
public:
    using rifle_window::d;
    using rifle_window::m;
    using rifle_window::s;

    void SetUp() override {
        const QString help = QFileInfo(QStringLiteral(VELKO_DB_PATH)).dir().filePath("brevanta.hlp");
        ASSERT_TRUE(QFile::copy(help, QDir(folder.path()).filePath("brevanta.hlp"))) << help.toStdString();
        QDir::setCurrent(folder.path());
        rifle_window::SetUp();
        add(rifle("Alpha", 50));
        add(rifle("Beta", 51));
        s.db->insert_chrono(chrono_row{50, 27, 3050, ymd(2024, 6, 1)}, {}, {}, {});
        choose("Alpha");
        m->show();
        activate(m.get());
    }
    void TearDown() override {
        rifle_window::TearDown();
        QDir::setCurrent(old);
    }

    static void activate(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QCoreApplication::processEvents();
    }
    // A key as the window system delivers it: to the open menu, else to the
    // window that has the focus (the offscreen platform forgets it when a
    // menu closes: the active window's).
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWindow* at = QGuiApplication::focusWindow();
        if (QWidget* popup = QApplication::activePopupWidget()) at = popup->windowHandle();
        if (!at && QApplication::activeWindow()) at = QApplication::activeWindow()->windowHandle();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, key, mods);
        QCoreApplication::processEvents();
    }
    static QMenuBar* bar_of(QWidget* window) {
        for (QMenuBar* b : window->findChildren<QMenuBar*>())
            if (b->window() == window) return b;
        return nullptr;
    }
    // Escape until the bar has let go of the keys.
    static void leave_bar(QMenuBar* bar) {
        for (int i = 0; i < 3 && (QApplication::activePopupWidget() || bar->hasFocus()); ++i) press(Qt::Key_Escape);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_FALSE(bar->hasFocus());
    }

    help_viewer& help() { return m->group<help_sound>()->help(); }
    // F1: the help opens; the user closes it and the window manager gives the
    // window the focus back.
    void f1_and_close_help(QWidget* window, QString* topic = nullptr) {
        press(Qt::Key_F1);
        ASSERT_TRUE(help().isVisible());
        if (topic) *topic = help().current_topic_id();
        help().close();
        activate(window);
    }

    // The windows, each opened as the user opens it; `run` is given the
    // window and closes nothing.
    void in_new_rifle(const std::function<void(frm_newr&)>& run) {
        bool ran = false;
        m->group<new_rifle_group>()->run_window = [&](frm_newr& w) {
            w.show();
            activate(&w);
            run(w);
            ran = true;
            w.btn_cancel->click();
        };
        d.expect_input("Enter name you want to give this rifle", "Gamma", QStringLiteral("Rifle Name"));
        m->click("mnu_newrifle");
        EXPECT_TRUE(ran);
    }
    void in_add_cartridge(const std::function<void(add_cartridge&)>& run) {
        bool ran = false;
        m->group<cartridge_cmds>()->on_add_window_shown = [&](add_cartridge& w) {
            activate(&w);
            run(w);
            ran = true;
            w.close();
        };
        m->click("mnu_edit_add_cartridge");
        EXPECT_TRUE(ran);
    }
    void in_sight_in(const std::function<void(sightin&)>& run) {
        bool ran = false;
        s.settings.hints_on = true;
        m->group<sight_in_cmd>()->run_window = [&](sightin& w) {
            w.show();
            activate(&w);
            // The hints come up once the window is active, with the focus
            // on their OK.
            auto* ok = w.findChild<QPushButton*>("Command1");
            for (int i = 0; i < 100 && !ok->hasFocus(); ++i) QTest::qWait(10);
            ASSERT_TRUE(ok->hasFocus());
            run(w);
            ran = true;
            w.findChild<QAction*>("tgt_exit")->trigger();
        };
        m->click("mnu_calc_target");
        EXPECT_TRUE(ran);
    }
    // A frame of the main window opened by its command; `close` names the
    // button that closes it.
    void in_frame(const char* command, const char* close, const std::function<void()>& run) {
        m->click(QLatin1String(command));
        QCoreApplication::processEvents();
        run();
        m->surface()->findChild<QPushButton*>(QLatin1String(close))->click();
        QCoreApplication::processEvents();
        ASSERT_FALSE(s.ui.panel_open);
    }

    template <class T>
    static T* child(QWidget* window, const char* name) {
        T* w = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void enter(QWidget* window, const char* box, const QString& text) {
        auto* b = child<QLineEdit>(window, box);
        b->setFocus(Qt::TabFocusReason);
        type_line(b, text);
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    const QString old = QDir::currentPath();
};

// Add Cartridge up to the weight: the 7mm Remington Magnum, a new maker.
void to_weight(add_cartridge& w) {
    auto* chamber = w.findChild<QComboBox*>("Combo1");
    const int i = chamber->findData(49);
    ASSERT_GE(i, 0);
    chamber->setCurrentIndex(i);
    emit chamber->activated(i);
    auto* maker = w.findChild<QComboBox*>("Combo2");
    maker->setEditText("Acme");
    QTest::keyClick(maker, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Add Cartridge at its weight, with the first `entered` boxes of its chain
// entered as a user does; the body runs on the box `box`.
std::function<void(kept_focus&, const body&)> add_cartridge_at(int entered, const char* box) {
    return [entered, box](kept_focus& t, const body& run) {
        t.in_add_cartridge([&](add_cartridge& w) {
            to_weight(w);
            static const std::pair<const char*, const char*> chain[] = {
                {"Text1", "150"}, {"Text2", "Handload"}, {"Text3", "Spitzer"}};
            for (int i = 0; i < entered; ++i) kept_focus::enter(&w, chain[i].first, chain[i].second);
            run(w.findChild<QLineEdit*>(box));
        });
    };
}

// ---- the boxes and the events -------------------------------------------------------

struct refusal {
    const char* text;
    int style;
    const char* title;
    int answer;
};

const refusal scope_refused{"Scope height must be 0.5-6.0 inches.", 48, "New Rifle", btn_ok};
const refusal range_refused{"Sight in range must be 50-500 yards.", 48, "New Rifle", btn_ok};

struct box_case {
    const char* name;
    // Opens the box's window or frame as the user does, runs the body with
    // the box holding the focus, and closes what it opened.
    std::function<void(kept_focus&, const body&)> in_box;
    QString typed;                   // a value its check refuses
    std::optional<refusal> refused;  // the check that runs when the box is left; none without one
    const char* next;                // a control of the window a click moves to, that does nothing on it
};

struct event_case {
    const char* name;
    bool leaves;  // the focus goes on to another control
};

// A menu opened by a click and closed by Escape is among them on a screen
// with a window manager (on_screen/kept_focus_on_screen_test.cpp): here a
// menu that opens takes the window's focus, as no window manager lets it.
const event_case events[] = {
    {"Alt", false}, {"F10", false},           {"MinimizeAndRestore", false},    {"F1HelpClosed", false},
    {"Tab", true},  {"ClickElsewhere", true}, {"AltThenClickElsewhere", true},
};

class box_event : public kept_focus,
                  public ::testing::WithParamInterface<std::tuple<box_case, event_case>> {};

// A click on `w` that does nothing but take the focus: on a scroll bar, on
// its slider, which it leaves where it is.
void click_quietly(QWidget* w) {
    QPoint at = w->rect().center();
    if (auto* bar = qobject_cast<QAbstractSlider*>(w)) at = scroll_bar_part(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

const box_case boxes[] = {
    {"EditScopeHeight",
     [](kept_focus& t, const body& run) {
         t.in_frame("mnu_edit_rifle_scope", "btn_edit_scope_height_cancel", [&] {
             run(t.child<QLineEdit>(QApplication::activeWindow(), "text_edit_scope"));
         });
     },
     "9.5", scope_refused, "scroll_scope2"},
    {"EditSightInRange",
     [](kept_focus& t, const body& run) {
         t.in_frame("mnu_edit_rifle_sightin", "btn_range2_cancel", [&] {
             run(t.child<QLineEdit>(QApplication::activeWindow(), "txt_range2"));
         });
     },
     "600", range_refused, "scroll_range2"},
    {"ElevationPanel",
     [](kept_focus& t, const body& run) {
         t.in_frame("mnu_options_elev_set", "btn_elev_ok", [&] {
             auto* box = t.child<QLineEdit>(QApplication::activeWindow(), "text_elevation");
             run(box);
             box->setText("0");
         });
     },
     "123", std::nullopt, nullptr},
    {"ClicksPanel",
     [](kept_focus& t, const body& run) {
         t.in_frame("mnu_options_set_moa", "btn_moa_ok", [&] {
             auto* box = t.child<QLineEdit>(QApplication::activeWindow(), "text_moa");
             run(box);
             box->setText("0");
         });
     },
     "123", std::nullopt, nullptr},
    {"NewRifleScope",
     [](kept_focus& t, const body& run) {
         t.in_new_rifle([&](frm_newr& w) { run(w.txt_scope); });
     },
     "9.5", scope_refused, "scroll_scope"},
    {"NewRifleRange",
     [](kept_focus& t, const body& run) {
         t.in_new_rifle([&](frm_newr& w) {
             type_line(w.txt_scope, "1.5");
             w.btn_scope_OK->click();
             choose_item(w.combo_chamber, "7mm Remington Magnum");
             choose_item(w.combo_manu, "Winchester");
             choose_item(w.combo_wt, " 150gr. Super-X Power-Point");
             run(w.txt_range);
         });
     },
     "600", range_refused, "scroll_range"},
    {"AddCartridgeWeight",
     add_cartridge_at(0, "Text1"),
     "600", refusal{"Weight must be between 25-550 grains.", 53, "Add Cartridge", btn_retry}, "Text2"},
    {"AddCartridgeType",
     add_cartridge_at(1, "Text2"),
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ", refusal{"Limited to 25 characters", 32, "Add Cartridge", btn_ok}, "Text3"},
    {"AddCartridgeBullet",
     add_cartridge_at(2, "Text3"),
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ", refusal{"Limited to 25 characters", 32, "Add Cartridge", btn_ok}, "Text4"},
    {"AddCartridgeVelocity",
     add_cartridge_at(3, "Text4"),
     "5000", refusal{"Muzzle velocity must be 1000- 4200 f/s.", 53, "Add Cartridge", btn_retry}, "Text5"},
    {"CalculateBcRange",
     [](kept_focus& t, const body& run) {
         t.in_add_cartridge([&](add_cartridge& w) {
             to_weight(w);
             kept_focus::enter(&w, "Text1", "150");
             kept_focus::enter(&w, "Text2", "Handload");
             kept_focus::enter(&w, "Text3", "Spitzer");
             kept_focus::enter(&w, "Text4", "3110");
             w.findChild<QPushButton*>("btn_bc")->click();
             QCoreApplication::processEvents();
             run(w.findChild<QLineEdit*>("Text6"));
         });
     },
     "500", refusal{"Range must be 50-400 yards.", 53, "Calculate BC", btn_retry}, "Text8"},
    {"CalculateBcVelocity",
     [](kept_focus& t, const body& run) {
         t.in_add_cartridge([&](add_cartridge& w) {
             to_weight(w);
             kept_focus::enter(&w, "Text1", "150");
             kept_focus::enter(&w, "Text2", "Handload");
             kept_focus::enter(&w, "Text3", "Spitzer");
             kept_focus::enter(&w, "Text4", "3110");
             w.findChild<QPushButton*>("btn_bc")->click();
             QCoreApplication::processEvents();
             kept_focus::enter(&w, "Text6", "200");
             run(w.findChild<QLineEdit*>("Text8"));
         });
     },
     "900", refusal{"Velocity must be above 1000 f/s, and less than mv.", 53, "Calculate BC", btn_retry}, nullptr},
};

TEST_P(box_event, TheBoxKeepsItsValueAndCaretUnlessLeft) {
    const box_case& c = std::get<0>(GetParam());
    const event_case& ev = std::get<1>(GetParam());
    c.in_box(*this, [&](QWidget* control) {
        auto* box = qobject_cast<QLineEdit*>(control);
        ASSERT_NE(box, nullptr);
        QWidget* window = box->window();
        QMenuBar* bar = bar_of(window);
        ASSERT_NE(bar, nullptr);
        box->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        // Typed, then two characters chosen from right to left: the caret
        // stands after the first character.
        box->setText(c.typed);
        box->setSelection(3, -2);
        ASSERT_EQ(box->cursorPosition(), 1);

        if (ev.leaves) {
            if (c.refused) d.expect_msg(c.refused->text, c.refused->style, c.refused->title, c.refused->answer);
            const std::string name = ev.name;
            if (name == "AltThenClickElsewhere") {
                // The bar taking the keys leaves nothing; the click does.
                press(Qt::Key_Alt);
                ASSERT_TRUE(bar->hasFocus());
                EXPECT_EQ(d.pending(), c.refused ? 1 : 0);
            }
            if (name == "Tab")
                press(Qt::Key_Tab);
            else
                click_quietly(child<QWidget>(window, c.next));
            // The check ran (its message was shown), or there is none.
            EXPECT_TRUE(d.done());
            return;
        }

        const std::string name = ev.name;
        if (name == "Alt") {
            press(Qt::Key_Alt);
            EXPECT_TRUE(bar->hasFocus());
            leave_bar(bar);
        } else if (name == "F10") {
            press(Qt::Key_F10);
            EXPECT_NE(bar->activeAction(), nullptr);
            leave_bar(bar);
        } else if (name == "MinimizeAndRestore") {
            minimize_and_restore(window);
        } else if (name == "F1HelpClosed") {
            f1_and_close_help(window);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), c.typed);
        EXPECT_EQ(box->cursorPosition(), 1);
        EXPECT_EQ(box->selectionStart(), 1);
        EXPECT_EQ(box->selectedText(), c.typed.mid(1, 2));
        // No check ran: the script allows no message box.
        EXPECT_TRUE(d.done());
        // What is typed next replaces the two characters chosen.
        press(Qt::Key_7);
        EXPECT_EQ(box->text(), c.typed.left(1) + "7" + c.typed.mid(3));
    });
}

// Every box with every event, but a click on a box without a control to click.
std::vector<box_event::ParamType> box_events() {
    std::vector<box_event::ParamType> out;
    for (const box_case& b : boxes)
        for (const event_case& e : events)
            if (b.next || !std::string(e.name).ends_with("ClickElsewhere")) out.emplace_back(b, e);
    return out;
}

void PrintTo(const box_case& b, std::ostream* os) { *os << b.name; }
void PrintTo(const event_case& e, std::ostream* os) { *os << e.name; }

INSTANTIATE_TEST_SUITE_P(Boxes, box_event, ::testing::ValuesIn(box_events()),
                         [](const ::testing::TestParamInfo<box_event::ParamType>& i) {
                             return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });


// ---- the focus after the help -------------------------------------------------------

struct window_case {
    const char* name;
    // Opens the window as the user does and runs the body with the control
    // that has the focus in it; closes the window.
    std::function<void(kept_focus&, const body&)> in_window;
    Qt::Key key;                                // what the control does with it...
    std::function<QString(QWidget*)> state;     // ...changes this
    bool menus;                                 // the window's menu bar has menus
};

// Opens the input frame of `command` and runs the body where its opening
// put the focus; `close` then closes it.
std::function<void(kept_focus&, const body&)> in_frame_body(const char* command, const char* close) {
    return [command, close](kept_focus& t, const body& run) {
        t.in_frame(command, close, [&] { run(QApplication::focusWidget()); });
    };
}

QString chosen(QWidget* w) { return qobject_cast<QComboBox*>(w)->currentText(); }

const window_case windows[] = {
    {"MainWindowSelectRifle",
     in_frame_body("mnu_selectrifle", "btn_sel_rifle_cancel"),
     Qt::Key_Down, chosen, true},
    {"NewRifle",
     [](kept_focus& t, const body& run) {
         t.in_new_rifle([&](frm_newr& w) {
             w.scroll_scope->setFocus(Qt::TabFocusReason);
             run(w.scroll_scope);
         });
     },
     Qt::Key_Up, [](QWidget* w) { return QString::number(static_cast<QAbstractSlider*>(w)->value()); }, false},
    {"AddCartridge",
     [](kept_focus& t, const body& run) { t.in_add_cartridge([&](add_cartridge&) { run(QApplication::focusWidget()); }); },
     Qt::Key_Down, chosen, false},
    {"SightIn",
     [](kept_focus& t, const body& run) {
         t.in_sight_in([&](sightin& w) {
             auto* hint = w.findChild<QCheckBox*>("Check1");
             hint->setFocus(Qt::TabFocusReason);
             run(hint);
         });
     },
     Qt::Key_Space, [](QWidget* w) { return QString::number(qobject_cast<QCheckBox*>(w)->isChecked()); }, true},
};

class help_closed : public kept_focus, public ::testing::WithParamInterface<window_case> {
protected:
    // The help opened and closed; then the control has the focus, and its
    // key does what it does.
    void expect_focus_back(QWidget* control, const window_case& c, const QString& how) {
        SCOPED_TRACE(how.toStdString());
        ASSERT_TRUE(help().isVisible());
        help().close();
        activate(control->window());
        EXPECT_EQ(QApplication::focusWidget(), control);
        const QString before = c.state(control);
        press(c.key);
        EXPECT_NE(c.state(control), before);
    }
};

void PrintTo(const window_case& w, std::ostream* os) { *os << w.name; }

// F1 on a title of the menu bar that the keys selected (Alt).
TEST_P(help_closed, FromABarTitleTheControlHasTheFocusAgain) {
    const window_case& c = GetParam();
    c.in_window(*this, [&](QWidget* control) {
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), control);
        press(Qt::Key_Alt);
        ASSERT_TRUE(bar_of(control->window())->hasFocus());
        press(Qt::Key_F1);
        expect_focus_back(control, c, "Alt, F1");
        // The next title, walked to by the keys.
        control->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Alt);
        press(Qt::Key_Right);
        press(Qt::Key_F1);
        expect_focus_back(control, c, "Alt, Right, F1");
    });
}

INSTANTIATE_TEST_SUITE_P(Windows, help_closed, ::testing::ValuesIn(windows),
                         [](const ::testing::TestParamInfo<window_case>& i) { return std::string(i.param.name); });

// F1 on an item of a menu the keys opened: the popup closes and the help
// comes up over the window. (The bars of New Rifle and Add Cartridge hold
// commands and no menu.)
class help_closed_menu : public help_closed {};

TEST_P(help_closed_menu, FromAnOpenMenuTheControlHasTheFocusAgain) {
    const window_case& c = GetParam();
    c.in_window(*this, [&](QWidget* control) {
        QMenuBar* bar = bar_of(control->window());
        press(Qt::Key_Alt);
        for (int i = 0; i < bar->actions().size() && !bar->activeAction()->menu(); ++i) press(Qt::Key_Right);
        press(Qt::Key_Down);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        if (!menu->activeAction()) press(Qt::Key_Down);
        ASSERT_NE(menu->activeAction(), nullptr);
        press(Qt::Key_F1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        expect_focus_back(control, c, "a menu item, F1");
    });
}

std::vector<window_case> windows_with_menus() {
    std::vector<window_case> out;
    for (const window_case& w : windows)
        if (w.menus) out.push_back(w);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Windows, help_closed_menu, ::testing::ValuesIn(windows_with_menus()),
                         [](const ::testing::TestParamInfo<window_case>& i) { return std::string(i.param.name); });

// ---- F1's topic -------------------------------------------------------------------------

struct topic_case {
    const char* name;
    // Opens the window or frame as the user does and runs the body in it
    // (the focus where the opening put it, or on `focus`); closes it.
    std::function<void(kept_focus&, const body&)> in_place;
    const char* topic;  // the help file's topic the F1 opens
};

const QString apply_question = QStringLiteral(
    "Do you want the Active Cartridge to be your Rifle definition?\r\n"
    "All future ballistics will be based on this sight-in data and\r\n"
    "new cartridge.");

const topic_case topics[] = {
    {"MainWindow", [](kept_focus&, const body& run) { run(QApplication::focusWidget()); }, "main_window"},
    {"MainWindowBarTitle",
     [](kept_focus&, const body& run) {
         kept_focus::press(Qt::Key_Alt);
         run(QApplication::focusWidget());
     },
     "main_window"},
    {"SelectRifle",
     in_frame_body("mnu_selectrifle", "btn_sel_rifle_cancel"),
     "select_rifle"},
    {"SelectActive",
     in_frame_body("mnu_cartridge_select", "btn_cart_cancel"),
     "select_active"},
    {"Preferences",
     in_frame_body("mnu_edit_pref", "btn_prefs_cancel"),
     "preferences"},
    {"ScopeHeight",
     in_frame_body("mnu_edit_rifle_scope", "btn_edit_scope_height_cancel"),
     "scope_height"},
    {"SightInRange",
     [](kept_focus& t, const body& run) {
         t.in_frame("mnu_edit_rifle_sightin", "btn_range2_cancel", [&] { run(QApplication::focusWidget()); });
     },
     "sightin_range"},
    {"ApplyActive",
     [](kept_focus& t, const body& run) {
         t.in_frame("mnu_cartridge_select", "btn_cart_OK", [&] {
             auto* maker = t.child<QComboBox>(t.m->surface(), "combo_manu2");
             choose_item(maker, maker->itemText(0));
             auto* line = t.child<QComboBox>(t.m->surface(), "combo_wt2");
             choose_item(line, line->itemText(0));
         });
         t.d.expect_msg(apply_question, 49, "Apply Active Cartridge", btn_ok);
         t.m->click("mnu_edit_rifle_active");
         QCoreApplication::processEvents();
         run(QApplication::focusWidget());
     },
     "apply_active"},
    {"DeleteCartridge",
     in_frame_body("mnu_edit_delete_cartridge", "btn_delete_cancel"),
     "delete_cartridge"},
    {"DeleteRifleReadings",
     in_frame_body("mnu_file_delete", "btn_chrono_delete_cancel"),
     "delete_rifle"},
    {"Elevation",
     in_frame_body("mnu_options_elev_set", "btn_elev_ok"),
     "elevation"},
    {"Clicks",
     in_frame_body("mnu_options_set_moa", "btn_moa_ok"),
     "scope_clicks"},
    {"NewRifle", [](kept_focus& t, const body& run) { t.in_new_rifle([&](frm_newr&) { run(QApplication::focusWidget()); }); },
     "new_rifle_window"},
    {"NewRifleBarTitle",
     [](kept_focus& t, const body& run) {
         t.in_new_rifle([&](frm_newr&) {
             kept_focus::press(Qt::Key_Alt);
             run(QApplication::focusWidget());
         });
     },
     "new_rifle_window"},
    {"AddCartridge",
     [](kept_focus& t, const body& run) { t.in_add_cartridge([&](add_cartridge&) { run(QApplication::focusWidget()); }); },
     "add_cartridge_window"},
    {"CalculateBc",
     [](kept_focus& t, const body& run) {
         t.in_add_cartridge([&](add_cartridge& w) {
             to_weight(w);
             kept_focus::enter(&w, "Text1", "150");
             kept_focus::enter(&w, "Text2", "Handload");
             kept_focus::enter(&w, "Text3", "Spitzer");
             kept_focus::enter(&w, "Text4", "3110");
             w.findChild<QPushButton*>("btn_bc")->click();
             QCoreApplication::processEvents();
             run(QApplication::focusWidget());
         });
     },
     "bc_calculator"},
    {"SightIn", [](kept_focus& t, const body& run) { t.in_sight_in([&](sightin&) { run(QApplication::focusWidget()); }); },
     "sightin_window"},
    {"SightInMenuItem",
     [](kept_focus& t, const body& run) {
         t.in_sight_in([&](sightin& w) {
             // Print > Setup has no topic of its own, nor has Print.
             kept_focus::press(Qt::Key_Alt);
             kept_focus::press(Qt::Key_Right);
             kept_focus::press(Qt::Key_Down);
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             ASSERT_NE(menu, nullptr);
             ASSERT_EQ(menu->activeAction(), w.findChild<QAction*>("print_setup"));
             run(QApplication::focusWidget());
         });
     },
     "sightin_window"},
    {"StartPage",
     [](kept_focus& t, const body& run) {
         start_page_state st;
         start_window page(t.s, st, t.m.get());
         page.show();
         kept_focus::activate(&page);
         run(QApplication::focusWidget());
         page.close();
     },
     "start_page"},
    {"PrintSetup",
     [](kept_focus& t, const body& run) {
         QPrinter printer(QPrinter::HighResolution);
         bool ran = false;
         QTimer::singleShot(0, [&] {
             QWidget* dialog = QApplication::activeModalWidget();
             ASSERT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
             kept_focus::activate(dialog);
             run(QApplication::focusWidget());
             ran = true;
             qobject_cast<QPrintDialog*>(dialog)->reject();
         });
         qt_printer_chooser chooser;
         chooser.choose(printer, t.m.get());
         EXPECT_TRUE(ran);
     },
     "print_setup"},
};

class f1_topic : public kept_focus, public ::testing::WithParamInterface<topic_case> {};

void PrintTo(const topic_case& c, std::ostream* os) { *os << c.name; }

TEST_P(f1_topic, OpensTheTopicOfWhatHasTheFocus) {
    const topic_case& c = GetParam();
    c.in_place(*this, [&](QWidget* at) {
        ASSERT_NE(at, nullptr);
        QWidget* window = QApplication::activeWindow();
        QString topic;
        f1_and_close_help(window, &topic);
        EXPECT_EQ(topic, QLatin1String(c.topic)) << "focus on " << at->objectName().toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(Places, f1_topic, ::testing::ValuesIn(topics),
                         [](const ::testing::TestParamInfo<topic_case>& i) { return std::string(i.param.name); });

}  // namespace

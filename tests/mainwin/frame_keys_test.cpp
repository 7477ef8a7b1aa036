// The keyboard in the input frames of the main window: Escape does what the
// frame's Cancel does, Enter on a focused button presses it (a held Enter
// presses nothing, nor answers the question it brought up), and a frame
// whose Cancel is missing or off keeps Escape from doing anything.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QtTest/QTest>
#include <functional>

#include "../held_key.h"
#include "platform/modal_helper.h"
#include "select_rifle_fixture.h"

namespace {

class frame_keys_window;

struct frame_case {
    const char* name;    // of the test case
    const char* frame;
    const char* cancel;  // its Cancel; null when it has none
    const char* ok;      // its OK
    // Opens the frame and changes something in it, as a user would before
    // leaving it.
    std::function<void(frame_keys_window&)> open;
};

class frame_keys_window : public rifle_window, public ::testing::WithParamInterface<frame_case> {
public:
    void SetUp() override {
        rifle_window::SetUp();
        add(rifle("Alpha", 50));
        s.db->insert_chrono(chrono_row{50, 27, 3050, ymd(2024, 6, 1)}, {}, {}, {});
        add_user_cartridge(49, "Handloads", 150, "Match", "HPBT");
        choose("Alpha");
        m->show();
        m->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m.get()));
    }

    void click(const char* command) { m->click(QLatin1String(command)); }
    template <class T>
    T* find(const char* name) {
        T* w = m->surface()->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QGroupBox* frame(const char* name) { return find<QGroupBox>(name); }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    void pick(const char* list, int index) {
        auto* c = find<QComboBox>(list);
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    void type(const char* box, const QString& text) { find<QLineEdit>(box)->setText(text); }

    // A key pressed where the focus is, as a person presses it.
    void press(Qt::Key key) {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at ? at : m.get(), key);
    }

    // What the frame and the program show after the frame was left.
    QStringList state(const char* name) {
        QGroupBox* f = frame(name);
        QStringList out;
        out << QStringLiteral("shown %1 panel_open %2").arg(f->isVisible()).arg(s.ui.panel_open);
        for (const QLineEdit* e : f->findChildren<QLineEdit*>()) out << e->objectName() + "=" + e->text();
        for (const QAbstractButton* b : f->findChildren<QAbstractButton*>())
            if (b->isCheckable()) out << b->objectName() + (b->isChecked() ? " checked" : " clear");
        for (const QComboBox* c : f->findChildren<QComboBox*>())
            out << QStringLiteral("%1=%2 (%3)").arg(c->objectName(), c->currentText()).arg(c->count());
        out << m->summary_box()->title();
        out << QStringLiteral("speed %1 distance %2 start %3 password %4")
                   .arg(s.settings.target_speed)
                   .arg(s.settings.chrono_distance)
                   .arg(s.settings.start_page_on)
                   .arg(s.settings.password_on);
        out << QStringLiteral("rifles %1 readings %2")
                   .arg(raw_db(db.path()).number("SELECT COUNT(*) FROM rifle"))
                   .arg(raw_db(db.path()).number("SELECT COUNT(*) FROM chrono"));
        return out;
    }
};

const frame_case cases[] = {
    {"SelectRifle", "frm_select_rifle", "btn_sel_rifle_cancel", "sel_rifle_OK",
     [](frame_keys_window& t) {
         t.click("mnu_selectrifle");
         t.find<QComboBox>("list_select_rifle")->setCurrentIndex(0);
     }},
    {"SelectCartridge", "frm_cartridge2", "btn_cart_cancel", "btn_cart_OK",
     [](frame_keys_window& t) {
         t.click("mnu_cartridge_select");
         t.pick("combo_manu2", 0);
     }},
    {"Preferences", "frm_prefs", "btn_prefs_cancel", "btn_prefs_OK",
     [](frame_keys_window& t) {
         t.click("mnu_edit_pref");
         t.find<QRadioButton>("Option3")->click();
         t.type("txt_chrono", "25");
         t.find<QCheckBox>("check_prefs_start")->click();
     }},
    {"ScopeHeight", "frm_edit_scope", "btn_edit_scope_height_cancel", "btn_edit_scope_height_ok",
     [](frame_keys_window& t) {
         t.click("mnu_edit_rifle_scope");
         t.type("text_edit_scope", "2.5");
     }},
    {"SightInRange", "frm_range2", "btn_range2_cancel", "btn_range2_OK",
     [](frame_keys_window& t) {
         t.click("mnu_edit_rifle_sightin");
         t.type("txt_range2", "300");
     }},
    {"DeleteCartridge", "frm_delete_cartridge", "btn_delete_cancel", "btn_delete_DELETE",
     [](frame_keys_window& t) {
         t.click("mnu_edit_delete_cartridge");
         auto* chambers = t.find<QComboBox>("combo_delete_chamber");
         t.pick("combo_delete_chamber", chambers->findData(49));
     }},
    {"DeleteRifleReadings", "frm_chrono_delete", "btn_chrono_delete_cancel", "btn_chrono_delete_OK",
     [](frame_keys_window& t) { t.click("mnu_file_delete"); }},
    {"Elevation", "frm_elevation", nullptr, "btn_elev_ok",
     [](frame_keys_window& t) {
         t.click("mnu_options_elev_set");
         t.type("text_elevation", "5");
     }},
    {"Clicks", "frm_moa", nullptr, "btn_moa_ok",
     [](frame_keys_window& t) {
         t.click("mnu_options_set_moa");
         t.type("text_moa", "3");
     }},
};

INSTANTIATE_TEST_SUITE_P(Frames, frame_keys_window, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<frame_case>& i) { return std::string(i.param.name); });

// Escape leaves the frame in the state its Cancel leaves it in; a frame
// without a Cancel stays open as it was.
TEST_P(frame_keys_window, EscapeDoesWhatTheFramesCancelDoes) {
    const frame_case& c = GetParam();
    c.open(*this);
    ASSERT_TRUE(frame(c.frame)->isVisible());
    const QStringList before = state(c.frame);
    press(Qt::Key_Escape);
    const QStringList by_key = state(c.frame);
    if (!c.cancel) {
        EXPECT_EQ(by_key, before);
        EXPECT_TRUE(s.ui.panel_open);
        return;
    }
    c.open(*this);
    ASSERT_TRUE(frame(c.frame)->isVisible());
    QTest::mouseClick(button(c.cancel), Qt::LeftButton);
    EXPECT_EQ(by_key, state(c.frame));
    EXPECT_FALSE(frame(c.frame)->isVisible());
    EXPECT_FALSE(s.ui.panel_open);
}

// A fresh Enter presses the focused button; one held down since before the
// frame opened presses nothing.
TEST_P(frame_keys_window, EnterOnTheFocusedButtonPressesIt) {
    const frame_case& c = GetParam();
    // The Cancel where there is one; else OK, with the value typed.
    QPushButton* b = nullptr;
    int presses = 0;
    hold_key(m.get(), Qt::Key_Return, [&] {
        c.open(*this);
        b = button(c.cancel ? c.cancel : c.ok);
        QObject::connect(b, &QPushButton::clicked, [&presses] { ++presses; });
        b->setFocus(Qt::TabFocusReason);
    });
    ASSERT_TRUE(b->hasFocus());
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(frame(c.frame)->isVisible());
    press(Qt::Key_Return);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(frame(c.frame)->isVisible());
    EXPECT_FALSE(s.ui.panel_open);
}

// The main window showing the program's own boxes, as a person sees them.
class frame_keys_real_boxes : public frame_keys_window {
protected:
    dialogs& boxes() override { return real; }
    void TearDown() override {
        m.reset();
        frame_keys_window::TearDown();
    }
    qt_dialogs real;
};

// Enter pressed on the button or in the text box of a frame that asks a
// question, and held: the question comes up once and stays up, and what it
// asks about stays as it was.
TEST_F(frame_keys_real_boxes, EnterHeldWhereAQuestionComesUpLeavesItUp) {
    const struct {
        const char* name;
        std::function<QWidget*()> open;  // opens the frame; where Enter is pressed
        QString question;
    } cases[] = {
        {"Delete Cartridge",
         [this] {
             click("mnu_edit_delete_cartridge");
             pick("combo_delete_chamber", find<QComboBox>("combo_delete_chamber")->findData(49));
             pick("combo_delete_manu", 0);
             pick("combo_delete_bullet", 0);
             return button("btn_delete_DELETE");
         },
         QStringLiteral("Do you want to FOREVER delete this cartridge?")},
        {"Set Clicks",
         [this] {
             click("mnu_options_set_moa");
             type("text_moa", "200");
             return find<QLineEdit>("text_moa");
         },
         QStringLiteral("Limited to + or - 120 clicks.")},
    };
    const auto handloads = [this] {
        return raw_db(db.path()).number("SELECT COUNT(*) FROM cartridge WHERE manufacturer = 'Handloads'");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* at = c.open();
        at->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(at->hasFocus());
        held_key enter(Qt::Key_Return);
        QString asked;
        bool up = false;
        on_next_modal([&](QWidget* box) {
            asked = qobject_cast<QMessageBox*>(box)->text();
            QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
            enter.repeat(focus);
            up = box->isVisible();
            enter.release(focus);
            if (box->isVisible()) QTest::keyClick(box, Qt::Key_Escape);
        });
        enter.press(at);
        EXPECT_EQ(asked, c.question);
        EXPECT_TRUE(up);
        EXPECT_EQ(handloads(), 1);
    }
}

// A forced new sight-in has no usable Cancel: Escape leaves its range frame.
TEST_F(frame_keys_window, ForcedRangeFrameKeepsEscapeFromClosingIt) {
    m->click("mnu_edit_rifle_scope");
    type("text_edit_scope", "2");
    d.expect_msg(QStringLiteral("If you continue, your rifle definition will be based on this height,\r\n"
                                "and you must enter new sight-in data."),
                 49, "Edit Scope Height", btn_ok);
    button("btn_edit_scope_height_ok")->click();
    d.done();
    ASSERT_TRUE(frame("frm_range2")->isVisible());
    ASSERT_FALSE(button("btn_range2_cancel")->isEnabled());
    press(Qt::Key_Escape);
    EXPECT_TRUE(frame("frm_range2")->isVisible());
    EXPECT_TRUE(s.ui.panel_open);
}

// Preferences opens beside another frame: Escape leaves the frame that holds
// the focus, then the other one.
TEST_F(frame_keys_window, TwoFramesOpenEscapeLeavesTheOneWithTheFocusFirst) {
    m->click("mnu_selectrifle");
    m->click("mnu_edit_pref");
    find<QLineEdit>("txt_speed")->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Escape);
    EXPECT_FALSE(frame("frm_prefs")->isVisible());
    EXPECT_TRUE(frame("frm_select_rifle")->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(frame("frm_select_rifle")->isVisible());
    EXPECT_FALSE(s.ui.panel_open);
}

}  // namespace

// Tarnell > Compensation: temperature, pressure and altitude, the
// Compensation frame, and the pressure and altitude ways of stating them.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTableWidget>
#include <memory>

#include "ballistic/compensation.h"
#include "mainwin/comp_cmds.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "rifles/store.h"
#include "rifles/temp_db.h"

namespace {

// The degree sign, U+00B0, as it appears in the temperature labels.
const QString deg = QString(QChar(0x00B0));
// Label colours are compared with these: black for a value at its standard, light red for one
// being compensated.
const QColor black(0, 0, 0);
const QColor light_red(255, 0, 0);

// The scripted dialogs match prompts and titles exactly, so these strings must equal the text the
// commands show.
const QString temp_prompt = QStringLiteral("Enter shooting temperature.");
const QString temp_title = QStringLiteral("Temperature Compensation");
const QString press_prompt = QStringLiteral("Enter shooting barometric pressure in inches of mercury (\"Hg.).");
const QString press_title = QStringLiteral("Barometer Compensation");
const QString alt_prompt = QStringLiteral("Enter shooting altitude in feet");

class compensation : public ::testing::Test {
protected:
    // Builds the main form on the test store and requires Form_Load to succeed. It then sets the
    // results frame time to 0 and loads the demonstration rifle, whose coefficient .343 the
    // expected compensations start from.
    void start() {
        m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
        ASSERT_TRUE(m->Form_Load());
        m->results()->set_frame_ms(0);
        m->load_demo_rifle();
    }
    void SetUp() override {
        // A fixture that must write settings before the form reads them sets deferred_start and
        // calls start itself.
        if (!deferred_start) start();
    }
    void TearDown() override { d.done(); }

    comp_cmds& c() { return *m->group<comp_cmds>(); }
    void temp(const QString& answer) {
        // The arguments are the prompt, the typed answer, the title, an unset option and the
        // default text the box is expected to offer. That default is the standard value: 59
        // degrees, 29.53 inches or 0 feet.
        d.expect_input(temp_prompt, answer, temp_title, std::nullopt, QStringLiteral("59"));
        m->click("mnu_tarnell_temp");
    }
    void press(const QString& answer) {
        d.expect_input(press_prompt, answer, press_title, std::nullopt, QStringLiteral("29.53"));
        m->click("mnu_tarnell_press");
    }
    void alt(const QString& answer) {
        d.expect_input(alt_prompt, answer, QStringLiteral("Altitude"), std::nullopt, QStringLiteral("0"));
        m->click("mnu_tarnell_alt");
    }
    // A label's text colour is the WindowText role of its palette.
    static QColor colour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }
    // Uses isHidden rather than isVisible, because isVisible is false for any widget whose window
    // is not shown, while isHidden reports only the widget's own hidden state.
    bool frame_shown() { return !c().frm_compensation->isHidden(); }
    // Puts a result on screen as a command would leave it.
    void fake_result() {
        m->results()->Grid1->show();
        m->results()->lbl_MOA->show();
    }
    bool result_shown() { return !m->results()->Grid1->isHidden() || !m->results()->lbl_MOA->isHidden(); }

    bool deferred_start = false;
    temp_db db;
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    // Declared last, so destroyed first: the form goes before the store, session, dialogs and
    // settings it was built with.
    std::unique_ptr<mainform> m;
};

class compensation_alt_stored : public compensation {
protected:
    // The constructor runs before SetUp, so start is skipped there and left to the test.
    compensation_alt_stored() { deferred_start = true; }
};

}  // namespace

TEST_F(compensation, TemperatureIsCutToWholeDegreesOrSwitchedOffAtTheStandard) {
    struct row {
        const char* typed;
        bool on;
        int air_temp;
        const char* shown;  // number part of the label
    };
    // Typed temperatures are taken down to whole degrees: 72.9 gives 72 and -10.5 gives -11. Both
    // ends of the range are accepted. 59, the standard, switches compensation off while still
    // storing and showing 59.
    for (const row& r : {row{"72.9", true, 72, " 72"}, row{"-10.5", true, -11, "-11"}, row{"130", true, 130, " 130"},
                         row{"-50", true, -50, "-50"}, row{"59", false, 59, " 59"}}) {
        temp(QString::fromLatin1(r.typed));
        EXPECT_EQ(s.air.temp_comp, r.on) << r.typed;
        EXPECT_EQ(s.air.air_temp, r.air_temp) << r.typed;
        // temp_factor is the absolute temperature over the standard's: for 72 it is 531.4 / 518.4,
        // about 1.0251.
        EXPECT_DOUBLE_EQ(s.air.temp_factor, (r.air_temp + 459.4) / (59 + 459.4)) << r.typed;
        EXPECT_EQ(c().lbl_temp->text(), "Temperature =" + QString::fromLatin1(r.shown) + deg + "F.") << r.typed;
        EXPECT_EQ(colour(c().lbl_temp), r.on ? light_red : black) << r.typed;
        EXPECT_EQ(frame_shown(), r.on) << r.typed;
        // The coefficient in the summary is disabled while temperature compensation is on.
        EXPECT_EQ(m->summary("summary_bc")->isEnabled(), !r.on) << r.typed;
    }
}

TEST_F(compensation, HundredDegreesCompensatesTheDemonstrationCoefficient) {
    temp("100");
    // The factor is 559.4 / 518.4 for 100 degrees. The compensated coefficient is .343 times this,
    // about .3701, shown to three places with its trailing zero dropped.
    EXPECT_DOUBLE_EQ(s.air.temp_factor, 1.0790895061728396);
    EXPECT_NEAR(s.air.comp_bc, 0.370127700617284, 1e-8);  // .343 kept in single precision
    EXPECT_EQ(c().lbl_bccomp->text(), "Ballistic Coefficient = .37");
    EXPECT_EQ(colour(c().lbl_bccomp), QColor(0, 0, 255));
    // The frame stands beside the summary box, where the Active Cartridge
    // frame stands, at the box's top.
    const QWidget* cart = m->surface()->findChild<QWidget*>("frm_active_cart");
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ(c().frm_compensation->x(), cart->x());
    EXPECT_EQ(c().frm_compensation->width(), cart->width());
    EXPECT_EQ(c().frm_compensation->y(), m->summary_box()->y());
    EXPECT_EQ(c().frm_compensation->title(), "Compensation");
}

TEST_F(compensation, OutOfRangeValuesAreRefusedAndAskedAgain) {
    // Each refused value brings a message box of style 48 and then the same question again. The
    // empty answer ends the command with nothing changed.
    d.expect_input(temp_prompt, "131", temp_title);
    d.expect_msg("Temperature must be between -50 and +130 degrees.", 48, "Temperature");
    d.expect_input(temp_prompt, "-50.5", temp_title);
    d.expect_msg("Temperature must be between -50 and +130 degrees.", 48, "Temperature");
    d.expect_input(temp_prompt, "", temp_title);
    m->click("mnu_tarnell_temp");
    EXPECT_FALSE(s.air.temp_comp);
    EXPECT_EQ(s.air.air_temp, 59);

    d.expect_input(press_prompt, "19.99", press_title);
    d.expect_msg("Must be 20-40 inches of mercury.", 48, "Pressure");
    d.expect_input(press_prompt, "40.01", press_title);
    d.expect_msg("Must be 20-40 inches of mercury.", 48, "Pressure");
    // Both bounds are inclusive: 40 is taken while 40.01 is refused.
    d.expect_input(press_prompt, "40", press_title);
    m->click("mnu_tarnell_press");
    EXPECT_TRUE(s.air.pressure_comp);
    EXPECT_DOUBLE_EQ(s.air.air_pressure, 40);

    // 10000.5 lies above the 10,000-foot bound, while 10000 itself is accepted in the altitude
    // test below.
    d.expect_input(alt_prompt, "10000.5", "Altitude");
    d.expect_msg("Must be 0-10,000 feet.", 48, "Altitude");
    d.expect_input(alt_prompt, "-1", "Altitude");
    d.expect_msg("Must be 0-10,000 feet.", 48, "Altitude");
    d.expect_input(alt_prompt, "", "Altitude");
    m->click("mnu_tarnell_alt");
    EXPECT_DOUBLE_EQ(s.air.air_pressure, 40);  // Cancel leaves everything as it was
}

TEST_F(compensation, TypedPressureIsCutToHundredthsAsTyped) {
    struct row {
        const char* typed;
        double pressure;
        const char* label;
    };
    // Pressure is cut, not rounded, to hundredths, and the label shows the cut value without
    // trailing zeros. 29.531 still switches compensation on even though its cut value equals the
    // standard; only typing 29.53 switches it off.
    for (const row& r : {row{"28.999", 28.99, "Barometric Pressure = 28.99\"Hg."},
                         row{"20.06", 20.06, "Barometric Pressure = 20.06\"Hg."},
                         row{"25", 25, "Barometric Pressure = 25\"Hg."},
                         row{"29.531", 29.53, "Barometric Pressure = 29.53\"Hg."}}) {
        press(QString::fromLatin1(r.typed));
        EXPECT_TRUE(s.air.pressure_comp) << r.typed;
        EXPECT_EQ(s.air.air_pressure, r.pressure) << r.typed;
        // pressure_factor is the standard 29.53 over the pressure: 29.53 / 25 gives 1.1812.
        EXPECT_EQ(s.air.pressure_factor, 29.53 / r.pressure) << r.typed;
        EXPECT_EQ(c().lbl_pressure->text(), QString::fromLatin1(r.label)) << r.typed;
        EXPECT_EQ(colour(c().lbl_pressure), light_red) << r.typed;
    }
    press("25.00");
    // .343 * 29.53 / 25 = .40515, shown to three places as .405.
    EXPECT_EQ(c().lbl_bccomp->text(), "Ballistic Coefficient = .405");
    press("29.53");
    EXPECT_FALSE(s.air.pressure_comp);
    EXPECT_DOUBLE_EQ(s.air.pressure_factor, 1);
    EXPECT_EQ(c().lbl_pressure->text(), "Barometric Pressure = 29.53\"Hg.");
    EXPECT_EQ(colour(c().lbl_pressure), black);
    EXPECT_FALSE(frame_shown());
}

TEST_F(compensation, AltitudeGivesThePressureOfTheAltitudeAsTyped) {
    struct row {
        const char* typed;
        int altitude;
        double pressure;
        const char* label;
    };
    // The label and air_altitude take the altitude cut to whole feet, but the pressure is computed
    // from the altitude as typed. So 2500.7 gives a different pressure than 2500 would.
    for (const row& r : {row{"1000", 1000, 28.48, "Altitude = 1000'"}, row{"5000", 5000, 24.66, "Altitude = 5000'"},
                         row{"10000", 10000, 20.53, "Altitude = 10000'"},
                         row{"2500.7", 2500, altitude_to_pressure(2500.7), "Altitude = 2500'"}}) {
        alt(QString::fromLatin1(r.typed));
        EXPECT_TRUE(s.air.pressure_comp) << r.typed;
        EXPECT_EQ(s.air.air_altitude, r.altitude) << r.typed;
        EXPECT_DOUBLE_EQ(s.air.air_pressure, r.pressure) << r.typed;
        EXPECT_EQ(c().lbl_pressure->text(), QString::fromLatin1(r.label)) << r.typed;
        EXPECT_TRUE(frame_shown()) << r.typed;
    }
    EXPECT_NE(altitude_to_pressure(2500.7), altitude_to_pressure(2500));
    // Altitude 0 switches pressure compensation off and restores the standard pressure.
    alt("0");
    EXPECT_FALSE(s.air.pressure_comp);
    EXPECT_DOUBLE_EQ(s.air.air_pressure, 29.53);
    EXPECT_EQ(c().lbl_pressure->text(), "Altitude = Sea Level");
    EXPECT_EQ(colour(c().lbl_pressure), black);
    EXPECT_EQ(s.air.air_altitude, 2500);  // the last altitude typed stays
}

TEST_F(compensation, SwitchingOneOffWhileTheOtherStaysOnClearsTheResult) {
    temp("100");
    press("25");
    // With both on, comp_bc is .343 times the temperature factor times the pressure factor.
    const double both = s.air.comp_bc;
    fake_result();
    // Temperature goes off while pressure stays on, so comp_bc falls back to .343 * 29.53 / 25,
    // about .40515. The summary coefficient stays disabled because one compensation is still on.
    temp("59");
    EXPECT_FALSE(result_shown());          // the coefficient in use changed
    EXPECT_NE(s.air.comp_bc, both);
    EXPECT_NEAR(s.air.comp_bc, 0.4051516, 1e-6);
    EXPECT_TRUE(frame_shown());            // pressure is still compensated
    EXPECT_FALSE(m->summary("summary_bc")->isEnabled());

    fake_result();
    // With pressure off as well, nothing is compensated: the frame hides and the summary
    // coefficient is enabled again.
    press("29.53");
    EXPECT_FALSE(result_shown());
    EXPECT_FALSE(frame_shown());
    EXPECT_TRUE(m->summary("summary_bc")->isEnabled());
}

TEST_F(compensation, ModeSwitchShowsTheZerosPressureOrAltitude) {
    // zero_pressure is given as stored, with a leading space. show_altitude turns it into the
    // zero's altitude, " 990'" for 28.49 and "Sea Level" for 29.53, and swaps which of the
    // pressure and altitude commands is visible.
    s.rifle.zero_pressure = " 28.49";
    c().show_altitude();
    EXPECT_EQ(s.rifle.zero_altitude, " 990'");
    EXPECT_EQ(m->summary("summary_conditions")->text(), "at T=  59" + deg + "F, Altitude =  990'");
    EXPECT_EQ(c().lbl_pressure->text(), "Altitude =  990'");
    EXPECT_TRUE(m->action("mnu_tarnell_alt")->isVisible());
    EXPECT_FALSE(m->action("mnu_tarnell_press")->isVisible());

    // show_pressure reverses the swap and shows the zero's stored pressure in the summary and the
    // label.
    c().show_pressure();
    EXPECT_EQ(m->summary("summary_conditions")->text(), "at T=  59" + deg + "F, B.P. =  28.49\"Hg.");
    EXPECT_EQ(c().lbl_pressure->text(), "Barometric Pressure = 28.49\"Hg.");
    EXPECT_FALSE(m->action("mnu_tarnell_alt")->isVisible());
    EXPECT_TRUE(m->action("mnu_tarnell_press")->isVisible());

    s.rifle.zero_pressure = " 29.53";
    c().show_altitude();
    EXPECT_EQ(s.rifle.zero_altitude, "Sea Level");
    EXPECT_EQ(c().lbl_pressure->text(), "Altitude = Sea Level");
    EXPECT_FALSE(s.air.pressure_comp);  // neither switch touches the conditions
    EXPECT_DOUBLE_EQ(s.air.air_pressure, 29.53);
}

TEST_F(compensation_alt_stored, StoredAltitudeEntryStartsInAltitudeMode) {
    // use_alt is written before start so the form reads it while loading.
    settings.write("brevanta", "startup", "use_alt", "True");
    start();
    EXPECT_TRUE(m->action("mnu_tarnell_alt")->isVisible());
    EXPECT_FALSE(m->action("mnu_tarnell_press")->isVisible());
    EXPECT_EQ(c().lbl_temp->text(), "Temperature = 59" + deg + "F.");
    // The toolbar's pressure key asks for the altitude.
    d.expect_input(alt_prompt, "1000", "Altitude");
    // In altitude mode the toolbar's pressure key asks for an altitude, and 1000 feet becomes
    // 28.48 inches.
    m->ButtonClick("press");
    EXPECT_DOUBLE_EQ(s.air.air_pressure, 28.48);
}

#pragma once
// The main window showing the longest texts its boxes of fixed size take: a
// stored .45-70 zeroed at 500 yards on 30 May in 130 °F air at 39.99 "Hg
// with a 5.5-inch scope and a velocity of 4263 ft/s measured that day; the
// compensation at -50 °F and 39.99 "Hg; a 300-grain active cartridge with its
// own measured velocity; 240 clicks down at 1/8 MOA and 45 degrees downhill;
// a 50 mph wind and a 100 mph target; the edit frames and the preferences.
// Every label and text box is looked at in each of these states.

#include <string>
#include <vector>

#include "mainwin/active_cart.h"
#include "mainwin/elev_clicks.h"
#include "mainwin/prefs.h"
#include "mainwin/results_area.h"
#include "select_rifle_fixture.h"
#include "shown_whole.h"

class extreme_window : public rifle_window {
protected:
    void SetUp() override {
        rifle_window::SetUp();
        rifle_row r = rifle("Govt", 3);
        r.chamb_id = 70;
        r.cart_ID = 116;
        r.scope = 5.5f;
        r.Z_yards = 500;
        r.z_date = ymd(2026, 5, 30);
        r.temp = 130;
        r.bp = 39.99;
        add(r);
        s.db->insert_chrono(chrono_row{3, 116, 4263, ymd(2026, 5, 30)}, {}, {}, {});
        s.db->insert_chrono(chrono_row{3, 117, 4263, ymd(2026, 5, 30)}, {}, {}, {});
        s.ui.focus_done = true;
        s.settings.hints_on = false;
        m->results()->set_frame_ms(0);
        m->set_size_twips(9432, 6024);
        m->show();
    }

    // The boxes not shown whole in each state, named by the state.
    std::vector<std::string> cut_in_each_state() {
        std::vector<std::string> cut;
        auto look = [&](const char* state) {
            for (const std::string& c : shown_whole::cut_boxes(m.get())) cut.push_back(std::string(state) + ", " + c);
        };
        elev_clicks& ec = *m->group<elev_clicks>();
        choose("Govt");
        EXPECT_TRUE(m->summary("summary_mv")->text().startsWith(" 4263 f/s measured "));
        look("the rifle loaded");
        m->click("mnu_resolution_eigth");
        m->click("mnu_options_set_moa");
        ec.text_moa->setText("-240");
        EXPECT_TRUE(ec.text_moa->isVisibleTo(m.get()));
        look("the clicks panel");
        ec.btn_moa_ok->click();
        m->click("mnu_options_elev_set");
        ec.text_elevation->setText("-45");
        EXPECT_TRUE(ec.text_elevation->isVisibleTo(m.get()));
        look("the elevation panel");
        ec.btn_elev_ok->click();
        d.expect_input(QStringLiteral("Enter shooting temperature."), QStringLiteral("-50"),
                       QStringLiteral("Temperature Compensation"));
        m->click("mnu_tarnell_temp");
        d.expect_input(QStringLiteral("Enter shooting barometric pressure in inches of mercury (\"Hg.)."),
                       QStringLiteral("39.99"));
        m->click("mnu_tarnell_press");
        EXPECT_TRUE(m->s.air.temp_comp && m->s.air.pressure_comp);
        look("the compensation");
        active_cartridge_group& ac = *m->group<active_cartridge_group>();
        m->click("mnu_cartridge_select");
        ac.combo_manu2->setCurrentIndex(ac.combo_manu2->findText(QStringLiteral("Winchester")));
        ac.combo_wt2->setCurrentIndex(ac.combo_wt2->findText(QStringLiteral(" 300gr. Super-X Jacketed Hollow Point")));
        ac.btn_cart_OK_button->click();
        EXPECT_TRUE(ac.lbl_active_mv->text().startsWith(" 4263 f/s measured "));
        look("the active cartridge");
        m->s.settings.target_speed = 100;
        d.expect_input(QStringLiteral("Enter wind speed in mph."), QStringLiteral("50"), QStringLiteral("Wind Drift"));
        m->click("mnu_options_wind");
        d.expect_input(QStringLiteral("Enter distance in yards."), QStringLiteral("300"),
                       QStringLiteral("Calculate Error"));
        m->click("mnu_calc_vel");
        EXPECT_FALSE(m->results()->lbl_lead->isHidden());
        EXPECT_FALSE(m->results()->lbl_wdrift->isHidden());
        look("the graphic");

        m->click("mnu_cartridge_clear");
        m->click("mnu_options_clear_moa");
        m->click("mnu_options_elev_zero");
        m->click("mnu_edit_rifle_scope");
        EXPECT_TRUE(m->findChild<QLineEdit*>(QStringLiteral("text_edit_scope"))->text().endsWith(QStringLiteral("5.5")));
        look("the scope height frame");
        m->findChild<QPushButton*>(QStringLiteral("btn_edit_scope_height_cancel"))->click();
        m->click("mnu_edit_rifle_sightin");
        EXPECT_TRUE(m->findChild<QLineEdit*>(QStringLiteral("txt_range2"))->text().endsWith(QStringLiteral("500")));
        look("the sight-in range frame");
        m->findChild<QPushButton*>(QStringLiteral("btn_range2_cancel"))->click();
        m->click("mnu_edit_pref");
        prefs_group& p = *m->group<prefs_group>();
        p.txt_speed->setText(QStringLiteral(" 100"));
        p.txt_chrono->setText(QStringLiteral(" 60"));
        look("the preferences");
        p.btn_prefs_cancel_button->click();
        return cut;
    }
};

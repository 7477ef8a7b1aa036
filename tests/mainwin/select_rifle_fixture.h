#pragma once
// A main window over a private copy of the database, with stored rifles added
// for the test and helpers that choose in the Select Rifle frame.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "mainwin/mainform.h"
#include "mainwin/select_rifle.h"
#include "platform/canvas.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "rifles/store.h"
#include "reports/qt_print.h"
#include "rifles/stored_rows.h"
#include "rifles/temp_db.h"

inline std::chrono::year_month_day ymd(int y, unsigned mo, unsigned d) {
    return std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{mo}, std::chrono::day{d}};
}

inline QDate qdate(const std::chrono::year_month_day& d) {
    return QDate(int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

// A 7mm Remington Magnum (chamber 49) with the catalogue's 150-grain
// Super-X (cartridge 27), zeroed at 200 yards in standard air.
inline rifle_row stored_rifle(const std::string& name, std::int32_t id) {
    rifle_row r;
    r.Name = name;
    r.gun_ID = id;
    r.chamb_id = 49;
    r.cart_ID = 27;
    r.scope = 1.5f;
    r.temp = 59;
    r.bp = 29.53;
    r.Z_yards = 200;
    r.z_date = ymd(2024, 5, 17);
    r.theta = 0.0021;
    r.num_shots = 5;
    r.sigma = 120;
    return r;
}

class rifle_window : public ::testing::Test {
protected:
    void SetUp() override {
        m = std::make_unique<mainform>(s, boxes(), settings, [this] { return store::open(db.path()); });
        ASSERT_TRUE(m->Form_Load());
    }
    void TearDown() override { d.done(); }
    // The boxes the main window shows: the scripted ones, unless a test
    // shows the real ones.
    virtual dialogs& boxes() { return d; }

    rifle_row rifle(const std::string& name, std::int32_t id) { return stored_rifle(name, id); }
    // Stored under its own key.
    void add(const rifle_row& r) { put_rifle(db.path(), r); }
    // One of the user's own cartridges (.3, 3000 ft/s) for a chamber.
    static cartridge_row user_cartridge(std::int32_t chamber, const std::string& maker, std::int32_t weight,
                                        const std::string& type, const std::string& bullet) {
        cartridge_row c;
        c.chamb_ID = chamber;
        c.manufacturer = maker;
        c.Type = type;
        c.bullet = bullet;
        c.Weight = weight;
        c.bc = 0.3f;
        c.mv = 3000;
        c.added = true;
        return c;
    }
    // The same, stored; its key.
    std::int32_t add_user_cartridge(std::int32_t chamber, const std::string& maker, std::int32_t weight,
                                    const std::string& type, const std::string& bullet) {
        return s.db->add_cartridge(user_cartridge(chamber, maker, weight, type, bullet));
    }

    select_rifle_group& sel() { return *m->group<select_rifle_group>(); }
    QComboBox* list() { return sel().list_select_rifle; }

    // File > Select Rifle, choose the name, OK.
    void choose(const QString& name) {
        m->click("mnu_selectrifle");
        const int i = list()->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        list()->setCurrentIndex(i);
        sel().sel_rifle_OK_button->click();
    }

    QString summary(const char* name) { return m->summary(name)->text(); }

    temp_db db;
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
};

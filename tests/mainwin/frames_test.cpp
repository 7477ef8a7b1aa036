// The frames of the main window drawn whole: opaque, wide enough for their
// longest texts, the frames beside the summary box keeping to its width, and
// an open input frame staying over the Compensation frame; under a locale
// with a long short date and one with a short one.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <algorithm>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

#include "mainwin/active_cart.h"
#include "mainwin/comp_cmds.h"
#include "mainwin/results_area.h"
#include "mainwin/wind_lead.h"
#include "platform/cut_text.h"
#include "platform/form_frame.h"
#include "locale_guard.h"
#include "select_rifle_fixture.h"

namespace {

const QString deg = QString(QChar(0x00B0));

class frames : public rifle_window, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        locale_.emplace(GetParam());
        rifle_window::SetUp();
    }
    void TearDown() override {
        rifle_window::TearDown();
        locale_.reset();
    }
    canvas* sf() { return m->surface(); }
    QGroupBox* frame(const char* name) { return sf()->findChild<QGroupBox*>(QLatin1String(name)); }
    comp_cmds& comp() { return *m->group<comp_cmds>(); }

    // A stored rifle zeroed at 250 yards on 14 Dec 2026 in the given air,
    // with a measured velocity for its own cartridge.
    void add_zeroed(const std::string& name, std::int32_t id, double temp) {
        rifle_row r = rifle(name, id);
        r.temp = temp;
        r.Z_yards = 250;
        r.z_date = ymd(2026, 12, 14);
        add(r);
        s.db->insert_chrono(chrono_row{id, 27, 3050, ymd(2026, 12, 14)}, {}, {}, {});
    }

    // Tarnell > Compensation > Temperature, 130 degrees: the Compensation
    // frame shows.
    void hot_day() {
        d.expect_input(QStringLiteral("Enter shooting temperature."), QStringLiteral("130"),
                       QStringLiteral("Temperature Compensation"), std::nullopt, QStringLiteral("59"));
        m->click("mnu_tarnell_temp");
    }

    // The catalogue's longest maker, type and bullet made the active
    // cartridge, its velocity measured today or not.
    void make_longest_active(bool measured) {
        active_cart& a = s.active;
        a.active_maker = "Hornady";
        a.active_type = "American Whitetail";
        a.active_bullet = "Positive Expanding Pt";
        a.active_weight = 150;
        a.trial_mv = 3050;
        a.trial_bc = 0.343f;
        a.mv_measured = measured;
        if (measured) a.measured_date = ymd(2026, 12, 14);
        m->group<active_cartridge_group>()->new_active();
    }

    // The widest rifle the store holds: a 25-letter name and a cartridge of
    // its own with 25-letter maker, type and bullet, measured 14 Dec 2026.
    void add_widest(std::int32_t id) {
        const std::string w(25, 'W');
        rifle_row r = rifle(w, id);
        r.cart_ID = add_user_cartridge(49, w, 550, w, w);
        r.temp = 80;
        r.Z_yards = 250;
        r.z_date = ymd(2026, 12, 14);
        add(r);
        s.db->insert_chrono(chrono_row{id, r.cart_ID, 4200, ymd(2026, 12, 14)}, {}, {}, {});
        choose(QString::fromStdString(w));
    }

    // The widest active cartridge: 25-letter maker, type and bullet, measured.
    void make_widest_active() {
        active_cart& a = s.active;
        a.active_maker = std::string(25, 'W');
        a.active_type = std::string(25, 'W');
        a.active_bullet = std::string(25, 'M');
        a.active_weight = 550;
        a.trial_mv = 4200;
        a.trial_bc = 0.9f;
        a.mv_measured = true;
        a.measured_date = ymd(2026, 12, 14);
        m->group<active_cartridge_group>()->new_active();
    }

    // Options > Elevation > Set and Options > Scope Clicks > Set, a value, OK.
    void set_panel(const char* open, const char* text, const QString& value, const char* ok) {
        m->click(open);
        sf()->findChild<QLineEdit*>(QLatin1String(text))->setText(value);
        sf()->findChild<QPushButton*>(QLatin1String(ok))->click();
    }
    void set_elevation(const QString& degrees) {
        set_panel("mnu_options_elev_set", "text_elevation", degrees, "btn_elev_ok");
    }
    void set_clicks(const QString& clicks) { set_panel("mnu_options_set_moa", "text_moa", clicks, "btn_moa_ok"); }

    // Every shown label holds its whole text and ends inside the frame's
    // right border; so does the caption; the frame keeps its design width
    // and ends inside the window. A text the frame has no room for (only the
    // widest texts, `may_cut`) shows cut short with "...", whole as its tip.
    void expect_whole(const QGroupBox* f, int design_twips, bool may_cut = false) {
        SCOPED_TRACE(f->objectName().toStdString());
        EXPECT_GE(f->width(), sf()->px(design_twips));
        EXPECT_LE(f->x() + f->width(), m->width());
        auto expect_shown = [may_cut](const QString& whole, const QString& shown, const QString& tip) {
            if (shown == whole) return;
            EXPECT_TRUE(may_cut) << whole.toStdString();
            EXPECT_TRUE(shown.endsWith(QLatin1String("..."))) << shown.toStdString();
            EXPECT_TRUE(whole.startsWith(shown.chopped(3))) << shown.toStdString();
            EXPECT_EQ(tip, whole);
        };
        const QFontMetrics caption(f->font());
        const auto* captioned = dynamic_cast<const form_frame*>(f);
        const QString title = captioned ? captioned->shown_title() : f->title();
        expect_shown(f->title(), title, f->toolTip());
        // The caption stands 6 pixels in, with 2 of room on each side.
        EXPECT_LE(6 + 2 + caption.horizontalAdvance(title) + 2, f->width() - 1) << title.toStdString();
        for (const QLabel* l : f->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (l->isHidden()) continue;
            SCOPED_TRACE(l->objectName().toStdString() + ": " + l->text().toStdString());
            const QString shown = shown_text(l);
            expect_shown(l->text(), shown, l->toolTip());
            if (shown == l->text()) {
                EXPECT_GE(l->width(), l->sizeHint().width());
            } else {
                EXPECT_LE(l->fontMetrics().horizontalAdvance(shown) + 1, l->contentsRect().width());
            }
            EXPECT_LE(l->x() + l->width(), f->width() - 1);
        }
    }

    // The Active Cartridge frame at the summary box's right edge, the
    // Compensation frame on the Active Cartridge frame's left and width, as
    // clear of the summary's texts as they are of its border.
    void expect_beside_summary(bool may_cut = false) {
        const QGroupBox* box = m->summary_box();
        const QGroupBox* cart = frame("frm_active_cart");
        EXPECT_NEAR(sf()->tw(cart->x()), sf()->tw(box->x() + box->width()) - 25, sf()->twips_per_pixel());
        const QGroupBox* c = comp().frm_compensation;
        if (c->isHidden()) return;
        EXPECT_EQ(c->x(), cart->x());
        EXPECT_GE(c->width(), cart->width());
        expect_whole(c, 0, may_cut);
        for (const QLabel* l : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (l->isHidden()) continue;
            EXPECT_LE(box->x() + l->x() + l->fontMetrics().horizontalAdvance(shown_text(l)) + frame_text_room, c->x())
                << l->objectName().toStdString();
        }
    }

private:
    std::optional<locale_guard> locale_;
};

INSTANTIATE_TEST_SUITE_P(Locales, frames, ::testing::ValuesIn(test_locales), locale_test_name);

TEST_P(frames, TheSummaryBoxHoldsItsLongestLinesAndItsNeighboursFollowIt) {
    struct air {
        double temp;
        bool altitude;
        bool switched;   // loaded in pressure entry, then switched to altitude entry
        const char* conditions;
        // Two 25-character names (names are unique): a real one and the
        // widest there is.
        const char* names[2];
    };
    const air airs[] = {
        {80, true, true, "at T=  80°F, Altitude = Sea Level",
         {"Winchester Model 70 Extra", "WWWWWWWWWWWWWWWWWWWWWWWWW"}},
        {59, true, false, "at T=  59°F, Altitude = Sea Level",
         {"Winchester Model 70 Extr1", "WWWWWWWWWWWWWWWWWWWWWWWWM"}},
        {80, false, false, "at T=  80°F, B.P. =  29.53\"Hg.",
         {"Winchester Model 70 Extr2", "MWWWWWWWWWWWWWWWWWWWWWWWW"}},
    };
    add(rifle("B", 49));
    choose("B");
    const int short_width = m->summary_box()->width();
    std::int32_t id = 50;
    for (const air& a : airs) {
        for (const char* name : a.names) {
            const bool widest = name == a.names[1];
            SCOPED_TRACE(std::string(name) + " / " + a.conditions);
            add_zeroed(name, id++, a.temp);
            s.settings.altitude_entry = a.altitude && !a.switched;
            choose(QString::fromLatin1(name));
            if (a.switched) {
                s.settings.altitude_entry = true;
                comp().show_altitude();
            }
            EXPECT_EQ(m->summary_box()->title(), QString::fromLatin1(name));
            EXPECT_EQ(summary("summary_conditions"), QString::fromUtf8(a.conditions));
            const QString date = mainform::short_date(QDate(2026, 12, 14));
            EXPECT_EQ(summary("summary_yards"), "250 yd. sight in on " + date);
            EXPECT_EQ(summary("summary_mv"), " 3050 f/s measured " + date);
            expect_whole(m->summary_box(), 2430, widest);
            // The widest name always widens the box; a real one may fit the
            // design width when the date is short.
            if (widest) EXPECT_GT(m->summary_box()->width(), short_width);
            else EXPECT_GE(m->summary_box()->width(), short_width);
            // The sight-in range edit writes the range with its leading blank.
            m->summary("summary_yards")->setText(" 250 yd. sight in on " + date);
            expect_whole(m->summary_box(), 2430, widest);
            hot_day();
            expect_beside_summary();
        }
    }
    // A short name after the long ones: the box is as narrow as before.
    choose("B");
    EXPECT_EQ(m->summary_box()->width(), short_width);
    expect_beside_summary();
}

TEST_P(frames, TheActiveCartridgeFrameHoldsAMeasuredVelocityAndTheCompensationFrameFollowsIt) {
    add_zeroed("WWWWWWWWWWWWWWWWWWWWWWWWW", 50, 80);
    choose("WWWWWWWWWWWWWWWWWWWWWWWWW");
    hot_day();
    // The catalogue's longest maker and type and bullet, with a measured velocity.
    make_longest_active(true);
    const QGroupBox* cart = frame("frm_active_cart");
    EXPECT_EQ(cart->findChild<QLabel*>("lbl_active_mv")->text(),
              " 3050 f/s measured " + mainform::short_date(QDate(2026, 12, 14)));
    expect_whole(cart, 2550);
    expect_beside_summary();
    EXPECT_EQ(comp().frm_compensation->width(), cart->width());
    // A caption set while both stand beside the box: they move with its edge.
    m->summary_box()->setTitle(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMM"));
    expect_whole(m->summary_box(), 2430, true);
    expect_beside_summary();
}

TEST_P(frames, AClosedListShowsALongNameCutShortWithItsWholeNameAsTip) {
    // Select Rifle's rifles and Select Cartridge's makers.
    const char* names[] = {"B", "Winchester Model 70 Extra", "WWWWWWWWWWWWWWWWWWWWWWWWW"};
    std::int32_t id = 50;
    for (const char* name : names) {
        add(rifle(name, id++));
        add_user_cartridge(49, name, 150, "Type", "Bullet");
    }
    m->show();
    struct closed_list {
        const char* open;
        std::function<cut_list*()> list;
        const char* cancel;
    };
    const closed_list lists[] = {
        {"mnu_selectrifle", [this] { return sel().list_select_rifle; }, "btn_sel_rifle_cancel"},
        {"mnu_cartridge_select", [this] { return m->group<active_cartridge_group>()->combo_manu2; },
         "btn_cart_cancel"},
    };
    choose("B");
    for (const closed_list& c : lists) {
        SCOPED_TRACE(c.open);
        m->click(c.open);
        cut_list* l = c.list();
        const QFontMetrics fm(l->font());
        for (const char* name : names) {
            SCOPED_TRACE(name);
            l->setCurrentIndex(l->findText(QString::fromLatin1(name)));
            ASSERT_EQ(l->currentText(), QLatin1String(name));
            const QString shown = l->shown_text();
            EXPECT_LE(fm.horizontalAdvance(shown) + 1, l->text_room());
            if (shown == QLatin1String(name)) {
                EXPECT_TRUE(l->toolTip().isEmpty());
            } else {
                EXPECT_TRUE(shown.endsWith(QLatin1String("...")));
                EXPECT_TRUE(QString::fromLatin1(name).startsWith(shown.chopped(3)));
                EXPECT_EQ(l->toolTip(), QLatin1String(name));
            }
        }
        // The widest name is one to cut.
        EXPECT_NE(l->shown_text(), l->currentText());
        // The open list shows every name whole.
        l->showPopup();
        EXPECT_GE(l->view()->viewport()->width(), l->view()->sizeHintForColumn(0));
        l->hidePopup();
        sf()->findChild<QPushButton*>(QLatin1String(c.cancel))->click();
    }
}

TEST_P(frames, EveryFrameOfTheWindowPaintsItsWholeRectangle) {
    add_zeroed("Alpha", 50, 80);
    choose("Alpha");
    m->show();
    // Whatever the window draws under a frame is magenta.
    const QColor under(255, 0, 255);
    sf()->set_back_color(under);
    const auto all = sf()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    QStringList names;
    for (QGroupBox* f : all) {
        names << f->objectName();
        f->hide();
    }
    for (const char* name : {"summary_box", "frm_compensation", "frm_active_cart", "frm_elevation", "frm_moa",
                             "frm_select_rifle", "frm_prefs", "frm_edit_scope", "frm_range2", "frm_cartridge2",
                             "frm_chrono_delete", "frm_delete_cartridge"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    for (QGroupBox* f : all) {
        SCOPED_TRACE(f->objectName().toStdString());
        f->show();
        const QImage shot = sf()->grab(f->geometry()).toImage();
        int seen = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) seen += shot.pixelColor(x, y) == under;
        EXPECT_EQ(seen, 0);
        f->hide();
    }
}

TEST_P(frames, AnOpenPanelStaysOverTheCompensationFrame) {
    add_zeroed("Alpha", 50, 80);
    choose("Alpha");
    struct command {
        const char* item;
        const char* prompt;
        const char* title;
        const char* answer;
        const char* standard;
    };
    const command commands[] = {
        {"mnu_tarnell_temp", "Enter shooting temperature.", "Temperature Compensation", "80", "59"},
        {"mnu_tarnell_press", "Enter shooting barometric pressure in inches of mercury (\"Hg.).",
         "Barometer Compensation", "28", "29.53"},
        {"mnu_tarnell_alt", "Enter shooting altitude in feet", "Altitude", "5000", "0"},
    };
    struct panel {
        const char* open;
        const char* frame;
        const char* ok;
    };
    const panel panels[] = {{"mnu_options_elev_set", "frm_elevation", "btn_elev_ok"},
                            {"mnu_options_set_moa", "frm_moa", "btn_moa_ok"}};
    const QObjectList& order = sf()->children();   // lowest first
    for (const panel& p : panels) {
        for (const command& c : commands) {
            SCOPED_TRACE(std::string(p.frame) + " / " + c.item);
            m->click(p.open);
            QGroupBox* open = frame(p.frame);
            ASSERT_FALSE(open->isHidden());
            d.expect_input(QString::fromLatin1(c.prompt), QString::fromLatin1(c.answer), QString::fromLatin1(c.title),
                           std::nullopt, QString::fromLatin1(c.standard));
            m->click(c.item);
            QGroupBox* shown = comp().frm_compensation;
            ASSERT_FALSE(shown->isHidden());
            EXPECT_GT(order.indexOf(open), order.indexOf(shown));
            // Still over the summary box and the Active Cartridge frame it touches.
            EXPECT_GT(order.indexOf(shown), order.indexOf(m->summary_box()));
            EXPECT_GT(order.indexOf(shown), order.indexOf(frame("frm_active_cart")));
            sf()->findChild<QPushButton*>(QLatin1String(p.ok))->click();
            ASSERT_TRUE(open->isHidden());
        }
    }
}

TEST_P(frames, TheSettingsSentencesKeepToTheSummaryBoxCornerWhenItWidens) {
    add_zeroed("Alpha", 50, 80);
    choose("Alpha");
    set_elevation("10");
    set_clicks("5");
    const QLabel* elevation = sf()->findChild<QLabel*>("lbl_elevation");
    const QLabel* clicks = sf()->findChild<QLabel*>("lbl_set_moa");
    const int narrow = m->summary_box()->width();
    const int top_gap = elevation->y() - clicks->y();
    m->summary_box()->setTitle(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMM"));
    ASSERT_GT(m->summary_box()->width(), narrow);
    const QGroupBox* box = m->summary_box();
    for (const QLabel* l : {elevation, clicks}) {
        ASSERT_FALSE(l->isHidden());
        EXPECT_NEAR(sf()->tw(l->x()), sf()->tw(box->x() + box->width()) - 30, sf()->twips_per_pixel());
    }
    EXPECT_EQ(elevation->y() - clicks->y(), top_gap);
}

TEST_P(frames, ASentenceThatWrapsKeepsItsLinesAligned) {
    // A window narrowed by hand leaves the sentences too little room beside
    // the Active Cartridge frame: they wrap, every line standing in by the
    // two blanks the sentence begins with.
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.get()));
    add_zeroed("Alpha", 50, 80);
    choose("Alpha");
    make_longest_active(false);
    m->set_size_twips(7500, 6430);
    QTest::qWait(0);
    set_elevation("-45");
    set_clicks("-120");
    for (const char* name : {"lbl_elevation", "lbl_set_moa"}) {
        SCOPED_TRACE(name);
        QLabel* l = sf()->findChild<QLabel*>(QLatin1String(name));
        ASSERT_TRUE(l->wordWrap());
        EXPECT_LE(l->x() + l->width(), sf()->width());
        EXPECT_GE(l->height(), l->heightForWidth(l->width()));
        // The first red pixel of each line of text.
        const QImage shot = l->grab().toImage();
        std::vector<int> starts;
        bool in_line = false;
        for (int y = 1; y < shot.height() - 1; ++y) {
            int first = -1;
            for (int x = 1; x < shot.width() - 1 && first < 0; ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 100 && c.blue() < 100) first = x;
            }
            if (first >= 0 && !in_line) starts.push_back(first);
            else if (first >= 0) starts.back() = std::min(starts.back(), first);
            in_line = first >= 0;
        }
        ASSERT_GE(starts.size(), 2u);
        const auto [lo, hi] = std::minmax_element(starts.begin(), starts.end());
        EXPECT_LE(*hi - *lo, 2);
    }
}

TEST_P(frames, TheWidestCartridgeAndTheSettingsSentencesStayInsideTheWindow) {
    // The widest texts there are, in the summary box and the Active
    // Cartridge frame, with a temperature and a wind set: the frames and the
    // sentences at their corner fit the window at its normal size, maximized
    // on a screen 1024 pixels wide and on a wider one, and leave the wind
    // picture and its speed clear; the frames show the texts they have no
    // room for cut short, whole as tips.
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m.get()));
    const int normal_width = m->width_twips();
    d.expect_input(QStringLiteral("Enter wind speed in mph."), QStringLiteral("10"), QStringLiteral("Wind Drift"),
                   std::nullopt, QStringLiteral("10"));
    m->click("mnu_options_wind");
    const wind_lead& wind = m->results()->wind();
    ASSERT_FALSE(wind.image_cloud->isHidden());
    ASSERT_EQ(wind.lbl_cloud->text(), QStringLiteral(" 10 mph"));
    const QGroupBox* cart = frame("frm_active_cart");
    const QLabel* elevation = sf()->findChild<QLabel*>("lbl_elevation");
    const QLabel* clicks = sf()->findChild<QLabel*>("lbl_set_moa");
    auto expect_cloud_clear = [&] {
        for (const QWidget* w : {static_cast<const QWidget*>(m->summary_box()), static_cast<const QWidget*>(cart),
                                 static_cast<const QWidget*>(comp().frm_compensation),
                                 static_cast<const QWidget*>(elevation), static_cast<const QWidget*>(clicks)})
            for (const QWidget* cloud : {static_cast<const QWidget*>(wind.image_cloud),
                                         static_cast<const QWidget*>(wind.lbl_cloud)})
                if (!w->isHidden()) {
                    EXPECT_FALSE(w->geometry().intersects(cloud->geometry()))
                        << w->objectName().toStdString() << " over " << cloud->objectName().toStdString();
                }
    };
    // The summary box alone, then with each frame beside it.
    add_widest(50);
    expect_cloud_clear();
    hot_day();
    expect_cloud_clear();
    make_widest_active();
    struct settings {
        const char* resolution;
        const char* degrees;
        const char* clicks;
    };
    for (const int width : {normal_width, 1024 * 15, 1600 * 15}) {
        for (const settings& set : {settings{"mnu_resolution_qtr", "10", "5"},
                                    settings{"mnu_resolution_qtr", "-45", "-120"},
                                    settings{"mnu_resolution_eigth", "-45", "-240"}}) {
            SCOPED_TRACE(std::to_string(width) + " twips wide: " + set.degrees + " / " + set.clicks);
            m->set_size_twips(width, 6430);
            QTest::qWait(0);
            m->click(set.resolution);
            set_elevation(QLatin1String(set.degrees));
            set_clicks(QLatin1String(set.clicks));
            expect_whole(m->summary_box(), 2430, true);
            expect_whole(cart, 2550, true);
            expect_beside_summary(true);
            for (const QGroupBox* f : sf()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
                if (f->isHidden()) continue;
                EXPECT_LE(f->x() + f->width(), sf()->width()) << f->objectName().toStdString();
            }
            expect_cloud_clear();
            for (const QLabel* l : {elevation, clicks}) {
                SCOPED_TRACE(l->objectName().toStdString());
                ASSERT_FALSE(l->isHidden());
                // The whole text on one line, at the frame's corner, inside the window.
                EXPECT_FALSE(l->wordWrap());
                EXPECT_GE(l->width(), l->sizeHint().width());
                EXPECT_NEAR(sf()->tw(l->x()), sf()->tw(cart->x() + cart->width()) - 30, sf()->twips_per_pixel());
                EXPECT_LE(l->x() + l->width(), sf()->width());
                // Over no frame's text, and over a frame only by the 30 twips of
                // its corner.
                for (const QGroupBox* f : sf()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
                    if (f->isHidden() || !l->geometry().intersects(f->geometry())) continue;
                    SCOPED_TRACE(f->objectName().toStdString());
                    EXPECT_GE(l->x(), f->x() + f->width() - sf()->px(30) - 1);
                    for (const QLabel* text : f->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                        if (text->isHidden()) continue;
                        EXPECT_FALSE(l->geometry().intersects(QRect(f->mapTo(sf(), text->pos()), text->size())))
                            << text->objectName().toStdString();
                    }
                }
            }
            // The clicks sentence above the elevation sentence, their borders on
            // one line, and the elevation sentence's bottom line where it was.
            EXPECT_NEAR(clicks->y() + clicks->height(), elevation->y(), 1);
            EXPECT_NEAR(sf()->tw(elevation->y() + elevation->height()), sf()->tw(cart->y() + cart->height()) + 20,
                        sf()->twips_per_pixel());
        }
    }
    // The cartridge cleared, the box alone widens; the same cartridge made
    // active again, the box gives its room back.
    m->click("mnu_cartridge_clear");
    ASSERT_TRUE(cart->isHidden());
    expect_cloud_clear();
    make_widest_active();
    ASSERT_FALSE(cart->isHidden());
    expect_cloud_clear();
    // Beside a real rifle the box keeps its texts whole; the frames, which
    // cannot show the widest cartridge whole anyway, take the rest.
    m->click("mnu_cartridge_clear");
    add_zeroed("Winchester Model 70 Extra", 51, 80);
    choose("Winchester Model 70 Extra");
    hot_day();
    make_widest_active();
    for (const int width : {normal_width, 1024 * 15}) {
        SCOPED_TRACE(std::to_string(width) + " twips wide, a real rifle");
        m->set_size_twips(width, 6430);
        QTest::qWait(0);
        expect_whole(m->summary_box(), 2430);
        expect_whole(cart, 2550, true);
        expect_beside_summary(true);
        expect_cloud_clear();
    }
    // While a run shows its progress, the bar stands over the sentences.
    results_area& area = *m->results();
    area.show_work();
    const QObjectList& order = sf()->children();  // lowest first
    for (const QWidget* bar : {static_cast<QWidget*>(area.working2), static_cast<QWidget*>(area.lbl_working2)})
        for (const QLabel* l : {elevation, clicks})
            if (l->geometry().intersects(bar->geometry())) {
                EXPECT_GT(order.indexOf(bar), order.indexOf(l)) << bar->objectName().toStdString();
            }
    area.hide_work();
}

}  // namespace

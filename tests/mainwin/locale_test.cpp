// The program's main road under the language settings of its users: the
// demonstration rifle, a refused and an accepted range, Vel and Error in the
// table, a compensation and the printed results page read the same numbers
// whatever the locale; only the dates follow the locale's short form.
#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QTableWidget>

#include "locale_guard.h"
#include "mainwin/mainform.h"
#include "mainwin/print_cmds.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/printer_device.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"

namespace {

const QString range_prompt = QStringLiteral("Enter distance in yards.");
const QString range_title = QStringLiteral("Calculate Error");

// What a user reads along the road, with the dates written as "<date>".
struct road {
    QStringList table_100, table_300;
    QStringList labels;  // every shown label of the window, by name
    QStringList page;    // every text of the printed results page
    QString zero_date;   // the demonstration rifle's zero date as shown
};

road walk(const char* locale) {
    locale_guard guard(locale);
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    mainform m(s, d, settings, nullptr);
    m.results()->set_frame_ms(0);
    m.set_size_twips(9432, 6024);
    m.show();
    m.load_demo_rifle();
    m.click("mnu_viewtable");

    road r;
    r.zero_date = mainform::short_date(QDate(1996, 10, 26));
    const QString today = mainform::short_date(QDate::currentDate());
    auto undated = [&](QString t) { return t.replace(r.zero_date, "<date>").replace(today, "<date>"); };
    auto table = [&] {
        QStringList cells;
        const QTableWidget* g = m.results()->Grid1;
        for (int row = 0; row < g->rowCount(); ++row)
            for (int col = 0; col < g->columnCount(); ++col)
                cells << (g->item(row, col) ? g->item(row, col)->text() : QString());
        return cells;
    };

    // A range below the limits is refused with the limits in the message.
    d.expect_input(range_prompt, "10", range_title);
    d.expect_msg("Range must be 25- 1000 yards.", 37, range_title, btn_retry);
    d.expect_input(range_prompt, "100", range_title);
    m.click("mnu_calc_vel");
    r.table_100 = table();
    d.expect_input(range_prompt, "300", range_title, std::nullopt, QStringLiteral(" 100"));
    m.click("mnu_calc_vel");
    r.table_300 = table();

    d.expect_input(QStringLiteral("Enter shooting temperature."), "95.5", QStringLiteral("Temperature Compensation"));
    m.click("mnu_tarnell_temp");
    for (const QLabel* l : m.surface()->findChildren<QLabel*>())
        if (l->isVisibleTo(m.surface()) && !l->text().isEmpty())
            r.labels << l->objectName() + ": " + undated(l->text());
    r.labels.sort();

    recording_printer_device rec;
    m.group<print_cmds>()->use_device(&rec);
    d.expect_input(range_prompt, "300", range_title, std::nullopt, QStringLiteral(" 300"));
    m.click("mnu_calc_vel");
    m.click("mnu_print_results");
    for (const auto& op : rec.ops_named("text")) r.page << undated(op.text);
    d.done();
    return r;
}

class main_road : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Locales, main_road, ::testing::Values("de_DE.UTF-8", "en_US.UTF-8"), locale_test_name);

}  // namespace

TEST_P(main_road, ReadsTheSameNumbersAsUnderThePlainLocale) {
    const road plain = walk("C");
    const road here = walk(GetParam());
    // The plain locale's own road, as the worked examples give it: at 300
    // yards the bullet flies at 2317 f/s and strikes 11.3 inches low.
    const QStringList& t = plain.table_300;
    const qsizetype columns = t.indexOf("Velocity");  // the rows follow each other
    ASSERT_EQ(columns, 13);
    EXPECT_EQ(t[columns - 1], " 300");
    EXPECT_EQ(t[2 * columns - 1], " 2317");
    EXPECT_EQ(t[3 * columns - 1], "-11.3");
    EXPECT_EQ(t[3 * columns + 1], " 3073");  // the energy at 25 yards

    EXPECT_EQ(here.table_100, plain.table_100);
    EXPECT_EQ(here.table_300, plain.table_300);
    EXPECT_EQ(here.labels, plain.labels);
    EXPECT_EQ(here.page, plain.page);
    EXPECT_FALSE(plain.page.isEmpty());
}

TEST(main_road_dates, FollowTheLocalesShortForm) {
    struct row {
        const char* locale;
        const char* date;
    };
    for (const row& r : {row{"C", "26 Oct 1996"}, row{"de_DE.UTF-8", "26.10.96"}, row{"en_US.UTF-8", "10/26/96"}}) {
        SCOPED_TRACE(r.locale);
        const road rd = walk(r.locale);
        EXPECT_EQ(rd.zero_date, QString::fromLatin1(r.date));
        EXPECT_TRUE(rd.labels.contains("summary_yards: 100 yd. sight in on <date>")) << rd.labels.join("\n").toStdString();
    }
}

#pragma once
// Checks that what the windows show in boxes of fixed size is shown whole:
// the trajectory table's cells, measured in the grid's font against the room
// the grid's style leaves for the text inside each cell, for the longest
// texts the catalogue gives (its extremes at 1000 yards with the largest
// wind, target speed, clicks and hill angles the program takes); and the
// labels and text boxes of a window, each against the room it has inside the
// frames around it.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <cmath>
#include <string>
#include <vector>

#include "ballistic/searches.h"
#include "common/numtext.h"
#include "mainwin/comp_cmds.h"
#include "mainwin/elev_clicks.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "platform/scripted_dialogs.h"

namespace shown_whole {

// A rifle with one of the catalogue's cartridges and the conditions it is
// shot in.
struct extreme_case {
    const char* name;
    double mv;          // ft/s
    double bc;
    const char* grains;
    float scope;        // inches
    double zero_range;  // yards
    const char* wind;   // mph typed
    double target_speed;
    const char* clicks;     // typed in the clicks frame
    const char* elevation;  // degrees typed in the elevation frame
    const char* temperature;  // typed for the temperature compensation ("59" turns it off)
};

// The .45-70's 405-grain bullet is the slowest and heaviest of the catalogue:
// the longest errors, leads and drifts, from a low zero, 30 MOA of clicks
// down and the coldest air it still reaches 1000 yards in, and the highest
// from 30 MOA up; the .243's
// 58 grains the fastest; the .375's 300 grains the most energy.
inline const std::vector<extreme_case>& extreme_cases() {
    static const std::vector<extreme_case> cases{
        {".45-70 405 gr., clicks down, cold", 1330, .214, "405", 0.5f, 50, "50", 100, "-120", "0", "-20"},
        {".45-70 405 gr., clicks up, uphill", 1330, .214, "405", 6.0f, 150, "50", 100, "120", "45", "59"},
        {".45-70 405 gr., downhill", 1330, .214, "405", 1.5f, 100, "50", 100, "0", "-45", "59"},
        {".243 58 gr.", 4060, .250, "58", 1.5f, 100, "50", 100, "-120", "0", "-50"},
        {".375 H&H 300 gr.", 2530, .276, "300", 1.5f, 100, "50", 100, "120", "0", "59"},
    };
    return cases;
}

inline void PrintTo(const extreme_case& c, std::ostream* os) { *os << c.name; }

// Makes the window's rifle shoot the case's cartridge, zeroed at its range in
// standard air.
inline void use_rifle(session& s, const extreme_case& c) {
    s.rifle.rifle_mv = c.mv;
    s.rifle.rifle_bc = c.bc;
    s.rifle.cart_weight_text = c.grains;
    s.rifle.scope_height = c.scope;
    s.rifle.zero_range = c.zero_range;
    flight_state fs;
    ASSERT_FALSE(calc_basic_angle(s.rifle, fs, air_comp{}, 0, quiet_hooks()).zero_failed) << c.name;
}

// Sets the case's conditions through the window's own commands, then shows
// the 1000-yard table.
inline void show_table(mainform& m, scripted_dialogs& d, const extreme_case& c) {
    use_rifle(m.s, c);
    m.s.settings.target_speed = c.target_speed;
    if (!m.action("mnu_viewtable")->isChecked()) m.click("mnu_viewtable");
    if (!m.action("mnu_options_lead")->isChecked()) m.click("mnu_options_lead");
    d.expect_input(QStringLiteral("Enter wind speed in mph."), QString::fromLatin1(c.wind),
                   QStringLiteral("Wind Drift"));
    m.click("mnu_options_wind");
    elev_clicks& ec = *m.group<elev_clicks>();
    m.click("mnu_options_set_moa");
    ec.text_moa->setText(QString::fromLatin1(c.clicks));
    ec.btn_moa_ok->click();
    m.click("mnu_options_elev_set");
    ec.text_elevation->setText(QString::fromLatin1(c.elevation));
    ec.btn_elev_ok->click();
    d.expect_input(QStringLiteral("Enter shooting temperature."), QString::fromLatin1(c.temperature),
                   QStringLiteral("Temperature Compensation"));
    m.click("mnu_tarnell_temp");
    d.expect_input(QStringLiteral("Enter distance in yards."), QStringLiteral("1000"),
                   QStringLiteral("Calculate Error"));
    m.click("mnu_calc_vel");
}

// The room for the text of a cell: its rectangle less the padding the grid's
// style gives an item and the text margins it keeps inside that, in pixels.
inline double text_room(const QTableWidget* g, int row, int col) {
    const QModelIndex at = g->model()->index(row, col);
    QStyleOptionViewItem opt;
    opt.initFrom(g);
    opt.rect = g->visualRect(at);
    opt.font = g->font();
    opt.text = at.data().toString();
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.displayAlignment = Qt::Alignment(at.data(Qt::TextAlignmentRole).toInt());
    const QRect text = g->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, g);
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    return text.width() - 2 * margin;
}

// Every cell whose text is wider than its room, as "row r col c: text
// (width > room)".
inline std::vector<std::string> cut_cells(const QTableWidget* g) {
    std::vector<std::string> cut;
    const QFontMetricsF fm(g->font());
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c) {
            const QTableWidgetItem* it = g->item(r, c);
            if (!it || it->text().isEmpty()) continue;
            const double width = fm.horizontalAdvance(it->text());
            const double room = text_room(g, r, c);
            if (width > room)
                cut.push_back("row " + std::to_string(r) + " col " + std::to_string(c) + ": \"" +
                              it->text().toStdString() + "\" (" + std::to_string(width) + " > " +
                              std::to_string(room) + ")");
        }
    return cut;
}

// The longest text of each row of the grid.
inline std::vector<QString> longest_texts(const QTableWidget* g) {
    std::vector<QString> longest(g->rowCount());
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 1; c < g->columnCount(); ++c)
            if (const QTableWidgetItem* it = g->item(r, c); it && it->text().size() > longest[r].size())
                longest[r] = it->text();
    return longest;
}

// The part of `w` (in its own coordinates) that the widgets around it, up to
// `root`, leave to be seen; a frame's border is no room for text.
inline QRect seen_part(const QWidget* w, const QWidget* root) {
    QRect seen = w->rect();
    QPoint offset(0, 0);
    for (const QWidget* c = w; c != root && c->parentWidget(); c = c->parentWidget()) {
        offset += c->pos();
        const QWidget* around = c->parentWidget();
        QRect room = around->rect();
        if (qobject_cast<const QGroupBox*>(around)) room.adjust(1, 1, -1, -1);
        seen = seen.intersected(room.translated(-offset));
    }
    return seen;
}

// Every label and text box shown under `root` whose text is not seen whole,
// described with its name and measures.
inline std::vector<std::string> cut_boxes(const QWidget* root) {
    std::vector<std::string> cut;
    auto name = [](const QWidget* w) {
        return w->objectName().isEmpty() ? std::string(w->metaObject()->className()) : w->objectName().toStdString();
    };
    for (const QLabel* l : root->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(root) || l->text().isEmpty() || !l->pixmap().isNull()) continue;
        const QRect seen = seen_part(l, root);
        const QSize need = l->wordWrap() ? QSize(0, l->heightForWidth(seen.width())) : l->sizeHint();
        if (need.width() > seen.width() || need.height() > std::max(seen.height(), l->height()))
            cut.push_back(name(l) + ": \"" + l->text().toStdString() + "\" needs " + std::to_string(need.width()) +
                          "x" + std::to_string(need.height()) + ", has " + std::to_string(seen.width()) + "x" +
                          std::to_string(seen.height()));
    }
    for (const QLineEdit* e : root->findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(root) || e->text().isEmpty()) continue;
        // The box's text room: its contents less its text margins, the
        // 2 pixels it keeps on each side and the cursor.
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QRect contents =
            e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
        const double room = contents.width() - 2 * 2 - 1;
        const double need = QFontMetricsF(e->font()).horizontalAdvance(e->displayText());
        if (need > room || seen_part(e, root).width() < e->width())
            cut.push_back(name(e) + ": \"" + e->text().toStdString() + "\" needs " + std::to_string(need) + ", has " +
                          std::to_string(room));
    }
    return cut;
}

}  // namespace shown_whole

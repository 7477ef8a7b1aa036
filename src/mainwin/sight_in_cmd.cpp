/*
 * Runs the Sight In command: it refuses while a panel is open or while a scope offset or elevation
 * is set, then hides the wind cloud and the graphic, greys the canvas and runs the sight-in window
 * beside the summary box while the menu bar, toolbar and canvas are disabled. The window works
 * directly on the session's rifle, clicks, air, flight and sight-in records through its links.
 * Afterwards everything is re-enabled, and a completed sight-in of any rifle but the demonstration
 * one can become the rifle's zero through the range edit.
 */
#include "mainwin/sight_in_cmd.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "common/numtext.h"
#include "mainwin/help_sound.h"
#include "mainwin/results_area.h"
#include "mainwin/wind_lead.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "sighting/sightin.h"

sight_in_cmd::sight_in_cmd(mainform& mf) : m(mf) {
    run_window = [](sightin& w) { w.exec(); };
    m.on_command("mnu_calc_target", [this] { mnu_calc_target(); });
}

void sight_in_cmd::hide_cloud() {
    wind_lead& w = m.results()->wind();
    if (w.image_cloud) w.image_cloud->setVisible(false);
    if (w.lbl_cloud) w.lbl_cloud->setVisible(false);
}

void sight_in_cmd::show_cloud() {
    // With wind off the cloud stays hidden, so hide and show need not be paired.
    if (!m.s.options.wind_on) return;
    wind_lead& w = m.results()->wind();
    if (w.lbl_cloud) w.lbl_cloud->setVisible(true);
    if (w.image_cloud) w.image_cloud->setVisible(true);
}

void sight_in_cmd::mnu_calc_target() {
    session& s = m.s;
    // The flag is set before the window runs and cleared after, so a second call meanwhile does
    // nothing.
    if (s.ui.panel_open) return;
    if (s.clicks.scope_offset != 0 || s.calc.elev_degrees != 0) {
        m.dlg.msgbox("Can not sight in with MOA or Elevation set.", 48, "Sight In");
        return;
    }
    hide_cloud();
    s.ui.panel_open = true;
    m.results()->hide_graphic();
    m.surface()->set_back_color(QColor(128, 128, 128));
    {
        sightin::links l{s.rifle, s.clicks, s.air, s.flight, s.sightin, s.settings.hints_on,
                         s.limits.max_sightin_yards, m.dlg};
        sightin::hooks h;
        if (auto* hs = m.group<help_sound>()) {
            h.help = [hs] { hs->help_search_from_window(); };
        }
        sightin w(l, h, &m);
        if (prepare_window) prepare_window(w);
        const double tpp = m.surface()->twips_per_pixel();
        const QRect frame = m.frameGeometry();
        // Pixels become twips, e.g. tpp 15, frame left 100 and box width 200 give 4500, just right
        // of the summary box.
        w.move_twips(frame.left() * tpp + m.summary_box()->width() * tpp, frame.top() * tpp);
        m.disable_toolbar();
        // Grey the main window's own controls; the sight-in window is its
        // child and must stay enabled.
        m.menuBar()->setEnabled(false);
        m.surface()->setEnabled(false);
        run_window(w);
        m.menuBar()->setEnabled(true);
        m.surface()->setEnabled(true);
        m.activateWindow();
    }
    m.surface()->set_back_color(Qt::white);
    show_cloud();
    m.enable_toolbar();
    s.ui.panel_open = false;
    if (!s.sightin.sightin_done) return;
    // Cleared first so a later cancelled sight-in does not offer the zero again.
    s.sightin.sightin_done = false;
    if (is_demo_rifle(s.rifle)) return;
    if (m.dlg.msgbox("Do you want to update your Rifle to reflect this Sight In as a new zero?", 36,
                     "Sight In") != btn_yes)
        return;
    // The sight-in range edit takes it from here: it checks the range, makes it
    // the zero range, re-solves the zero angle and rewrites the rifle row.
    auto* txt = m.surface()->findChild<QLineEdit*>("txt_range2");
    auto* ok = m.surface()->findChild<QPushButton*>("btn_range2_OK");
    // Without either control the offer ends with nothing changed.
    if (!txt || !ok) return;
    txt->setText(QString::fromStdString(str_int(s.sightin.sightin_yards)));
    ok->click();
}

REGISTER_COMMAND_GROUP(sight_in_cmd, 60);

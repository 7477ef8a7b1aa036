#pragma once

// The printed results page of the main window (File > Print > Results): the
// title, the sentences describing the rifle, the cartridge, the conditions and
// the settings of the result, then the chart and the table below them.

#include "common/chart_axis.h"
#include "platform/dialogs.h"
#include "platform/printer_device.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace reports {

// What the sentences read: fields of the current rifle and the active
// cartridge, the options, and the texts of the main window's labels and boxes
// exactly as they are shown.
struct results_page_input {
    // Current rifle.
    QString rifle_name;
    QString chamber_name;
    QString zero_date_text;  // zero_date in the system's short date form
    double zero_range = 0;
    QString cart_weight_text;
    QString cart_maker_text;
    QString cart_bullet_text;
    double rifle_mv = 0;
    // Summary box captions.
    QString summary_conditions;  // "at T= 59 ..." (the rifle's zero conditions)
    QString summary_bc;
    // Active cartridge.
    bool active_on = false;
    double active_weight = 0;
    QString active_maker;
    QString active_bullet;
    QString active_type;
    QString lbl_active_mv;
    QString lbl_active_bc;
    // Shooting conditions.
    bool temp_comp = false;
    bool pressure_comp = false;
    QString lbl_temp;
    QString lbl_pressure;
    // Wind and moving target.
    bool wind_on = false;
    QString lbl_cloud;  // " 10 mph"
    bool lead_on = false;
    double target_speed = 0;
    // Scope settings: the texts of the clicks and elevation boxes, the
    // resolution caption.
    QString text_moa;
    QString text_elevation;
    QString lbl_clicks;
};

inline const QString results_title = QStringLiteral("Shooting Results");

// The sentence lines under the title, in order; an empty string is an empty
// line.
QStringList results_lines(const results_page_input& in);

// Prints the title and the sentences on a new portrait page and sets
// `chart.page_width`. Throws printer_error.
void results_page_text(printer_device& dev, const results_page_input& in, chart_layout& chart);

// File > Print > Results: the text, then `print_chart` (which reports its own
// failures), then the end of the job. A failure of the text or of the end is
// reported as "Your printer is not responding." and the job aborted; the
// chart is not drawn after a failed text. True when the page went out (a
// paused printer that holds it is named in a box, run_print_job).
bool print_results(printer_device& dev, dialogs& boxes, const results_page_input& in, chart_layout& chart,
                   const std::function<void()>& print_chart);

}  // namespace reports

#pragma once

// The sight-in window's printed results (Print > Results): a title, the
// rifle, cartridge and conditions, the click advice and the resolution, then
// the clean target with the shots as fired (open circles) and the group as it
// would land after the correction (black discs), framed, on one portrait page.

#include "platform/dialogs.h"
#include "platform/printer_device.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <vector>

namespace reports {

// One shot hole, in twips of the target picture (x right, y down).
struct sightin_shot {
    double x = 0;
    double y = 0;
    bool eliminated = false;  // left out of the group: not printed
};

// What the page reads: the current rifle, the texts of the main window's
// captions as shown, the sight-in window's correction and its target.
struct sightin_page_input {
    // Current rifle.
    QString rifle_name;
    QString chamber_name;
    QString cart_weight_text;
    QString cart_maker_text;
    QString cart_bullet_text;
    double rifle_mv = 0;
    // Today's date in the short date form of the user's settings, and the
    // range of the shots.
    QString today_text;
    int sightin_yards = 0;
    // Main window captions.
    QString summary_conditions;  // "at T= 59 ..."
    QString summary_bc;
    bool temp_comp = false;
    bool pressure_comp = false;
    QString lbl_temp;
    QString lbl_pressure;
    bool wind_on = false;
    QString lbl_cloud;  // " 10 mph"
    QString lbl_clicks;
    // The correction: whole clicks, their directions and the shift of the
    // group in twips of the target (aim point minus group centre).
    int clicks_up = 0;
    int clicks_side = 0;
    QString up_word;
    QString side_word;
    double group_x = 0;
    double group_y = 0;
    // The clean target picture (no holes drawn) and its size in twips.
    QImage target;
    double picture_width = 0;
    double picture_height = 0;
    // The shots as fired, in order.
    std::vector<sightin_shot> shots;
};

inline const QString sightin_title = QStringLiteral("Results for Sight In");

// "The best sight-in resulted from adjusting the scope 3 clicks down, and 4
// clicks left." (click counts without sign).
QString sightin_advice(const sightin_page_input& in);

// The text lines under the title, top to bottom; an empty string is an empty
// line (the line step before the advice counts as one).
QStringList sightin_lines(const sightin_page_input& in);

// Where a shot would have landed after the correction: x moved by group_x,
// y by group_y and rounded to a whole twip, halves to even.
QPointF moved_shot(const sightin_page_input& in, const sightin_shot& shot);

// Draws the page and ends the document. Throws printer_error.
void sightin_results_page(printer_device& dev, const sightin_page_input& in);

// Print > Results of the sight-in window: prints the page; a printer failure
// is reported ("Your printer is not responding.") and the job aborted. True
// when the page went out (a paused printer that holds it is named in a box,
// run_print_job).
bool print_sightin_results(printer_device& dev, dialogs& boxes, const sightin_page_input& in);

}  // namespace reports

#pragma once

// One print command: the page is drawn on the device as one job while the
// hourglass shows. A failure of the printer throws the job away and is
// reported in a critical message box titled "Print Results". A job that a
// paused printer holds is named in a box of its own.

#include "platform/dialogs.h"
#include "platform/printer_device.h"

#include <QString>
#include <functional>

namespace reports {

inline const QString print_title = QStringLiteral("Print Results");
// The page and its text could not be printed.
inline const QString msg_not_responding = QStringLiteral("Your printer is not responding.");
// The chart or the table of the results page failed.
inline const QString msg_chart_failed = QStringLiteral("Your printer is not responding.  Insufficient memory.");
// The range axis of the printed chart failed.
inline const QString msg_axis_failed = QStringLiteral("Your printer is not responding");

// The printer's queue is stopped: it took the job and keeps it.
QString msg_printer_paused(const QString& printer);

inline constexpr int style_critical = 16;
inline constexpr int style_exclamation = 48;

// The names the printer queue shows for the three printouts.
inline const QString job_results = QStringLiteral("Brevanta - Shooting Results");
inline const QString job_sightin = QStringLiteral("Brevanta - Sight In Results");
inline const QString job_blank_target = QStringLiteral("Brevanta - Blank Target");

// Shows the hourglass for its lifetime (the pointer is one switch, so these
// do not nest).
class busy_pointer {
public:
    busy_pointer();
    ~busy_pointer();
    busy_pointer(const busy_pointer&) = delete;
    busy_pointer& operator=(const busy_pointer&) = delete;
};

// Runs `page` (which ends the document itself) as one print job. On a failure
// the job is aborted, `failure_text` is shown (style 16, "Print Results") and
// false is returned. A job sent to a paused printer is printed later: the
// paused box says so (style 48, "Print Results") and true is returned. The
// pointer is back to normal afterwards in every case.
bool run_print_job(printer_device& dev, dialogs& boxes, const std::function<void()>& page,
                   const QString& failure_text = msg_not_responding);

// Aborts what is left of the job and shows `text` in the failure box.
void report_print_failure(printer_device& dev, dialogs& boxes, const QString& text);

}  // namespace reports

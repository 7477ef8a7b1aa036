/*
 * Runs one print command. A busy_pointer shows the hourglass while the page is drawn. Any
 * std::exception aborts the document and shows the failure box. After a good page, the device is
 * asked whether a paused printer holds the job.
 */
#include "reports/print_job.h"

#include "platform/pointer.h"
#include "platform/text_util.h"

#include <exception>

namespace reports {

QString msg_printer_paused(const QString& printer) {
    return QStringLiteral("The printer ") + one_line(printer) +
           QStringLiteral(" is paused.  Your printout waits in its queue and prints when the printer is resumed.");
}

busy_pointer::busy_pointer() { pointer::set_busy(true); }
busy_pointer::~busy_pointer() { pointer::set_busy(false); }

void report_print_failure(printer_device& dev, dialogs& boxes, const QString& text) {
    dev.abort_document();
    // The pointer is reset before the modal box; busy_pointer's destructor resets it again once
    // run_print_job returns.
    pointer::set_busy(false);
    boxes.msgbox(text, style_critical, print_title);
}

bool run_print_job(printer_device& dev, dialogs& boxes, const std::function<void()>& page,
                   const QString& failure_text) {
    busy_pointer busy;
    try {
        page();
    } catch (const std::exception&) {
        report_print_failure(dev, boxes, failure_text);
        return false;
    }
    // held_by names the printer whose paused queue keeps the job; the job still counts as printed
    // and true is returned.
    if (const auto& held = dev.held_by()) {
        pointer::set_busy(false);
        boxes.msgbox(msg_printer_paused(*held), style_exclamation, print_title);
    }
    return true;
}

}  // namespace reports

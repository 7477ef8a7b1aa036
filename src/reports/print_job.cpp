#include "reports/print_job.h"

#include "platform/pointer.h"

#include <exception>

namespace reports {

busy_pointer::busy_pointer() { pointer::set_busy(true); }
busy_pointer::~busy_pointer() { pointer::set_busy(false); }

void report_print_failure(printer_device& dev, dialogs& boxes, const QString& text) {
    dev.abort_document();
    pointer::set_busy(false);
    boxes.msgbox(text, style_critical, print_title);
}

bool run_print_job(printer_device& dev, dialogs& boxes, const std::function<void()>& page,
                   const QString& failure_text) {
    busy_pointer busy;
    try {
        page();
        return true;
    } catch (const std::exception&) {
        report_print_failure(dev, boxes, failure_text);
        return false;
    }
}

}  // namespace reports

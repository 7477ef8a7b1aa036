#pragma once

// The blank target of the sight-in window's Print menu: an 8 x 8 inch square
// with inch and half-inch lines, numbered axes and a one-inch bull, on one
// portrait page.

#include "platform/dialogs.h"
#include "platform/printer_device.h"

namespace reports {

// Draws the page and ends the document. Throws printer_error.
void blank_target_page(printer_device& dev);

// Print > Blank Target: prints the page; a printer failure is reported and the
// job aborted. True when the page went out (a paused printer that holds it
// is named in a box, run_print_job).
bool print_blank_target(printer_device& dev, dialogs& boxes);

}  // namespace reports

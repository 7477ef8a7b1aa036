#pragma once

// The printer the printouts go to, shared by the main and the sight-in window.
// Until the user picks one in Print > Setup, every job goes to the system's
// default printer of the moment; once one is picked (with its settings) it is
// kept for the rest of the run. The print system is asked about its printers
// (the default, the dialog's list) only after it has answered the lookup
// within its time limit.

#include "platform/printer_device.h"

#include <memory>

class QPrinter;
class QWidget;

// Shows the print dialog on `printer` and reports whether the user confirmed.
// Tests hand in a scripted chooser instead of the real dialog.
class printer_chooser {
public:
    virtual ~printer_chooser() = default;
    virtual bool choose(QPrinter& printer, QWidget* parent) = 0;
};

// The system's print dialog: no page range, no page set, no selection, no
// printing to a file; copies and collation are left to the printer driver.
class qt_printer_chooser : public printer_chooser {
public:
    bool choose(QPrinter& printer, QWidget* parent) override;
};

class printer_setup {
public:
    // Without a chooser the system's print dialog is used, without a lookup
    // the CUPS scheduler is asked; the submitter and the spool folder go to
    // the device (qt_printer_device).
    explicit printer_setup(std::unique_ptr<printer_chooser> chooser = nullptr,
                           std::unique_ptr<printer_lookup> lookup = nullptr,
                           std::unique_ptr<print_submitter> submitter = nullptr, QString spool_folder = QString());
    ~printer_setup();
    printer_setup(const printer_setup&) = delete;
    printer_setup& operator=(const printer_setup&) = delete;

    // Print > Setup: asks the print system for its printers with the
    // hourglass showing, then shows the dialog. A confirmed choice becomes the
    // printer of the following jobs; Cancel, or any failure of the dialog,
    // changes nothing and says nothing. Returns false, with nothing changed
    // and no dialog shown, when the print system cannot be reached or does
    // not answer in time; the caller reports it.
    bool print_setup(QWidget* parent);

    // True once the user has confirmed a printer.
    bool chosen() const { return chosen_ != nullptr; }

    // The printer for the next job: the chosen one, else the system default
    // as the print system names it now. Throws printer_error when it cannot
    // be reached or does not answer in time.
    QPrinter& printer();

    // A device that draws on `printer()`, asked afresh at every job.
    printer_device& device() { return *device_; }

private:
    // The printer that follows the system's default printer `name`.
    QPrinter& system_default(const QString& name);

    std::unique_ptr<printer_chooser> chooser_;
    std::unique_ptr<printer_lookup> lookup_;
    std::unique_ptr<QPrinter> chosen_;
    std::unique_ptr<QPrinter> system_default_;
    std::unique_ptr<printer_device> device_;
};

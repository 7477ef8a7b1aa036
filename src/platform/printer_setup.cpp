#include "platform/printer_setup.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

bool qt_printer_chooser::choose(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    return dialog.exec() == QDialog::Accepted;
}

printer_setup::printer_setup(std::unique_ptr<printer_chooser> chooser)
    : chooser_(chooser ? std::move(chooser) : std::make_unique<qt_printer_chooser>()),
      device_(std::make_unique<qt_printer_device>([this] { return &printer(); })) {}

printer_setup::~printer_setup() = default;

QPrinter& printer_setup::printer() {
    if (chosen_)
        return *chosen_;
    if (!system_default_)
        system_default_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Follow the system's default printer as it is now.
    const QString name = QPrinterInfo::defaultPrinterName();
    if (system_default_->printerName() != name)
        system_default_->setPrinterName(name);
    return *system_default_;
}

void printer_setup::print_setup(QWidget* parent) {
    try {
        // The dialog works on a copy, so Cancel leaves the printer in use as it was.
        QPrinter& current = printer();
        auto candidate = std::make_unique<QPrinter>(QPrinter::HighResolution);
        candidate->setPrinterName(current.printerName());
        candidate->setPageLayout(current.pageLayout());
        candidate->setCopyCount(current.copyCount());
        candidate->setCollateCopies(current.collateCopies());
        candidate->setColorMode(current.colorMode());
        candidate->setDuplex(current.duplex());
        if (chooser_->choose(*candidate, parent))
            chosen_ = std::move(candidate);
    } catch (...) {
        // A dialog that fails is treated like Cancel: nothing changes, nothing is said.
    }
}

#include "platform/printer_setup.h"

#include "platform/pointer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The print dialog shows its page choices (range, pages, page set) whenever
// the print system could pick pages on its own, whatever options it was
// given; a printout is always one whole page, so they are hidden each time
// the dialog shows, with "all pages" chosen. The dialog only chooses the
// printer, so the button that confirms the choice says OK, not Print.
class setup_dialog : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

    void setVisible(bool visible) override {
        QPrintDialog::setVisible(visible);
        if (!visible)
            return;
        if (auto* buttons = findChild<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
        if (auto* all = findChild<QRadioButton*>(QStringLiteral("printAll")))
            all->setChecked(true);
        if (auto* set = findChild<QComboBox*>(QStringLiteral("pageSetCombo")))
            set->setCurrentIndex(0);
        for (const char* name : {"gbPrintRange", "printRange", "from", "to", "pagesRadioButton", "pagesLineEdit",
                                 "printCurrentPage", "printSelection", "pageSetLabel", "pageSetCombo", "lOutput",
                                 "filename", "fileBrowser"})
            if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
                w->hide();
    }
};

}  // namespace

bool qt_printer_chooser::choose(QPrinter& printer, QWidget* parent) {
    setup_dialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    return dialog.exec() == QDialog::Accepted;
}

printer_setup::printer_setup(std::unique_ptr<printer_chooser> chooser, std::unique_ptr<printer_lookup> lookup,
                             std::unique_ptr<print_submitter> submitter, QString spool_folder)
    : chooser_(chooser ? std::move(chooser) : std::make_unique<qt_printer_chooser>()),
      lookup_(lookup ? std::move(lookup) : std::make_unique<cups_lookup>()),
      device_(std::make_unique<qt_printer_device>([this] { return &printer(); }, std::move(submitter),
                                                  std::move(spool_folder))) {}

printer_setup::~printer_setup() = default;

QPrinter& printer_setup::system_default(const QString& name) {
    if (!system_default_)
        system_default_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (system_default_->printerName() != name)
        system_default_->setPrinterName(name);
    return *system_default_;
}

QPrinter& printer_setup::printer() {
    if (chosen_)
        return *chosen_;
    // Follow the system's default printer as it is now.
    return system_default(lookup_->default_printer());
}

bool printer_setup::print_setup(QWidget* parent) {
    QString default_name;
    pointer::set_busy(true);
    try {
        default_name = lookup_->default_printer();
    } catch (const printer_error&) {
        pointer::set_busy(false);
        return false;
    }
    pointer::set_busy(false);
    try {
        // The dialog works on a copy, so Cancel leaves the printer in use as it was.
        QPrinter& current = chosen_ ? *chosen_ : system_default(default_name);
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
    return true;
}

#include "platform/printer_setup.h"

#include "platform/help_viewer.h"
#include "platform/pointer.h"

#include <QChildEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The print dialog shows its page choices (range, pages, page set) whenever
// the print system could pick pages on its own, whatever options it was
// given; a printout is always one whole page, so they are hidden each time
// the dialog shows, with "all pages" chosen. The dialog only chooses the
// printer, so the button that confirms the choice says OK, not Print.
//
// Its paper choices (the Properties dialog) open on the printer's own
// default paper, and an OK that never opened them sets that paper too. So
// they are shown on the paper and orientation in use whenever they open for
// the printer in use (the paper as it was picked, not another of its size
// listed before it), and after an OK the paper in use is kept unless the
// user confirmed the paper choices for that printer.
class setup_dialog : public QPrintDialog {
public:
    setup_dialog(QPrinter* printer, QWidget* parent)
        : QPrintDialog(printer, parent), printer_(printer), in_use_(printer->pageLayout()),
          in_use_name_(printer->printerName()) {
        help_viewer::set_help_context(this, help_ctx::print_setup);
    }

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

    // After OK: the paper and orientation in use stay, unless the printer
    // was changed or its paper choices were confirmed.
    void keep_paper_in_use() {
        if (confirmed_ || printer_->printerName() != in_use_name_)
            return;
        if (!printer_->setPageLayout(in_use_)) {
            printer_->setPageSize(in_use_.pageSize());
            printer_->setPageOrientation(in_use_.orientation());
        }
    }

protected:
    void childEvent(QChildEvent* e) override {
        // The paper choices are a dialog of this one, made (and remade for
        // another printer) while it is up.
        if (e->added() && e->child()->isWidgetType())
            e->child()->installEventFilter(this);
        QPrintDialog::childEvent(e);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (o->inherits("QPrintPropertiesDialog")) {
            auto* choices = static_cast<QDialog*>(o);
            // A show by the window manager (a restore) is no opening.
            if (e->type() == QEvent::Show && !e->spontaneous() && choices != confirmed_)
                show_in_use(choices);
            else if (e->type() == QEvent::Hide && choices->result() == QDialog::Accepted)
                confirmed_ = choices;
        }
        return QPrintDialog::eventFilter(o, e);
    }

private:
    void show_in_use(QDialog* choices) const {
        if (printer_->printerName() != in_use_name_)
            return;
        if (auto* sizes = choices->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
            const int at = listed_paper(*sizes, in_use_.pageSize());
            if (at >= 0)
                sizes->setCurrentIndex(at);
        }
        const bool landscape = in_use_.orientation() == QPageLayout::Landscape;
        if (auto* turn = choices->findChild<QRadioButton*>(landscape ? QStringLiteral("landscape")
                                                                     : QStringLiteral("portrait")))
            turn->click();
    }

    // The line of the paper choices that lists `paper`: the paper itself (its
    // kind and name, as the print system tells one paper from another),
    // else the first of its size; -1 when none.
    static int listed_paper(const QComboBox& sizes, const QPageSize& paper) {
        int same_size = -1;
        for (int i = 0; i < sizes.count(); ++i) {
            const QVariant line = sizes.itemData(i);
            if (!line.canConvert<QPageSize>())
                continue;
            const QPageSize listed = line.value<QPageSize>();
            if (listed.id() == paper.id() && listed.name() == paper.name())
                return i;
            if (same_size < 0 && listed.isEquivalentTo(paper))
                same_size = i;
        }
        return same_size;
    }

    QPrinter* printer_;
    const QPageLayout in_use_;
    const QString in_use_name_;
    // The paper choices the user confirmed with their OK; gone when they were
    // remade for another printer.
    QPointer<QDialog> confirmed_;
};

}  // namespace

bool qt_printer_chooser::choose(QPrinter& printer, QWidget* parent) {
    setup_dialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.keep_paper_in_use();
    return true;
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

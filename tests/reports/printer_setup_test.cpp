// Print > Setup: the printer chosen for the run, Cancel, and the dialog's
// choices.

#include "platform/printer_setup.h"

#include "reports/blank_target.h"
#include "platform/scripted_dialogs.h"
#include "test_output.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

namespace {

// Stands in for the print dialog: does something to the printer it is shown,
// then answers OK or Cancel (or fails).
class scripted_chooser : public printer_chooser {
public:
    std::function<void(QPrinter&)> edit;
    bool answer = true;
    bool fail = false;
    int shown = 0;
    bool choose(QPrinter& printer, QWidget*) override {
        ++shown;
        if (edit)
            edit(printer);
        if (fail)
            throw std::runtime_error("dialog failed");
        return answer;
    }
};

struct setup_fixture {
    scripted_chooser* chooser;
    std::unique_ptr<printer_setup> setup;
    setup_fixture() {
        auto c = std::make_unique<scripted_chooser>();
        chooser = c.get();
        setup = std::make_unique<printer_setup>(std::move(c));
    }
};

TEST(PrinterSetup, FollowsTheSystemDefaultUntilAPrinterIsChosen) {
    setup_fixture f;
    EXPECT_FALSE(f.setup->chosen());
    EXPECT_EQ(f.setup->printer().printerName(), QPrinterInfo::defaultPrinterName());
}

TEST(PrinterSetup, CancelOrAFailingDialogChangesNothing) {
    test_output out;
    for (const bool fail : {false, true}) {
        setup_fixture f;
        f.chooser->edit = [&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(out.file("cancelled.pdf"));
        };
        f.chooser->answer = false;
        f.chooser->fail = fail;
        f.setup->print_setup(nullptr);
        EXPECT_EQ(f.chooser->shown, 1);
        EXPECT_FALSE(f.setup->chosen()) << fail;
        EXPECT_TRUE(f.setup->printer().outputFileName().isEmpty()) << fail;
    }
}

TEST(PrinterSetup, TheChosenPrinterTakesTheFollowingJobs) {
    test_output out;
    const QString first = out.file("chosen_first.pdf");
    const QString second = out.file("chosen_second.pdf");
    QFile::remove(first);
    QFile::remove(second);
    setup_fixture f;
    f.chooser->edit = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(first);
    };
    f.setup->print_setup(nullptr);
    ASSERT_TRUE(f.setup->chosen());

    scripted_dialogs boxes;
    ASSERT_TRUE(reports::print_blank_target(f.setup->device(), boxes));
    EXPECT_TRUE(QFile::exists(first));

    // A later Cancel keeps the choice; a later OK replaces it for the next job.
    f.chooser->edit = [&](QPrinter& p) { p.setOutputFileName(second); };
    f.chooser->answer = false;
    f.setup->print_setup(nullptr);
    EXPECT_EQ(f.setup->printer().outputFileName(), first);
    f.chooser->answer = true;
    f.setup->print_setup(nullptr);
    ASSERT_TRUE(reports::print_blank_target(f.setup->device(), boxes));
    EXPECT_TRUE(QFile::exists(second));
    boxes.done();
}

TEST(PrinterSetup, TheDialogOffersNoPageRangeSelectionOrFile) {
    QPrinter printer(QPrinter::HighResolution);
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->testOption(QAbstractPrintDialog::PrintToFile));
        EXPECT_FALSE(dlg->testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_FALSE(dlg->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dlg->testOption(QAbstractPrintDialog::PrintCurrentPage));
        // Qt shows its page choices anyway where the print system could pick
        // pages; with the options open, none of them is to be seen.
        for (QPushButton* b : dlg->findChildren<QPushButton*>())
            if (b->text().contains("Options"))
                b->click();
        int visible_widgets = 0;
        for (QWidget* w : dlg->findChildren<QWidget*>())
            visible_widgets += w->isVisibleTo(dlg);
        EXPECT_GT(visible_widgets, 10);
        for (const char* name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit", "printCurrentPage",
                                 "printSelection", "pageSetLabel", "pageSetCombo", "filename", "fileBrowser"}) {
            const auto* w = dlg->findChild<QWidget*>(name);
            EXPECT_TRUE(w == nullptr || !w->isVisibleTo(dlg)) << name;
        }
        if (const auto* all = dlg->findChild<QRadioButton*>("printAll")) {
            EXPECT_TRUE(all->isChecked());
        }
        if (const auto* set = dlg->findChild<QComboBox*>("pageSetCombo"); set && set->count() > 0) {
            EXPECT_EQ(set->currentIndex(), 0);
        }
        inspected = true;
        if (!qEnvironmentVariableIsEmpty("REPORTS_TEST_OUTPUT"))
            dlg->grab().save(test_output().file("print_dialog.png"));
        dlg->reject();
    });
    qt_printer_chooser chooser;
    EXPECT_FALSE(chooser.choose(printer, nullptr));
    EXPECT_TRUE(inspected);
}

}  // namespace

// Print > Setup: the printer chosen for the run, Cancel, and the dialog's
// choices.

#include "platform/printer_setup.h"

#include "platform/form_keys.h"
#include "platform/pointer.h"
#include "platform/print_submitter.h"
#include "platform/scripted_dialogs.h"
#include "reports/blank_target.h"
#include "test_output.h"
#include "../window_manager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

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

// A setup whose print system and queue are scripted, and its dialog too
// unless the real one is handed in.
struct setup_fixture {
    scripted_chooser* chooser = nullptr;
    scripted_lookup* lookup;
    scripted_submitter* submitter;
    std::unique_ptr<printer_setup> setup;
    explicit setup_fixture(std::unique_ptr<printer_chooser> real_dialog = nullptr) {
        std::unique_ptr<printer_chooser> c = std::move(real_dialog);
        if (!c) {
            auto scripted = std::make_unique<scripted_chooser>();
            chooser = scripted.get();
            c = std::move(scripted);
        }
        auto l = std::make_unique<scripted_lookup>();
        auto s = std::make_unique<scripted_submitter>();
        lookup = l.get();
        submitter = s.get();
        setup = std::make_unique<printer_setup>(std::move(c), std::move(l), std::move(s));
    }
};

// Runs `in_dialog` once the print dialog is up, then presses its OK or Cancel.
void on_print_dialog(std::function<void(QPrintDialog&)> in_dialog, bool ok) {
    QTimer::singleShot(0, [in_dialog, ok] {
        auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        if (in_dialog)
            in_dialog(*dlg);
        auto* buttons = dlg->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(buttons, nullptr);
        buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
}

// Opens the print dialog's paper choices (its Properties), runs `in_choices`
// with them up, then presses their OK or Cancel.
void use_paper_choices(QPrintDialog& dlg, std::function<void(QDialog&)> in_choices, bool ok) {
    auto* open = dlg.findChild<QPushButton*>("properties");
    ASSERT_NE(open, nullptr);
    QTimer::singleShot(0, [in_choices, ok] {
        auto* choices = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(choices && choices->inherits("QPrintPropertiesDialog"));
        in_choices(*choices);
        auto* buttons = choices->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(buttons, nullptr);
        buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    open->click();
}

QPageSize shown_paper(QDialog& choices) {
    auto* sizes = choices.findChild<QComboBox*>("pageSizeCombo");
    return sizes ? sizes->currentData().value<QPageSize>() : QPageSize();
}

bool shown_landscape(QDialog& choices) {
    auto* landscape = choices.findChild<QRadioButton*>("landscape");
    return landscape && landscape->isChecked();
}

// Picks a paper and an orientation in the paper choices.
void pick_paper(QDialog& choices, QPageSize::PageSizeId id, bool landscape) {
    auto* sizes = choices.findChild<QComboBox*>("pageSizeCombo");
    ASSERT_NE(sizes, nullptr);
    int at = -1;
    for (int i = 0; i < sizes->count() && at < 0; ++i)
        if (sizes->itemData(i).value<QPageSize>().isEquivalentTo(QPageSize(id)))
            at = i;
    ASSERT_GE(at, 0);
    sizes->setCurrentIndex(at);
    auto* turn = choices.findChild<QRadioButton*>(landscape ? "landscape" : "portrait");
    ASSERT_NE(turn, nullptr);
    turn->click();
}

// Picks the paper of exactly this identity (not the first of its size) in
// the paper choices, portrait.
void pick_paper_by_id(QDialog& choices, QPageSize::PageSizeId id) {
    auto* sizes = choices.findChild<QComboBox*>("pageSizeCombo");
    ASSERT_NE(sizes, nullptr);
    int at = -1;
    for (int i = 0; i < sizes->count() && at < 0; ++i)
        if (sizes->itemData(i).value<QPageSize>().id() == id)
            at = i;
    ASSERT_GE(at, 0) << QPageSize::name(id).toStdString();
    sizes->setCurrentIndex(at);
    auto* turn = choices.findChild<QRadioButton*>("portrait");
    ASSERT_NE(turn, nullptr);
    turn->click();
}

// The paper of the next job, by the print system's name for it.
QString next_media(setup_fixture& f) {
    scripted_dialogs boxes;
    const std::size_t before = f.submitter->jobs().size();
    if (!reports::print_blank_target(f.setup->device(), boxes) || f.submitter->jobs().size() != before + 1)
        return QStringLiteral("no job");
    for (const auto& [name, value] : f.submitter->jobs().back().job.options)
        if (name == "media")
            return value;
    return QString();
}

TEST(PrinterSetup, FollowsTheSystemDefaultUntilAPrinterIsChosen) {
    // Every job asks the print system for its default printer afresh; once a
    // printer is chosen, the jobs go to it and the default is not asked for.
    test_output out;
    setup_fixture f;
    scripted_dialogs boxes;
    EXPECT_TRUE(reports::print_blank_target(f.setup->device(), boxes));
    EXPECT_TRUE(reports::print_blank_target(f.setup->device(), boxes));
    EXPECT_EQ(f.lookup->asked, 2);
    EXPECT_EQ(f.submitter->jobs().size(), 2u);
    EXPECT_FALSE(f.setup->chosen());

    f.chooser->edit = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(out.file("chosen.pdf"));
    };
    EXPECT_TRUE(f.setup->print_setup(nullptr));
    EXPECT_EQ(f.lookup->asked, 3);  // before the dialog lists the printers
    EXPECT_TRUE(reports::print_blank_target(f.setup->device(), boxes));
    EXPECT_EQ(f.lookup->asked, 3);
    EXPECT_EQ(f.submitter->jobs().size(), 2u);
    EXPECT_TRUE(QFile::exists(out.file("chosen.pdf")));
    EXPECT_TRUE(boxes.done());
}

TEST(PrinterSetup, APrintSystemThatDoesNotAnswerEndsInThePrinterBox) {
    // The lookup stands for a scheduler that takes the connection and never
    // answers: it gives up at its time limit, and Setup shows no dialog
    // while a job ends in the printer box without reaching the queue. Both
    // ask with the hourglass showing and leave the normal pointer behind.
    setup_fixture f;
    f.lookup->answers = false;
    EXPECT_FALSE(f.setup->print_setup(nullptr));
    EXPECT_EQ(f.lookup->asked, 1);
    EXPECT_TRUE(f.lookup->busy_when_asked);
    EXPECT_EQ(f.chooser->shown, 0);
    EXPECT_FALSE(f.setup->chosen());
    EXPECT_FALSE(pointer::is_busy());

    f.lookup->busy_when_asked = false;
    scripted_dialogs boxes;
    boxes.expect_msg("Your printer is not responding.", 16, QString("Print Results"));
    EXPECT_FALSE(reports::print_blank_target(f.setup->device(), boxes));
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(f.lookup->asked, 2);
    EXPECT_TRUE(f.lookup->busy_when_asked);
    EXPECT_TRUE(f.submitter->jobs().empty());
    EXPECT_FALSE(f.setup->device().job_open());
    EXPECT_FALSE(pointer::is_busy());

    // Once the print system answers again, Setup and the jobs go ahead.
    f.lookup->answers = true;
    EXPECT_TRUE(f.setup->print_setup(nullptr));
    EXPECT_EQ(f.chooser->shown, 1);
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
        EXPECT_TRUE(f.setup->print_setup(nullptr));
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

TEST(PrinterSetup, TheDialogOpensOnThePaperInUseAndKeepsItUnlessAnotherIsConfirmed) {
    // A print queue's own default paper is what the dialog's paper choices
    // open on, and what an OK that never opened them sets; here the printer
    // the dialog works on is set to A4 portrait once the dialog is up, as a
    // queue with that default would have it.
    struct setup_case {
        const char* what;
        bool open_choices;
        bool confirm_choices;
        bool pick_letter;
        QPageSize::PageSizeId paper;
        bool landscape;
    };
    const setup_case cases[] = {
        {"OK alone", false, false, false, QPageSize::Legal, true},
        {"choices looked at, then cancelled", true, false, false, QPageSize::Legal, true},
        {"choices looked at and confirmed", true, true, false, QPageSize::Legal, true},
        {"another paper picked, then cancelled", true, false, true, QPageSize::Legal, true},
        {"another paper confirmed", true, true, true, QPageSize::Letter, false},
    };
    for (const setup_case& c : cases) {
        SCOPED_TRACE(c.what);
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::Legal));
        printer.setPageOrientation(QPageLayout::Landscape);
        bool shown_in_use = !c.open_choices;
        on_print_dialog(
            [&](QPrintDialog& dlg) {
                dlg.printer()->setPageSize(QPageSize(QPageSize::A4));
                dlg.printer()->setPageOrientation(QPageLayout::Portrait);
                if (!c.open_choices)
                    return;
                use_paper_choices(
                    dlg,
                    [&](QDialog& choices) {
                        shown_in_use = shown_paper(choices).isEquivalentTo(QPageSize(QPageSize::Legal)) &&
                                       shown_landscape(choices);
                        if (c.pick_letter)
                            pick_paper(choices, QPageSize::Letter, false);
                    },
                    c.confirm_choices);
            },
            true);
        qt_printer_chooser chooser;
        EXPECT_TRUE(chooser.choose(printer, nullptr));
        EXPECT_TRUE(shown_in_use);
        EXPECT_TRUE(printer.pageLayout().pageSize().isEquivalentTo(QPageSize(c.paper)))
            << printer.pageLayout().pageSize().name().toStdString();
        EXPECT_EQ(printer.pageLayout().orientation() == QPageLayout::Landscape, c.landscape);
    }
}

TEST(PrinterSetup, LegalChosenOnceStaysThePaperOfTheFollowingJobs) {
    // Setup, US Legal, OK: the next job is on Legal. Setup and OK alone, or
    // Setup and Cancel, keep Legal for the jobs after; Setup shows it.
    setup_fixture f(std::make_unique<qt_printer_chooser>());
    const QPageSize legal(QPageSize::Legal);
    on_print_dialog(
        [](QPrintDialog& dlg) {
            use_paper_choices(dlg, [](QDialog& choices) { pick_paper(choices, QPageSize::Legal, false); }, true);
        },
        true);
    ASSERT_TRUE(f.setup->print_setup(nullptr));
    EXPECT_EQ(next_media(f), "na_legal_8.5x14in");

    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        bool shows_legal = false;
        on_print_dialog(
            [&](QPrintDialog& dlg) {
                use_paper_choices(
                    dlg, [&](QDialog& choices) { shows_legal = shown_paper(choices).isEquivalentTo(legal); }, false);
            },
            ok);
        ASSERT_TRUE(f.setup->print_setup(nullptr));
        EXPECT_TRUE(shows_legal);
        EXPECT_EQ(next_media(f), "na_legal_8.5x14in");
    }
}

TEST(PrinterSetup, APaperPickedIsShownAsPickedWhenSetupOpensAgain) {
    // Papers of the same size as one listed before them: Setup, the paper,
    // OK, OK; Setup again shows that paper, not the first of its size.
    for (const QPageSize::PageSizeId id :
         {QPageSize::Note, QPageSize::LetterSmall, QPageSize::A4Small, QPageSize::EnvelopeB5, QPageSize::Letter}) {
        const QPageSize picked(id);
        SCOPED_TRACE(picked.name().toStdString());
        setup_fixture f(std::make_unique<qt_printer_chooser>());
        on_print_dialog(
            [id](QPrintDialog& dlg) {
                use_paper_choices(dlg, [id](QDialog& choices) { pick_paper_by_id(choices, id); }, true);
            },
            true);
        ASSERT_TRUE(f.setup->print_setup(nullptr));
        EXPECT_EQ(f.setup->printer().pageLayout().pageSize().id(), id);

        QPageSize shown;
        on_print_dialog(
            [&](QPrintDialog& dlg) {
                use_paper_choices(dlg, [&](QDialog& choices) { shown = shown_paper(choices); }, false);
            },
            false);
        ASSERT_TRUE(f.setup->print_setup(nullptr));
        EXPECT_EQ(shown.id(), id) << shown.name().toStdString();
        EXPECT_EQ(shown.name().toStdString(), picked.name().toStdString());
        EXPECT_EQ(f.setup->printer().pageLayout().pageSize().id(), id);
    }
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
        // The dialog chooses a printer and prints nothing: its button says so.
        const auto* buttons = dlg->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        ASSERT_NE(buttons->button(QDialogButtonBox::Ok), nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), "OK");
        inspected = true;
        if (!qEnvironmentVariableIsEmpty("REPORTS_TEST_OUTPUT"))
            dlg->grab().save(test_output().file("print_dialog.png"));
        dlg->reject();
    });
    qt_printer_chooser chooser;
    EXPECT_FALSE(chooser.choose(printer, nullptr));
    EXPECT_TRUE(inspected);
}

// A paper picked in the paper choices stays picked when the window manager
// minimizes and restores them: a restore is no opening.
TEST(PrinterSetup, APaperPickedStaysThroughAMinimizeAndRestore) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Legal));
    printer.setPageOrientation(QPageLayout::Landscape);
    bool kept = false;
    on_print_dialog(
        [&](QPrintDialog& dlg) {
            use_paper_choices(
                dlg,
                [&](QDialog& choices) {
                    pick_paper(choices, QPageSize::Letter, false);
                    minimize_and_restore(&choices);
                    kept = shown_paper(choices).isEquivalentTo(QPageSize(QPageSize::Letter)) &&
                           !shown_landscape(choices);
                },
                false);
        },
        false);
    qt_printer_chooser chooser;
    EXPECT_FALSE(chooser.choose(printer, nullptr));
    EXPECT_TRUE(kept);
}

// Qt's own print dialog keeps Qt's handling of its focus under the program's
// rules for keys: Options closed by Alt+O with the focus in them leave the
// focus on "Options >>", whose Space opens them again, and a minimize and
// restore leaves the focus where it was.
TEST(PrinterSetup, TheDialogKeepsItsFocusAsQtPlacesIt) {
    watch_keys();
    QPrinter printer(QPrinter::HighResolution);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(QGuiApplication::focusWindow(), k, mods);
            QCoreApplication::processEvents();
        };
        QPushButton* options = nullptr;
        for (QPushButton* b : dlg->findChildren<QPushButton*>())
            if (b->text().contains("Options")) options = b;
        auto* reverse = dlg->findChild<QCheckBox*>("reverse");
        ASSERT_TRUE(options && reverse);
        key(Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(reverse->isVisible());
        reverse->setFocus(Qt::TabFocusReason);
        key(Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(!reverse->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), options);
        key(Qt::Key_Space);
        EXPECT_TRUE(reverse->isVisible());

        auto* properties = dlg->findChild<QPushButton*>("properties");
        ASSERT_NE(properties, nullptr);
        properties->setFocus(Qt::TabFocusReason);
        minimize_and_restore(dlg);
        EXPECT_EQ(QApplication::focusWidget(), properties);
        checked = true;
        dlg->reject();
    });
    qt_printer_chooser chooser;
    EXPECT_FALSE(chooser.choose(printer, nullptr));
    EXPECT_TRUE(checked);
}

}  // namespace

// A page for a printer queue: rendered to a temporary PDF, handed to the
// print system, and reported when the print system does not take it.

#include "platform/print_submitter.h"
#include "platform/printer_device.h"
#include "platform/queue_state.h"

#include "pdf_reader.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"
#include "qt_print.h"
#include "reports/blank_target.h"
#include "reports/print_job.h"
#include "reports/results_page.h"
#include "reports/sightin_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

using answer = scripted_submitter::answer;
using option_list = std::vector<std::pair<QString, QString>>;

// The words of a PDF kept by the submitter.
QString pdf_words(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("job.pdf");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return QString();
    f.close();
    QStringList words;
    for (const pdf_page& page : read_pdf(path))
        for (const pdf_word& w : page.words)
            words << w.text;
    return words.join(' ');
}

// A printer that is not a PDF file goes to the submitter, with its spool
// folder watched.
struct queue_fixture {
    QTemporaryDir spool;
    QPrinter printer{QPrinter::HighResolution};
    scripted_submitter* submitter = nullptr;
    std::unique_ptr<qt_printer_device> dev;
    queue_fixture() {
        printer.setPageSize(QPageSize(QPageSize::Letter));
        auto s = std::make_unique<scripted_submitter>();
        submitter = s.get();
        dev = std::make_unique<qt_printer_device>(printer, std::move(s), spool.path());
    }
    QStringList spooled() const { return QDir(spool.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }
};

TEST(PrintSubmission, AcceptedRefusedUnreachableAndHeldJobs) {
    // A paused printer takes the job and holds it: the page is sent, and a
    // box names the printer.
    const QString paused = "The printer Office is paused.  Your printout waits in its queue and prints when the "
                           "printer is resumed.";
    struct job_case {
        answer given;
        bool printed;
        QString box;  // "" when none
        int style;
    };
    const job_case cases[] = {{answer::refuse, false, "Your printer is not responding.", 16},
                              {answer::unreachable, false, "Your printer is not responding.", 16},
                              {answer::hold, true, paused, 48},
                              {answer::accept, true, "", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.given));
        queue_fixture f;
        f.submitter->next = c.given;
        f.submitter->printer_name = "Office";
        scripted_dialogs boxes;
        bool busy_at_box = false;
        boxes.on_show = [&](const shown_box&) { busy_at_box = pointer::is_busy(); };
        if (!c.box.isEmpty())
            boxes.expect_msg(c.box, c.style, QString("Print Results"));
        EXPECT_EQ(reports::print_blank_target(*f.dev, boxes), c.printed);
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.shown().size(), c.box.isEmpty() ? 0u : 1u);
        EXPECT_FALSE(busy_at_box);
        EXPECT_FALSE(f.dev->job_open());
        EXPECT_FALSE(pointer::is_busy());
        // The whole page reached the print system as a PDF in the spool
        // folder, under the printout's name, and the file is gone.
        ASSERT_EQ(f.submitter->jobs().size(), 1u);
        const auto& seen = f.submitter->jobs()[0];
        EXPECT_EQ(seen.job.title, "Brevanta - Blank Target");
        EXPECT_EQ(seen.job.printer, f.printer.printerName());
        EXPECT_EQ(QFileInfo(seen.job.file).absolutePath(), QFileInfo(f.spool.path()).absoluteFilePath());
        EXPECT_TRUE(seen.pdf.startsWith("%PDF"));
        EXPECT_TRUE(pdf_words(seen.pdf).contains("Brevanta Orvane"));
        EXPECT_TRUE(f.spooled().isEmpty()) << f.spooled().join(", ").toStdString();
    }
}

TEST(PrintSubmission, AfterARefusedJobTheNextOneGoesOut) {
    queue_fixture f;
    f.submitter->next = answer::refuse;
    scripted_dialogs boxes;
    boxes.expect_msg("Your printer is not responding.", 16, QString("Print Results"));
    EXPECT_FALSE(reports::print_blank_target(*f.dev, boxes));
    f.submitter->next = answer::accept;
    EXPECT_TRUE(reports::print_blank_target(*f.dev, boxes));
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(boxes.shown().size(), 1u);
    ASSERT_EQ(f.submitter->jobs().size(), 2u);
    EXPECT_TRUE(pdf_words(f.submitter->jobs()[1].pdf).contains("Brevanta Orvane"));
    EXPECT_TRUE(f.spooled().isEmpty());
}

TEST(PrintSubmission, OnlyTheJobAPausedPrinterHoldsIsReported) {
    // Each printout, after a held job: a job that went to print, and one
    // that failed before anything was sent, say nothing of the pause.
    queue_fixture f;
    f.submitter->printer_name = "Office";
    chart_layout chart;
    const std::function<bool(printer_device&, dialogs&)> printouts[] = {
        [&](printer_device& d, dialogs& b) { return reports::print_results(d, b, {}, chart, nullptr); },
        [](printer_device& d, dialogs& b) { return reports::print_sightin_results(d, b, {}); },
        [](printer_device& d, dialogs& b) { return reports::print_blank_target(d, b); },
    };
    for (const auto& print : printouts) {
        scripted_dialogs boxes;
        f.submitter->next = answer::hold;
        boxes.expect_msg_starting("The printer Office is paused.", 48, QString("Print Results"));
        EXPECT_TRUE(print(*f.dev, boxes));
        ASSERT_TRUE(f.dev->held_by());
        EXPECT_EQ(*f.dev->held_by(), "Office");
        f.submitter->next = answer::accept;
        EXPECT_TRUE(print(*f.dev, boxes));
        EXPECT_FALSE(f.dev->held_by());
        f.submitter->next = answer::hold;
        boxes.expect_msg_starting("The printer Office is paused.", 48, QString("Print Results"));
        EXPECT_TRUE(print(*f.dev, boxes));
        f.submitter->next = answer::refuse;
        boxes.expect_msg("Your printer is not responding.", 16, QString("Print Results"));
        EXPECT_FALSE(print(*f.dev, boxes));
        EXPECT_FALSE(f.dev->held_by());
        EXPECT_TRUE(boxes.done());
        EXPECT_EQ(boxes.shown().size(), 3u);
    }
    EXPECT_TRUE(f.spooled().isEmpty());
}

TEST(PrintSubmission, EveryJobGetsAFreshSetOfOptions) {
    // The paper by the print system's own name for it, the copies, the sides
    // and the colour of the printer as chosen; nothing else, whatever the
    // printer carried before. (A printer without a queue has one side only.)
    queue_fixture f;
    scripted_dialogs boxes;
    f.printer.setCopyCount(2);
    f.printer.setColorMode(QPrinter::GrayScale);
    ASSERT_TRUE(reports::print_blank_target(*f.dev, boxes));
    f.printer.setCopyCount(1);
    f.printer.setColorMode(QPrinter::Color);
    f.printer.setPageSize(QPageSize(QPageSize::A4));
    ASSERT_TRUE(reports::print_blank_target(*f.dev, boxes));
    f.printer.setPageSize(QPageSize(QPageSize::Legal));
    ASSERT_TRUE(reports::print_blank_target(*f.dev, boxes));
    boxes.done();
    ASSERT_EQ(f.submitter->jobs().size(), 3u);
    EXPECT_EQ(f.submitter->jobs()[0].job.options, (option_list{{"media", "na_letter_8.5x11in"},
                                                               {"copies", "2"},
                                                               {"sides", "one-sided"},
                                                               {"print-color-mode", "monochrome"}}));
    EXPECT_EQ(f.submitter->jobs()[1].job.options,
              (option_list{{"media", "iso_a4_210x297mm"}, {"sides", "one-sided"}}));
    EXPECT_EQ(f.submitter->jobs()[2].job.options,
              (option_list{{"media", "na_legal_8.5x14in"}, {"sides", "one-sided"}}));
}

TEST(PrintSubmission, NoRoomForThePageFileIsAPrinterFailure) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    auto s = std::make_unique<scripted_submitter>();
    const scripted_submitter& submitter = *s;
    qt_printer_device dev(printer, std::move(s), dir.filePath("no/such/folder"));
    scripted_dialogs boxes;
    boxes.expect_msg("Your printer is not responding.", 16, QString("Print Results"));
    EXPECT_FALSE(reports::print_blank_target(dev, boxes));
    EXPECT_TRUE(boxes.done());
    EXPECT_TRUE(submitter.jobs().empty());
    EXPECT_FALSE(dev.job_open());
}

TEST(PrintSubmission, EachPrintoutNamesItsJob) {
    struct name_case {
        std::function<void(printer_device&, dialogs&)> print;
        QString name;
    };
    chart_layout chart;
    const name_case cases[] = {
        {[&](printer_device& d, dialogs& b) { reports::print_results(d, b, {}, chart, nullptr); },
         "Brevanta - Shooting Results"},
        {[](printer_device& d, dialogs& b) { reports::print_sightin_results(d, b, {}); },
         "Brevanta - Sight In Results"},
        {[](printer_device& d, dialogs& b) { reports::print_blank_target(d, b); }, "Brevanta - Blank Target"},
    };
    for (const auto& c : cases) {
        recording_printer_device dev;
        scripted_dialogs boxes;
        c.print(dev, boxes);
        boxes.done();
        ASSERT_FALSE(dev.ops().empty());
        EXPECT_EQ(dev.ops().front().name, "document_name");
        EXPECT_EQ(dev.ops().front().text, c.name);
        EXPECT_EQ(dev.ops_named("document_name").size(), 1u);
        EXPECT_EQ(dev.jobs_ended(), 1);
    }
}

TEST(PrintSubmission, TheNameBelongsToOneJob) {
    recording_printer_device dev;
    dev.set_document_name("first");
    dev.line(0, 0, 1, 1);
    EXPECT_EQ(dev.document_name(), "first");
    dev.end_document();
    dev.line(0, 0, 1, 1);
    EXPECT_TRUE(dev.document_name().isEmpty());
}

// A print scheduler that takes connections and never answers: the socket
// listens, and nothing ever reads what is sent to it.
class silent_scheduler {
public:
    explicit silent_scheduler(const QString& path) : path_(path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (fd_ < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        listening_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 8) == 0;
    }
    ~silent_scheduler() {
        if (fd_ >= 0)
            close(fd_);
        QFile::remove(path_);
    }
    silent_scheduler(const silent_scheduler&) = delete;
    silent_scheduler& operator=(const silent_scheduler&) = delete;
    bool listening() const { return listening_; }

private:
    QString path_;
    int fd_ = -1;
    bool listening_ = false;
};

// While it lives, libcups' own shared connection (the one Qt asks on, and
// libcups itself in some of its calls) goes to `server` as well, as it would
// when the scheduler of the whole system stops answering.
class shared_scheduler {
public:
    explicit shared_scheduler(const QString& server) { cupsSetServer(QFile::encodeName(server).constData()); }
    ~shared_scheduler() { cupsSetServer(nullptr); }
    shared_scheduler(const shared_scheduler&) = delete;
    shared_scheduler& operator=(const shared_scheduler&) = delete;
};

// The CUPS submitter and lookup without a scheduler that answers: no
// printer, no file, no scheduler or one that never answers is a printer
// failure, never a long wait. (The time limit is short here; the program
// waits ten seconds.)
TEST(CupsSubmitter, NoPrinterNoFileNoSchedulerOrNoAnswerIsAPrinterFailure) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }
    const QString no_scheduler = dir.filePath("no-such-scheduler.sock");
    const silent_scheduler silent(dir.filePath("silent.sock"));
    ASSERT_TRUE(silent.listening());
    const shared_scheduler everywhere(dir.filePath("silent.sock"));
    struct submit_case {
        const char* what;
        QString server, printer, file;
    };
    const submit_case cases[] = {
        {"no printer installed", no_scheduler, "", pdf},
        {"no file", no_scheduler, "office", dir.filePath("missing.pdf")},
        {"no scheduler", no_scheduler, "office", pdf},
        {"a scheduler that never answers", dir.filePath("silent.sock"), "office", pdf},
    };
    for (const auto& c : cases) {
        cups_submitter cups(c.server, 200);
        print_request job;
        job.printer = c.printer;
        job.file = c.file;
        job.title = "Brevanta - Blank Target";
        EXPECT_THROW(cups.submit(job), printer_error) << c.what;
    }
}

TEST(CupsLookup, NoSchedulerOrOneThatNeverAnswersIsAPrinterFailure) {
    QTemporaryDir dir;
    const silent_scheduler silent(dir.filePath("silent.sock"));
    ASSERT_TRUE(silent.listening());
    const shared_scheduler everywhere(dir.filePath("silent.sock"));
    for (const QString& server : {dir.filePath("no-such-scheduler.sock"), dir.filePath("silent.sock")}) {
        cups_lookup cups(server, 200);
        EXPECT_THROW(cups.default_printer(), printer_error) << server.toStdString();
    }
}

// A scheduler's answer about a queue: stopped by its state or by a "paused"
// reason (cupsdisable gives both); anything else, or no answer, is a queue
// that prints.
TEST(CupsQueue, AStoppedOrPausedQueueIsToldFromTheAnswer) {
    struct answer_case {
        const char* what;
        int state;  // 0: left out of the answer
        std::vector<const char*> reasons;  // empty: left out
        bool stopped;
    };
    const answer_case cases[] = {
        {"idle", IPP_PSTATE_IDLE, {"none"}, false},
        {"printing, paper low", IPP_PSTATE_PROCESSING, {"media-low-report"}, false},
        {"disabled", IPP_PSTATE_STOPPED, {"paused"}, true},
        {"stopped, no reasons", IPP_PSTATE_STOPPED, {}, true},
        {"paused among other reasons", 0, {"media-empty-warning", "paused"}, true},
        {"paused with a severity", IPP_PSTATE_IDLE, {"paused-report"}, true},
        {"a reason that only begins alike", IPP_PSTATE_IDLE, {"pausedx"}, false},
        {"nothing told", 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ipp_t* answer = ippNew();
        ippAddString(answer, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Office");
        if (c.state)
            ippAddInteger(answer, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", c.state);
        if (!c.reasons.empty())
            ippAddStrings(answer, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", int(c.reasons.size()),
                          nullptr, c.reasons.data());
        const queue_state state = read_queue_state(answer);
        ippDelete(answer);
        EXPECT_EQ(state.stopped, c.stopped);
        EXPECT_EQ(state.name, "Office");
    }
    const queue_state none = read_queue_state(nullptr);
    EXPECT_FALSE(none.stopped);
    EXPECT_TRUE(none.name.isEmpty());
}

}  // namespace

// File > Print of the main window and the Print menu of the sight-in window:
// what the pages read from the windows, one job at a time, failures, the
// printer shared by both windows, and the three pages on PDF.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "mainwin/elev_clicks.h"
#include "mainwin/mainform.h"
#include "mainwin/print_cmds.h"
#include "mainwin/results_area.h"
#include "mainwin/sight_in_cmd.h"
#include "platform/pointer.h"
#include "platform/print_submitter.h"
#include "platform/printer_device.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "reports/letter_pdf.h"
#include "rifles/store.h"
#include "rifles/temp_db.h"
#include "sighting/sightin.h"
#include "ballistic/searches.h"
#include "select_rifle_fixture.h"
#include "shown_whole.h"

namespace {

const QString not_responding = QStringLiteral("Your printer is not responding.");
const QString chart_failed = QStringLiteral("Your printer is not responding.  Insufficient memory.");
const QString print_title = QStringLiteral("Print Results");
// Degree sign (U+00B0) for the temperature sentence, which reads "T= 59°F".
const QString deg = QString(QChar(0xB0));

// Stands in for the print dialog: sends the job to a PDF file on Letter paper
// with a quarter inch all round that the printer cannot print.
class pdf_chooser : public printer_chooser {
public:
    // PDF path that make_letter_pdf points the printer at on the next choose call. Tests set it
    // before each Setup click so that every page lands in its own file.
    QString file;
    // Return value of choose. False plays the user pressing Cancel, but the printer has already
    // been pointed at `file` by then.
    bool answer = true;
    // Counts the dialogs shown. A count of 0 shows that a command never reached the print dialog.
    int shown = 0;
    // The widget passed as the dialog's parent. Tests check that Setup in the sight-in window
    // parents the dialog to that window, not to the main window.
    QWidget* parent = nullptr;
    // The printer is set up for Letter PDF before the answer is known.
    // SetupChoosesThePrinterOfTheFollowingJobs checks that the setup's printer still names the
    // earlier file after a Cancel.
    bool choose(QPrinter& printer, QWidget* p) override {
        ++shown;
        parent = p;
        make_letter_pdf(printer, file);
        return answer;
    }
};

// The text of a PDF's first page, in its reading layout.
QString pdf_text(const QString& pdf) {
    // Runs pdftotext with "-" as the output, so the text comes back on standard output. A timeout
    // after 30 s or a non-zero exit gives an empty string, which then fails the contains checks
    // instead of stopping the run.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo prints a line such as "Pages:          1". mid(6) drops "Pages:", trimmed leaves "1",
// and toInt gives 1. A timeout or no such line gives -1, which no page-count check accepts.
int pdf_pages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000)) return -1;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (l.startsWith("Pages:")) return l.mid(6).trimmed().toInt();
    return -1;
}

// The words of a PDF's first page with their boxes, in points from the
// page's top-left corner.
struct pdf_word {
    QString text;
    QRectF box;
};
// pdftotext -bbox writes an XHTML page with one word element per word, giving xMin, yMin, xMax and
// yMax in points. "-l 1" stops after page 1. The regex's five captures become a box and its text.
std::vector<pdf_word> pdf_words(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                          QStringLiteral("-")});
    std::vector<pdf_word> out;
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return out;
    // Compiled once and reused by every call. The attribute order in the pattern must match
    // pdftotext's output, or no word matches and the result is empty.
    static const QRegularExpression word_re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = word_re.globalMatch(html); it.hasNext();) {
        const auto w = it.next();
        QString text = w.captured(5);
        // "&amp;" is undone last so that an escaped "&amp;lt;" ends as the literal "&lt;" rather
        // than turning into "<".
        text.replace("&quot;", "\"").replace("&apos;", "'").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
        out.push_back({text, QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                    QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))});
    }
    return out;
}

// pdftoppm adds ".png" to the root it is given, so the 4-character extension is chopped first. For
// example, ".../main_results.png" becomes ".../main_results". With -singlefile no page number is
// appended, and -r 72 gives one pixel per PDF point.
bool pdf_to_png(const QString& pdf, const QString& png) {
    QString base = png;
    base.chop(4);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-png", "-r", "72", "-singlefile", pdf, base});
    return p.waitForFinished(30000) && p.exitCode() == 0 && QFile::exists(png);
}

// Text lines of 10-point sentences printed at x 1200, in order.
QStringList sentences(const recording_printer_device& dev) {
    // Keeps only the recorded text operations in a 10-point font whose first argument, the x
    // position, is 1200. Titles and the 8-point table texts are left out, while blank lines drawn
    // as empty texts are kept as "".
    QStringList out;
    for (const auto& op : dev.ops_named("text"))
        if (op.state.font_size == 10 && op.args[0] == 1200) out << op.text;
    return out;
}

// Each test gets a fresh temporary directory as the working directory, a window over a temporary
// database showing the demo rifle, and a printer setup whose dialog is a pdf_chooser. Lookup and
// submission are scripted.
class printing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        old_dir = QDir::currentPath();
        QDir::setCurrent(dir.path());  // the sight-in window writes its picture here
        // Setting REPORTS_TEST_OUTPUT keeps the PDFs and PNGs in a named directory for inspection.
        // Otherwise they are written to the temporary directory and removed with it.
        out = qEnvironmentVariable("REPORTS_TEST_OUTPUT");
        if (out.isEmpty()) out = dir.path();
        QDir().mkpath(out);

        // The factory opens the store on the temporary database whenever the window asks.
        // Form_Load must succeed before anything else is driven.
        m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
        ASSERT_TRUE(m->Form_Load());
        s.ui.focus_done = true;  // no start page
        s.settings.hints_on = false;
        // The results area runs with a zero frame time, so a print or a calculation does not wait
        // on frame timing.
        m->results()->set_frame_ms(0);
        m->show();
        m->load_demo_rifle();
        auto c = std::make_unique<pdf_chooser>();
        // The raw pointer is taken before ownership moves into printer_setup. Tests use it to set
        // the file and answer and to read shown and parent.
        chooser = c.get();
        // A job that is not written to a file never reaches a real printer.
        p().use_setup(std::make_unique<printer_setup>(std::move(c), std::make_unique<scripted_lookup>(),
                                                      std::make_unique<scripted_submitter>()));
    }
    void TearDown() override {
        // The scripted dialogs are finished before the window is destroyed. The working directory
        // is restored only after the window is gone, because the sight-in window writes its
        // picture into the current directory.
        d.done();
        m.reset();
        QDir::setCurrent(old_dir);
    }

    // Dereferences the window's print_cmds group without a null check; every test assumes the
    // window has one.
    print_cmds& p() { return *m->group<print_cmds>(); }
    // Each input helper queues the expected prompt, the typed answer and the box title before
    // clicking. The menu command asks for its input during the click, so the answer must already
    // be waiting.
    void vel(const QString& range) {
        d.expect_input(QStringLiteral("Enter distance in yards."), range, QStringLiteral("Calculate Error"));
        m->click("mnu_calc_vel");
    }
    void wind(const QString& mph) {
        d.expect_input(QStringLiteral("Enter wind speed in mph."), mph, QStringLiteral("Wind Drift"));
        m->click("mnu_options_wind");
    }
    // The elevation and click helpers fill elev_clicks' text box and press its OK button, as a
    // user would after choosing the menu item.
    void clicks(const QString& typed) {
        m->click("mnu_options_set_moa");
        m->group<elev_clicks>()->text_moa->setText(typed);
        m->group<elev_clicks>()->btn_moa_ok->click();
    }
    void elevation(const QString& typed) {
        m->click("mnu_options_elev_set");
        m->group<elev_clicks>()->text_elevation->setText(typed);
        m->group<elev_clicks>()->btn_elev_ok->click();
    }
    void temperature(const QString& typed) {
        d.expect_input(QStringLiteral("Enter shooting temperature."), typed,
                       QStringLiteral("Temperature Compensation"));
        m->click("mnu_tarnell_temp");
    }
    QString caption(const char* name) { return m->findChild<QLabel*>(name)->text(); }
    QString file(const QString& name) const { return QDir(out).filePath(name); }
    // The expected first sentence for the demo rifle. short_date formats the sight-in date exactly
    // as the window does, so the expectation follows the window's date format.
    QString line_a() const {
        return "For the rifle Tovin's BAR, a 7mm Remington Magnum, sighted in on " +
               mainform::short_date(QDate(1996, 10, 26)) + " at 100 yards, with";
    }

    // Opens the sight-in window by its command; `drive` works the window.
    void sight_in(const std::function<void(sightin&)>& drive) {
        // Replaces how sight_in_cmd runs its window. The lambda captures `drive` by reference, so
        // it is valid only during this call, which is why the click that opens the window comes
        // before sight_in returns.
        m->group<sight_in_cmd>()->run_window = [&](sightin& w) {
            d.expect_input(QStringLiteral("Enter range in yards for these shots"), QStringLiteral("100"),
                           QStringLiteral("Sight In"));
            w.show();
            pump();
            drive(w);
            // Closing the window with reject after `drive` ends the sight-in run, so the main
            // window's command finishes before control returns.
            w.reject();
        };
        m->click("mnu_calc_target");
    }
    static void pump() {
        // Three passes let events posted by show(), and events posted while those run, be handled
        // before the window is driven.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Three shots 44 pixels (660 twips) right of the aim point, then Done.
    // The shots go to the window's mouse handler itself: the window opened by
    // the command sits in front of the disabled main window.
    static void group_right(sightin& w) {
        // x is 2655 + 660 = 3315, and y is 3315 - 90, 3315 and 3315 + 90. At 15 twips a pixel (660
        // / 44), the three shots lie 6 pixels apart vertically in one column right of the aim
        // point.
        for (double dy : {-90.0, 0.0, 90.0}) w.mouse_down(Qt::LeftButton, 2655 + 660, 3315 + dy);
        w.action("tgt_done")->trigger();
    }

    // Members are destroyed in reverse order. The window is declared after the database, session,
    // dialogs and settings it was built with, so it goes first, and the directory is removed last.
    QTemporaryDir dir;
    QString old_dir, out;
    temp_db db;
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
    pdf_chooser* chooser = nullptr;
};

}  // namespace

// ---- main window -------------------------------------------------------------

TEST_F(printing, ResultsPageReadsTheWindowAfterVelAndError) {
    vel("300");
    recording_printer_device rec;
    p().use_device(&rec);
    ASSERT_TRUE(m->action("mnu_print_results")->isEnabled());
    m->click("mnu_print_results");
    // One job started and ended with none thrown away. Afterwards the busy pointer and the
    // window's run flag are both cleared.
    EXPECT_EQ(rec.jobs_started(), 1);
    EXPECT_EQ(rec.jobs_ended(), 1);
    EXPECT_EQ(rec.jobs_aborted(), 0);
    EXPECT_FALSE(pointer::is_busy());
    EXPECT_FALSE(m->run_active());

    // Nothing switched on but the moving target (the lead is on at start).
    EXPECT_EQ(rec.ops_named("text").at(1).text, "Shooting Results");
    // The blank strings are the empty lines between paragraphs. The wind, clicks and elevation
    // sentences are absent because those options were never set.
    EXPECT_EQ(sentences(rec),
              QStringList({line_a(),
                           "T= 59" + deg + "F, B.P. = 29.53\"Hg., firing 150 grain Winchester Super-X Power-Point  "
                                           "bullets with a",
                           "muzzle velocity of 3110 f/s and a .343 Ballistic Coefficient.", "",
                           "Shooting conditions were a Temperature = 59 degrees F, and Barometric Pressure = "
                           "29.53\"HG.",
                           "", "Speed of the moving target was 30 mph.", "",
                           "Scope resolution was 1 Click = 1/4 MOA."}));

    // The chart of the 300-yard result with the scene's own pictures, drawn
    // for their places at 600 dots per inch.
    EXPECT_EQ(s.chart.page_width, 11520);
    // The chart's scale and the target's place for the 300-yard result are read from the session
    // after printing, so the print itself computed them.
    EXPECT_DOUBLE_EQ(s.chart.twips_per_foot, 7.632);
    EXPECT_EQ(s.chart.target_x, 9683);
    const auto pictures = rec.ops_named("picture");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].image.size(), QSize(150, 593));  // target
    EXPECT_EQ(pictures[1].image.size(), QSize(756, 550));  // shooter
    // Both are drawn, not blank.
    for (const auto& pic : pictures) {
        // A pixel counts as inked when it is anything but pure white. More than one twentieth must
        // be inked; for the 150 by 593 target that is over 4447 of its 88950 pixels.
        int inked = 0;
        for (int y = 0; y < pic.image.height(); ++y)
            for (int x = 0; x < pic.image.width(); ++x) inked += pic.image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(inked, pic.image.width() * pic.image.height() / 20);
    }
    // The table's 8-point headings follow.
    QStringList small;
    for (const auto& op : rec.ops_named("text"))
        if (op.state.font_size == 8) small << op.text;
    // The heading is matched with its five leading blanks, exactly as drawn.
    EXPECT_TRUE(small.contains("     Range"));
    EXPECT_TRUE(small.contains("300"));
    // The printed flight leaves its values behind for the window.
    EXPECT_GT(s.calc.apex_height, 0);
    // The session holds the state of the flight that was printed: a positive apex, a bullet that
    // was never grounded, and pos_x of at least 900.
    EXPECT_FALSE(s.calc.bullet_grounded);
    EXPECT_GE(s.flight.pos_x, 900);
}

// Every option set before Vel and Error must add its sentence to the printed page.
TEST_F(printing, EveryOptionOfTheWindowReachesThePage) {
    temperature("20");
    wind("10");
    clicks("-3");
    elevation("5");
    vel("300");
    recording_printer_device rec;
    p().use_device(&rec);
    m->click("mnu_print_results");
    EXPECT_EQ(rec.jobs_ended(), 1);
    const QStringList lines = sentences(rec);
    // 15 lines in all. mid(3) skips the three lines about the rifle and load and compares the
    // rest, including the blank separators.
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines.mid(3), QStringList({"",
                                         "Shooting conditions were a " + caption("lbl_temp") + " and " +
                                             caption("lbl_pressure") + ".",
                                         "", "There was a cross wind of  10 mph.", "",
                                         "Speed of the moving target was 30 mph.", "",
                                         "The rifle had -3 clicks set in the scope.", "",
                                         "The rifle was fired at an elevation of  5 degrees.", "",
                                         "Scope resolution was 1 Click = 1/4 MOA."}));
    // lines[4] is the conditions sentence, built from the label captions. It must carry the 20
    // typed as the temperature.
    EXPECT_TRUE(lines[4].contains("20"));
    // The boxes' texts go in as shown: the elevation box writes its number
    // with a leading blank.
    EXPECT_EQ(m->group<elev_clicks>()->text_elevation->text(), " 5");
}

// The menu item is disabled while no result is shown. A click then records no operation at all,
// not even a job start.
TEST_F(printing, NothingIsPrintedWithoutAResultOnScreen) {
    recording_printer_device rec;
    p().use_device(&rec);
    ASSERT_FALSE(m->action("mnu_print_results")->isEnabled());
    m->click("mnu_print_results");
    EXPECT_TRUE(rec.ops().empty());
}

// A zero-interval timer fires whenever the print yields to the event loop. poke acts only while
// the run is active, so every try happens mid-job.
TEST_F(printing, ASecondPrintOrAnotherCommandWaitsForTheJob) {
    vel("300");
    recording_printer_device rec;
    p().use_device(&rec);
    int tries = 0;
    bool busy_seen = false;
    // While the chart yields, the window is busy: a second print, Setup and
    // Vel and Error are ignored (no box appears, no second job starts).
    std::function<void()> poke = [&] {
        if (!m->run_active()) return;
        busy_seen = true;
        ++tries;
        m->click("mnu_print_results");
        m->click("mnu_print_setup");
        m->click("mnu_calc_vel");
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, poke);
    timer.start(0);
    m->click("mnu_print_results");
    timer.stop();
    EXPECT_TRUE(busy_seen);
    EXPECT_GT(tries, 0);
    EXPECT_EQ(rec.jobs_started(), 1);
    EXPECT_EQ(rec.jobs_ended(), 1);
    // Setup was clicked during the job but never showed the dialog. A single orientation operation
    // shows that only one page was set up.
    EXPECT_EQ(chooser->shown, 0);
    EXPECT_EQ(rec.ops_named("orientation").size(), 1u);
    // Afterwards printing works again.
    m->click("mnu_print_results");
    // The same recorder gets a second whole job, so the busy state was released once the first
    // ended.
    EXPECT_EQ(rec.jobs_ended(), 2);
}

// The single shot fires on the first yield inside the print. It records that the run was active
// and then closes the window.
TEST_F(printing, ClosingTheWindowDuringAPrintThrowsTheJobAway) {
    vel("300");
    recording_printer_device rec;
    p().use_device(&rec);
    bool closed_while_busy = false;
    QTimer::singleShot(0, m.get(), [&] {
        closed_while_busy = m->run_active();
        m->close();
    });
    m->click("mnu_print_results");
    EXPECT_TRUE(closed_while_busy);
    EXPECT_EQ(rec.jobs_started(), 1);
    EXPECT_EQ(rec.jobs_ended(), 0);
    EXPECT_EQ(rec.jobs_aborted(), 1);
    // The recorder's last operation is the abort, so nothing was drawn after the close threw the
    // job away.
    EXPECT_EQ(rec.ops().back().name, "abort");
    pump();
    EXPECT_FALSE(m->isVisible());  // the close waited for the run, then went ahead
    EXPECT_FALSE(pointer::is_busy());
}

// A clean probe run records the full operation list. The indices of the first "muzzle velocity"
// text and of the first dark-red line mark a point in the sentences and a point in the chart.
TEST_F(printing, AFailedPrintIsReportedAndTheNextStartsClean) {
    vel("300");
    recording_printer_device probe;
    p().use_device(&probe);
    m->click("mnu_print_results");
    int sentence = -1, path_line = -1;
    for (int i = 0; i < int(probe.ops().size()); ++i) {
        const auto& op = probe.ops()[i];
        if (sentence < 0 && op.name == "text" && op.text.startsWith("muzzle velocity")) sentence = i;
        if (path_line < 0 && op.name == "line" && op.state.fore_color == QColor(128, 0, 0)) path_line = i;
    }
    ASSERT_GT(sentence, 0);
    ASSERT_GT(path_line, sentence);

    // Each failure point has its own message: the sentences case expects not_responding and the
    // chart case chart_failed. The chart failure is placed five operations past the first dark-red
    // line, with fail_at given the index plus one.
    for (const auto& [at, message] : {std::pair{sentence, not_responding}, std::pair{path_line + 5, chart_failed}}) {
        recording_printer_device rec;
        p().use_device(&rec);
        rec.fail_at(at + 1);
        d.expect_msg(message, 16, print_title);
        m->click("mnu_print_results");
        EXPECT_TRUE(d.done());
        EXPECT_EQ(rec.jobs_aborted(), 1) << at;
        EXPECT_EQ(rec.jobs_ended(), 0) << at;
        EXPECT_EQ(rec.ops().back().name, "abort") << at;
        EXPECT_FALSE(pointer::is_busy());
        EXPECT_FALSE(m->run_active());

        // The next job starts from the printer's defaults and goes out whole.
        rec.clear();
        m->click("mnu_print_results");
        EXPECT_EQ(rec.jobs_ended(), 1) << at;
        EXPECT_EQ(rec.ops().front().state.font_size, 10) << at;
        EXPECT_FALSE(rec.ops().front().state.font_bold) << at;
        // The retry must record as many operations as the probe and start at 10 points, not bold,
        // so nothing from the failed job carried over.
        EXPECT_EQ(rec.ops().size(), probe.ops().size()) << at;
    }
}

// Setting a font on the recorder before printing leaves a job open. Two starts for one print, with
// one abort and one end, show the open job was thrown away before the page began.
TEST_F(printing, AJobLeftOpenOnTheDeviceIsThrownAwayFirst) {
    vel("300");
    recording_printer_device rec;
    p().use_device(&rec);
    rec.set_font_size(48);  // somebody's half-made page
    rec.set_font_bold(true);
    m->click("mnu_print_results");
    EXPECT_EQ(rec.jobs_aborted(), 1);
    EXPECT_EQ(rec.jobs_ended(), 1);
    EXPECT_EQ(rec.jobs_started(), 2);
    const auto titles = rec.ops_named("text");
    // The title is not bold, so the 48-point bold state of the thrown-away job did not reach the
    // new page.
    EXPECT_FALSE(titles.at(1).state.font_bold);
}

TEST_F(printing, SetupChoosesThePrinterOfTheFollowingJobs) {
    vel("300");
    const QString pdf = file("main_results.pdf");
    QFile::remove(pdf);
    chooser->file = pdf;
    m->click("mnu_print_setup");
    EXPECT_EQ(chooser->shown, 1);
    // Setup parents its dialog to the main window, and afterwards the setup reports a printer as
    // chosen.
    EXPECT_EQ(chooser->parent, m.get());
    EXPECT_TRUE(p().setup().chosen());
    m->click("mnu_print_results");
    ASSERT_TRUE(QFile::exists(pdf));
    // The chosen printer writes to the PDF, which must be one page long and hold the title, the
    // sentences and the table headings.
    EXPECT_EQ(pdf_pages(pdf), 1);
    const QString text = pdf_text(pdf);
    for (const char* w : {"Shooting Results", "For the rifle Tovin's BAR", "Speed of the moving target was 30 mph.",
                          "Scope resolution was 1 Click = 1/4 MOA.", "Yards", "Velocity", "Energy", "Lead"})
        EXPECT_TRUE(text.contains(w)) << w;
    EXPECT_TRUE(pdf_to_png(pdf, file("main_results.png")));

    // Cancel keeps the choice.
    chooser->answer = false;
    chooser->file = file("never.pdf");
    m->click("mnu_print_setup");
    // Cancel still ran make_letter_pdf with never.pdf, yet the setup's printer keeps the earlier
    // file.
    EXPECT_EQ(p().setup().printer().outputFileName(), pdf);
}

// The .45-70 of the catalogue as a user makes it: Remington's 405-grain
// Express Soft Point, a 1.5-inch scope, zeroed at 100 yards.
class govt_rifle : public rifle_window {
protected:
    // calc_basic_angle solves the zero angle for 1330 f/s, a .214 coefficient, a 1.5-inch scope
    // and a 100-yard zero. That angle is stored as the row's theta, so the window's calculations
    // start from a zeroed rifle.
    void SetUp() override {
        rifle_window::SetUp();
        rifle_def zero;
        zero.rifle_mv = 1330;
        zero.rifle_bc = .214;
        zero.scope_height = 1.5f;
        zero.zero_range = 100;
        flight_state fs;
        ASSERT_FALSE(calc_basic_angle(zero, fs, air_comp{}, 0, quiet_hooks()).zero_failed);
        rifle_row r = rifle("Govt", 3);
        r.chamb_id = 70;
        r.cart_ID = 116;
        r.scope = 1.5f;
        r.Z_yards = 100;
        r.theta = zero.zero_angle;
        add(r);
        s.ui.focus_done = true;
        s.settings.hints_on = false;
        m->results()->set_frame_ms(0);
        m->show();
        choose("Govt");
        ASSERT_EQ(s.rifle.rifle_name, "Govt");
        auto c = std::make_unique<pdf_chooser>();
        chooser = c.get();
        // The print setup is replaced only after the rifle is chosen, with its own pdf_chooser
        // kept in this fixture's chooser.
        m->group<print_cmds>()->use_setup(std::make_unique<printer_setup>(
            std::move(c), std::make_unique<scripted_lookup>(), std::make_unique<scripted_submitter>()));
    }
    pdf_chooser* chooser = nullptr;
    QTemporaryDir dir;
};

// View > Table, Vel and Error 1000: every error of the table with its minus
// sign, whole in its cell; printed, every error of the printed table with its
// sign, each apart from the next.
TEST_F(govt_rifle, EveryErrorOfThe1000YardTableShowsWithItsSignOnScreenAndPrinted) {
    m->click("mnu_viewtable");
    d.expect_input(QStringLiteral("Enter distance in yards."), QStringLiteral("1000"),
                   QStringLiteral("Calculate Error"));
    m->click("mnu_calc_vel");
    QTableWidget* g = m->results()->Grid1;
    // 41 columns of the on-screen table. Columns 34 to 40 of row 2 hold the last seven errors.
    ASSERT_EQ(g->columnCount(), 41);
    QStringList far;
    for (int c = 34; c <= 40; ++c) far << g->item(2, c)->text();
    EXPECT_EQ(far, QStringList({"-1085.6", "-1171.8", "-1262.7", "-1358.4", "-1459.3", "-1565.6", "-1677.5"}));
    // cut_cells lists every cell whose text does not show whole. None may be cut, even the widest
    // negative values.
    const std::vector<std::string> cut = shown_whole::cut_cells(g);
    EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);

    // This test keeps its own output directory: REPORTS_TEST_OUTPUT when set, otherwise this
    // fixture's temporary directory.
    const QString out = qEnvironmentVariableIsEmpty("REPORTS_TEST_OUTPUT") ? dir.path()
                                                                           : qEnvironmentVariable("REPORTS_TEST_OUTPUT");
    QDir().mkpath(out);
    const QString pdf = QDir(out).filePath("govt_results.pdf");
    QFile::remove(pdf);
    chooser->file = pdf;
    m->click("mnu_print_setup");
    m->click("mnu_print_results");
    ASSERT_TRUE(QFile::exists(pdf));
    // The printed table's error row, 50 yards to 1000 in steps of 50.
    const std::vector<pdf_word> words = pdf_words(pdf);
    std::vector<pdf_word> errors;
    // The cells of the error row are the words on the same line as the "Error" label (tops within
    // 1 point) and to its right.
    for (const pdf_word& w : words)
        if (w.text == "Error") {
            for (const pdf_word& cell : words)
                if (std::fabs(cell.box.top() - w.box.top()) < 1 && cell.box.left() > w.box.right())
                    errors.push_back(cell);
        }
    std::sort(errors.begin(), errors.end(), [](const pdf_word& a, const pdf_word& b) { return a.box.left() < b.box.left(); });
    // 20 cells for 50 to 1000 yards in steps of 50. Each cell's right edge must lie left of the
    // next cell's left edge, so no two run together.
    ASSERT_EQ(errors.size(), 20u);
    QStringList printed;
    for (std::size_t i = 0; i < errors.size(); ++i) {
        printed << errors[i].text;
        if (i + 1 < errors.size()) {
            EXPECT_LT(errors[i].box.right(), errors[i + 1].box.left()) << i;
        }
    }
    // The last four printed errors are the screen's columns 34, 36, 38 and 40. The printed row
    // steps by 50 yards, while the screen row holds a value in every one of its columns.
    EXPECT_EQ(printed.mid(16), QStringList({"-1085.6", "-1262.7", "-1459.3", "-1677.5"}));
    EXPECT_TRUE(pdf_to_png(pdf, QDir(out).filePath("govt_results.png")));
}

// ---- sight-in window ---------------------------------------------------------

TEST_F(printing, SightInWindowGetsThePrintMenuAndKeepsOtherHooks) {
    // Someone else's hooks, set on the window before the printing adds its own.
    int help_calls = 0;
    // The saved prepare_window is the one printing installed. The replacement sets a help hook
    // first and then calls it, so the print hooks are added on top of the help hook.
    auto& cmd = *m->group<sight_in_cmd>();
    auto printing_prepare = cmd.prepare_window;
    ASSERT_TRUE(printing_prepare);
    cmd.prepare_window = [&](sightin& w) {
        sightin::hooks h;
        h.help = [&] { ++help_calls; };
        w.set_hooks(h);
        printing_prepare(w);
    };

    recording_printer_device rec;
    p().use_device(&rec);
    sight_in([&](sightin& w) {
        EXPECT_TRUE(w.current_hooks().print_setup);
        EXPECT_TRUE(w.current_hooks().print_results);
        EXPECT_TRUE(w.current_hooks().print_blank);
        w.action("mnu_help")->trigger();

        group_right(w);
        // Results can be printed only after Done gives a result. Here it finds the group 4 clicks
        // left and 0 clicks down.
        ASSERT_TRUE(w.action("print_results")->isEnabled());
        w.action("print_results")->trigger();
        EXPECT_EQ(rec.jobs_ended(), 1);
        EXPECT_EQ(sentences(rec),
                  QStringList({"For the rifle Tovin's BAR, a 7mm Remington Magnum, sighted in today " +
                                   mainform::short_date(QDate::currentDate()) + " at 100 yards, with",
                               "T= 59" + deg + "F, B.P. = 29.53\"Hg., firing 150 grain Winchester Super-X "
                                               "Power-Point  bullets with a",
                               "muzzle velocity of 3110 f/s and a .343 Ballistic Coefficient.", "",
                               "Shooting conditions were a Temperature = 59 degrees F, and Barometric Pressure = "
                               "29.53\"HG.",
                               "The best sight-in resulted from adjusting the scope 0 clicks down, and 4 clicks "
                               "left.",
                               "Scope resolution was 1 Click = 1/4 MOA."}));
        EXPECT_EQ(rec.ops_named("text").at(1).text, "Results for Sight In");

        // The clean target, centred at its own size, with the fired holes and
        // the corrected group where the window put them.
        const auto pics = rec.ops_named("picture");
        ASSERT_EQ(pics.size(), 1u);
        // The target is centred on the 11520-wide page: left = (11520 - 5310) / 2 = 3105. The top
        // is taken from the drawing operation itself.
        const double left = (11520 - 5310) / 2.0, top = pics[0].args[1];
        EXPECT_EQ(pics[0].args[0], left);
        EXPECT_EQ(pics[0].args[2], 5310);
        EXPECT_EQ(pics[0].args[3], 6630);
        EXPECT_EQ(pics[0].image, w.clean_target());
        const auto circles = rec.ops_named("circle");
        // Six circles of radius 75. The first three are filled at the moved positions and the next
        // three are hollow at the fired holes; state arrays are indexed 1 to 3.
        ASSERT_EQ(circles.size(), 6u);
        const sightin_state& st = w.state();
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(circles[i - 1].args, (std::vector<double>{left + st.moved_x[i], top + st.moved_y[i], 75}));
            EXPECT_EQ(circles[i - 1].state.fill, fill_style::solid);
            EXPECT_EQ(circles[i + 2].args, (std::vector<double>{left + st.shot_x[i], top + st.shot_y[i], 75}));
            EXPECT_EQ(circles[i + 2].state.fill, fill_style::transparent);
        }

        w.action("print_blank")->trigger();
        EXPECT_EQ(rec.jobs_ended(), 2);
        // The blank-target job ends as the second job. Its two rectangles are the frame and then
        // the blank square.
        EXPECT_EQ(rec.ops_named("rectangle").size(), 2u);  // the frame, then the blank square
    });
    // The help hook set before printing ran once, so printing added its hooks without dropping the
    // others.
    EXPECT_EQ(help_calls, 1);
    // After the window closes, the session's panel_open flag is cleared.
    EXPECT_FALSE(s.ui.panel_open);
}

TEST_F(printing, SightInFailuresAreReportedInTheWindow) {
    recording_printer_device rec;
    p().use_device(&rec);
    sight_in([&](sightin& w) {
        group_right(w);
        for (const char* item : {"print_results", "print_blank"}) {
            rec.clear();
            // Failing the sixth operation of each job puts the failure early in the page. The
            // recorder is cleared between items so each abort is checked on its own.
            rec.fail_at(6);
            d.expect_msg(not_responding, 16, print_title);
            w.action(item)->trigger();
            EXPECT_TRUE(d.done()) << item;
            EXPECT_EQ(rec.ops().back().name, "abort") << item;
            EXPECT_FALSE(rec.job_open()) << item;
            EXPECT_FALSE(pointer::is_busy()) << item;
        }
        EXPECT_EQ(rec.jobs_ended(), 0);
        EXPECT_EQ(rec.jobs_aborted(), 2);
        // Both failures were reported without closing the sight-in window.
        EXPECT_TRUE(w.isVisible());
    });
}

TEST_F(printing, SightInSetupIsSharedWithTheMainWindowAndAllThreePagesPrint) {
    const QString sight_pdf = file("sightin_results.pdf");
    const QString blank_pdf = file("blank_target.pdf");
    const QString main_pdf = file("results_after_sightin.pdf");
    for (const QString& f : {sight_pdf, blank_pdf, main_pdf}) QFile::remove(f);
    sight_in([&](sightin& w) {
        chooser->file = sight_pdf;
        w.action("print_setup")->trigger();
        // Setup from the sight-in window parents its dialog to that window.
        EXPECT_EQ(chooser->parent, &w);
        group_right(w);
        w.action("print_results")->trigger();
        chooser->file = blank_pdf;
        w.action("print_setup")->trigger();
        w.action("print_blank")->trigger();
    });
    // Two dialogs for two Setups. The printer chosen in the sight-in window then serves the main
    // window's print without a third dialog.
    EXPECT_EQ(chooser->shown, 2);
    ASSERT_TRUE(QFile::exists(sight_pdf));
    ASSERT_TRUE(QFile::exists(blank_pdf));
    EXPECT_EQ(pdf_pages(sight_pdf), 1);
    EXPECT_EQ(pdf_pages(blank_pdf), 1);
    const QString sight_text = pdf_text(sight_pdf);
    for (const char* w : {"Results for Sight In", "sighted in today", "at 100 yards, with",
                          "The best sight-in resulted from adjusting the scope 0 clicks down, and 4 clicks left.",
                          "Scope resolution was 1 Click = 1/4 MOA."})
        EXPECT_TRUE(sight_text.contains(w)) << w;
    const QString blank_text = pdf_text(blank_pdf);
    EXPECT_TRUE(blank_text.contains("Brevanta Orvane"));
    EXPECT_TRUE(pdf_to_png(sight_pdf, file("sightin_results.png")));
    EXPECT_TRUE(pdf_to_png(blank_pdf, file("blank_target.png")));

    // The printer chosen in the sight-in window serves the main window too.
    vel("300");
    chooser->file = main_pdf;  // the chosen printer keeps the file it was given
    m->click("mnu_print_results");
    // main_pdf is never written because the chooser is not asked again. The setup's printer still
    // names blank_pdf, which now holds the main window's one-page results.
    EXPECT_FALSE(QFile::exists(main_pdf));
    EXPECT_EQ(p().setup().printer().outputFileName(), blank_pdf);
    EXPECT_EQ(pdf_pages(blank_pdf), 1);
    EXPECT_TRUE(pdf_text(blank_pdf).contains("Shooting Results"));
}

TEST_F(printing, ResultsPagesOfTheThreeCommandsKeepTheirPartsApart) {
    // Wind and lead on; each result is printed to Letter paper with quarter-inch
    // margins, read back, and its parts checked for place and order.
    wind("10");
    // Each case runs a command that puts a result on screen. `note` says whether the
    // scope-adjustment label must be visible and printed.
    struct page_case {
        const char* name;
        std::function<void()> run;
        bool note;  // the scope-adjustment message is printed
    };
    const page_case cases[] = {
        {"vel_300", [&] { vel("300"); }, false},
        {"range_250",
         [&] {
             d.expect_input(QStringLiteral("Enter distance in yards."), QStringLiteral("250"),
                            QStringLiteral("Calculate Scope Adjustments"));
             m->click("mnu_calc_moa_range");
         },
         true},
        {"max_error_3",
         [&] {
             d.expect_input(QStringLiteral("Enter maximum error, in inches."), QStringLiteral("3"),
                            QStringLiteral("MOA for maximum error of..."));
             m->click("mnu_calc_maxerror");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        ASSERT_TRUE(d.done());
        const QString pdf = file(QStringLiteral("results_%1.pdf").arg(c.name));
        QFile::remove(pdf);
        chooser->file = pdf;
        m->click("mnu_print_setup");
        m->click("mnu_print_results");
        ASSERT_EQ(pdf_pages(pdf), 1);
        EXPECT_TRUE(pdf_to_png(pdf, file(QStringLiteral("results_%1.png").arg(c.name))));
        const std::vector<pdf_word> words = pdf_words(pdf);
        // Returns the box of the first word with exactly this text. A missing word adds a failure
        // and returns an empty rectangle, so later checks fail instead of crashing.
        auto first = [&](const QString& text) {
            for (const auto& w : words)
                if (w.text == text) return w.box;
            ADD_FAILURE() << "missing " << text.toStdString();
            return QRectF();
        };

        // Top to bottom: title, sentences, message, chart, axis, table.
        const QRectF title = first("Shooting"), sentence = first("For"), resolution = first("resolution");
        // The speed at the target is taken as the rightmost word ending in "f/s". It marks where
        // the chart starts for the order checks.
        const QRectF speed_at_target = [&] {
            QRectF r;
            for (const auto& w : words)
                if (w.text.endsWith("f/s") && w.box.right() > r.right()) r = w.box;
            return r;
        }();
        const QRectF yards = first("Yards"), range = first("Range"), drift = first("Drift");
        // A Letter page is 612 points wide, so a centred title has its middle near 306. The check
        // allows 2 points either way.
        EXPECT_NEAR((title.left() + first("Results").right()) / 2, 306, 2);  // centred
        EXPECT_LT(title.bottom(), sentence.top());
        EXPECT_LT(resolution.bottom(), speed_at_target.top());
        EXPECT_LT(speed_at_target.bottom(), yards.top());
        EXPECT_LT(yards.bottom(), range.top());
        EXPECT_LT(range.bottom(), drift.top());

        // The message, when shown, is one line of its own under the sentences
        // and above the chart.
        const QLabel* note = m->results()->lbl_MOA;
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(!note->isHidden(), c.note);
        if (c.note) {
            // The label's words, blanks dropped, must appear in order as one printed line. That
            // line is found by tops within 1 point of the first word.
            const QStringList expected = note->text().split(' ', Qt::SkipEmptyParts);
            const QRectF start = first(expected.first());
            QStringList line;
            QRectF span;
            for (const auto& w : words)
                if (std::abs(w.box.top() - start.top()) < 1) {
                    line << w.text;
                    span = span.isNull() ? w.box : span.united(w.box);
                }
            EXPECT_EQ(line, expected);
            // Centred by its regular width, then printed bold: a little
            // right of the middle.
            EXPECT_GT(span.center().x(), 306);
            // The line is centred at its regular width and then drawn bold, so its centre lies
            // right of 306 by less than a tenth of its width. A 300-point line must centre between
            // 306 and 336.
            EXPECT_LT(span.center().x(), 306 + 0.1 * span.width());
            EXPECT_LT(resolution.bottom(), span.top());
            EXPECT_LT(span.bottom(), speed_at_target.top());
        }

        // Every word lies inside the printable area, and no two words cover
        // each other (the mark labels stand 10.5 points apart, less than their
        // boxes' 11 points, so a point of touching is allowed).
        const QRectF printable(18, 18, 612 - 36, 792 - 36);
        // The printable area is the page minus 18 points, a quarter inch, on each side: x from 18
        // to 594 and y from 18 to 774. Two word boxes may share at most 1 point in width or
        // height.
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_TRUE(printable.contains(words[i].box)) << words[i].text.toStdString();
            for (size_t j = i + 1; j < words.size(); ++j) {
                const QRectF both = words[i].box.intersected(words[j].box);
                EXPECT_FALSE(both.width() > 1 && both.height() > 1)
                    << words[i].text.toStdString() << " / " << words[j].text.toStdString();
            }
        }
    }
}

// ---- printer queue -------------------------------------------------------------

TEST_F(printing, EachPrintoutGoesToTheQueueByNameAndARefusedOrHeldJobIsReportedOnce) {
    // No printer file: every page is rendered to a temporary PDF and handed
    // to the print system, which refuses, cannot be reached, takes it into
    // the queue of a paused printer, or accepts.
    QTemporaryDir spool;
    // The reference to the scripted submitter is kept before ownership moves, so the test can set
    // its next answer and read the jobs it received.
    auto sub = std::make_unique<scripted_submitter>();
    scripted_submitter& queue = *sub;
    queue.printer_name = QStringLiteral("Office");
    p().use_setup(
        std::make_unique<printer_setup>(nullptr, std::make_unique<scripted_lookup>(), std::move(sub), spool.path()));
    const QString paused = QStringLiteral(
        "The printer Office is paused.  Your printout waits in its queue and prints when the printer is resumed.");
    auto attempt = [&](const QString& name, const QString& words, const std::function<void()>& print) {
        for (const auto given : {scripted_submitter::answer::refuse, scripted_submitter::answer::unreachable,
                                 scripted_submitter::answer::hold, scripted_submitter::answer::accept}) {
            SCOPED_TRACE(name.toStdString() + " " + std::to_string(int(given)));
            const bool accepted = given == scripted_submitter::answer::accept ||
                                  given == scripted_submitter::answer::hold;
            const bool box = given != scripted_submitter::answer::accept;
            queue.next = given;
            const size_t boxes = d.shown().size(), jobs = queue.jobs().size();
            if (!accepted) d.expect_msg(not_responding, 16, print_title);
            if (given == scripted_submitter::answer::hold) d.expect_msg(paused, 48, print_title);
            print();
            EXPECT_TRUE(d.done());
            EXPECT_EQ(d.shown().size() - boxes, box ? 1u : 0u);
            // A refused or unreachable submission is still counted as a job by the scripted queue.
            // The spool directory must be empty afterwards whatever the answer.
            ASSERT_EQ(queue.jobs().size(), jobs + 1);
            const auto& seen = queue.jobs().back();
            EXPECT_EQ(seen.job.title, name);
            EXPECT_TRUE(QDir(spool.path()).isEmpty());
            EXPECT_FALSE(pointer::is_busy());
            EXPECT_FALSE(m->run_active());
            if (accepted) {
                // For an accepted or held job, the submitted bytes are written to a file and read
                // back as a one-page PDF holding the expected words.
                const QString pdf = dir.filePath("queued.pdf");
                QFile f(pdf);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(seen.pdf);
                f.close();
                EXPECT_EQ(pdf_pages(pdf), 1);
                EXPECT_TRUE(pdf_text(pdf).contains(words));
            }
        }
    };
    vel("300");
    attempt("Brevanta - Shooting Results", "Shooting Results", [&] { m->click("mnu_print_results"); });
    sight_in([&](sightin& w) {
        group_right(w);
        attempt("Brevanta - Sight In Results", "Results for Sight In", [&] { w.action("print_results")->trigger(); });
        attempt("Brevanta - Blank Target", "Brevanta Orvane", [&] { w.action("print_blank")->trigger(); });
    });
}

TEST_F(printing, APrintSystemThatDoesNotAnswerGivesThePrinterBox) {
    // The lookup stands for a scheduler that takes the connection and never
    // answers. Setup in either window shows no dialog, and every printout
    // goes nowhere: each ends in the printer box.
    auto lookup = std::make_unique<scripted_lookup>();
    // With answers false, every lookup goes unanswered. Each of the five commands below asks once,
    // so `asked` ends at 5.
    lookup->answers = false;
    const scripted_lookup& asked = *lookup;
    auto sub = std::make_unique<scripted_submitter>();
    const scripted_submitter& queue = *sub;
    auto c = std::make_unique<pdf_chooser>();
    chooser = c.get();
    p().use_setup(std::make_unique<printer_setup>(std::move(c), std::move(lookup), std::move(sub)));
    // Each command must end in one not_responding box and leave neither the busy pointer nor the
    // run flag set.
    auto reported = [&](const std::function<void()>& command) {
        d.expect_msg(not_responding, 16, print_title);
        command();
        EXPECT_TRUE(d.done());
        EXPECT_FALSE(pointer::is_busy());
        EXPECT_FALSE(m->run_active());
    };
    vel("300");
    reported([&] { m->click("mnu_print_setup"); });
    reported([&] { m->click("mnu_print_results"); });
    sight_in([&](sightin& w) {
        reported([&] { w.action("print_setup")->trigger(); });
        group_right(w);
        reported([&] { w.action("print_results")->trigger(); });
        reported([&] { w.action("print_blank")->trigger(); });
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_EQ(asked.asked, 5);
    EXPECT_EQ(chooser->shown, 0);
    // No command reached the chooser or the submitter. The setup stays unchosen and the queue
    // receives no job.
    EXPECT_FALSE(p().setup().chosen());
    EXPECT_TRUE(queue.jobs().empty());
}

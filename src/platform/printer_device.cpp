/*
 * Gives the job lifecycle of printer_device and its two devices. Each public call first goes
 * through make, which opens a job on demand, and then through run, which shows the operation to
 * the device's operation hook; guarded wraps every device hook so that any exception aborts the
 * job before it is rethrown. qt_printer_device only keeps the drawing operations in page_ while
 * the job is open. At end_document it either paints them into the QPrinter's own PDF file or
 * paints them into a temporary PDF that the print_submitter hands to the print system.
 * recording_printer_device stores every operation and can throw on a chosen one.
 */
#include "platform/printer_device.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------------------
// printer_device: job lifecycle, state and the print position.

printer_op printer_device::make(const char* name, std::vector<double> args, const QString& text) {
    // job_open_ is set before job_started runs, so if job_started throws, fail_job still sees an
    // open job and calls abort and discard_job.
    if (!job_open_) {
        job_open_ = true;
        state_ = printer_state{};
        document_name_.clear();
        held_by_.reset();
        try {
            job_started();
        } catch (...) {
            fail_job();
            throw;
        }
    }
    printer_op op;
    op.name = QString::fromLatin1(name);
    op.args = std::move(args);
    op.text = text;
    // The op takes a copy of the state as it is now; setters change state_ only after this, so a
    // setter's op carries the state from before the change.
    op.state = state_;
    return op;
}

template <class F>
auto printer_device::guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (...) {
        fail_job();
        throw;
    }
}

void printer_device::run(const printer_op& op) {
    guarded([&] { operation(op); });
}

void printer_device::fail_job() noexcept {
    // A failed job must not leave the hold notice of an earlier job behind.
    held_by_.reset();
    if (!job_open_)
        return;
    try {
        // make does not open a new job here because job_open_ is still true; an exception from the
        // hook is swallowed because this function is noexcept.
        operation(make("abort"));
    } catch (...) {
    }
    discard_job();
    job_open_ = false;
}

void printer_device::set_document_name(const QString& name) {
    run(make("document_name", {}, name));
    // Assigned after make, which clears the name when this call is the one that opens the job.
    document_name_ = name;
}

void printer_device::set_orientation(page_orientation o) {
    run(make("orientation", {double(int(o))}));
    guarded([&] { apply_orientation(o); });
}

double printer_device::page_width() {
    run(make("page_width"));
    return guarded([&] { return paper_size().width(); });
}

double printer_device::page_height() {
    run(make("page_height"));
    return guarded([&] { return paper_size().height(); });
}

double printer_device::twips_per_pixel() {
    run(make("twips_per_pixel"));
    return guarded([&] { return pixel_twips(); });
}

void printer_device::set_font_name(const QString& name) {
    run(make("font_name", {}, name));
    state_.font_name = name;
}

void printer_device::set_font_size(double points) {
    run(make("font_size", {points}));
    state_.font_size = points;
}

void printer_device::set_font_bold(bool bold) {
    run(make("font_bold", {bold ? 1.0 : 0.0}));
    state_.font_bold = bold;
}

void printer_device::set_fore_color(const QColor& c) {
    run(make("fore_color", {double(c.red()), double(c.green()), double(c.blue())}));
    state_.fore_color = c;
}

void printer_device::set_line_style(line_style s) {
    run(make("line_style", {s == line_style::dashed ? 1.0 : 0.0}));
    state_.style = s;
}

void printer_device::set_line_width(int dots) {
    run(make("line_width", {double(dots)}));
    // The op records the width as given, but the state keeps at least one dot: 0 or -3 becomes 1.
    state_.line_width = std::max(1, dots);
}

void printer_device::set_fill_style(fill_style f) {
    run(make("fill_style", {f == fill_style::transparent ? 1.0 : 0.0}));
    state_.fill = f;
}

void printer_device::set_fill_color(const QColor& c) {
    run(make("fill_color", {double(c.red()), double(c.green()), double(c.blue())}));
    state_.fill_color = c;
}

void printer_device::set_current_x(double x) {
    run(make("current_x", {x}));
    state_.x = x;
}

void printer_device::set_current_y(double y) {
    run(make("current_y", {y}));
    state_.y = y;
}

double printer_device::current_x() {
    run(make("get_x"));
    return state_.x;
}

double printer_device::current_y() {
    run(make("get_y"));
    return state_.y;
}

void printer_device::print_line(const QString& text) {
    printer_op op = make("text", {}, text);
    // make gives "text" no arguments; the position is added here so draw and paint_page find x and
    // y in args[0] and args[1].
    op.args = {state_.x, state_.y};
    run(op);
    guarded([&] {
        draw(op);
        // An empty text still goes to draw (paint_page skips it), so the position moves down one
        // line all the same.
        state_.y += measure_height(state_);
        state_.x = 0;
    });
}

double printer_device::text_width(const QString& text) {
    run(make("text_width", {}, text));
    return guarded([&] { return measure_width(text, state_); });
}

double printer_device::text_height(const QString& text) {
    run(make("text_height", {}, text));
    return guarded([&] { return measure_height(state_); });
}

void printer_device::line(double x1, double y1, double x2, double y2) {
    printer_op op = make("line", {x1, y1, x2, y2});
    run(op);
    guarded([&] { draw(op); });
    // The position is updated outside guarded, only after draw has succeeded.
    state_.x = x2;
    state_.y = y2;
}

void printer_device::circle(double cx, double cy, double radius) {
    printer_op op = make("circle", {cx, cy, radius});
    run(op);
    guarded([&] { draw(op); });
    state_.x = cx;
    state_.y = cy;
}

void printer_device::rectangle(double x, double y, double width, double height) {
    printer_op op = make("rectangle", {x, y, width, height});
    run(op);
    guarded([&] { draw(op); });
    // The position moves to the far corner: x=100, y=200, width 50, height 30 leaves it at (150,
    // 230).
    state_.x = x + width;
    state_.y = y + height;
}

void printer_device::picture(const QImage& image, double x, double y, double width, double height) {
    printer_op op = make("picture", {x, y, width, height});
    op.image = image;
    run(op);
    // A picture leaves the current position where it was.
    guarded([&] { draw(op); });
}

void printer_device::end_document() {
    // finish_job sets a new hold notice if there is one, so the old notice is cleared first.
    held_by_.reset();
    if (!job_open_)
        return;  // nothing was started: there is no page to send
    run(make("end"));
    guarded([&] { finish_job(); });
    // Not reached when finish_job throws; in that case guarded has already aborted the job and
    // closed it.
    job_open_ = false;
}

void printer_device::abort_document() { fail_job(); }

// ---------------------------------------------------------------------------
// qt_printer_device

namespace {

// A twip is 1/1440 inch, so 600/1440 gives about 0.4167 dots per twip; 1440 twips (one inch) map
// to 600 dots.
constexpr double dots_per_twip = double(qt_printer_device::dpi) / 1440.0;

QFont font_for(const printer_state& st) {
    QFont f(st.font_name);
    // A size of zero or below would give an invalid font, so it is drawn at 1 point.
    f.setPointSizeF(st.font_size > 0 ? st.font_size : 1.0);
    f.setBold(st.font_bold);
    return f;
}

QPen pen_for(const printer_state& st) {
    QPen pen(st.fore_color);
    const int w = std::max(1, st.line_width);
    pen.setWidth(w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (st.style == line_style::dashed) {
        // About a millimetre of dash and half as much gap, whatever the width
        // (the pattern is counted in pen widths).
        pen.setDashPattern({24.0 / w, 12.0 / w});
    }
    return pen;
}

QBrush brush_for(const printer_state& st) {
    if (st.fill == fill_style::transparent)
        return Qt::NoBrush;
    return QBrush(st.fill_color);
}

QPointF dots(double x, double y) { return {x * dots_per_twip, y * dots_per_twip}; }

}  // namespace

// When no submitter is given the job goes through cups_submitter, and an empty spool folder falls
// back to the system's temporary folder.
qt_printer_device::qt_printer_device(std::function<QPrinter*()> source, std::unique_ptr<print_submitter> submitter,
                                     QString spool_folder)
    : source_(std::move(source)),
      submitter_(submitter ? std::move(submitter) : std::make_unique<cups_submitter>()),
      spool_folder_(spool_folder.isEmpty() ? QDir::tempPath() : std::move(spool_folder)) {}

qt_printer_device::qt_printer_device(QPrinter& p, std::unique_ptr<print_submitter> submitter, QString spool_folder)
    : qt_printer_device([&p] { return &p; }, std::move(submitter), std::move(spool_folder)) {}

qt_printer_device::~qt_printer_device() = default;

QPrinter& qt_printer_device::printer() {
    if (!printer_)
        throw printer_error("no printer");
    return *printer_;
}

void qt_printer_device::job_started() {
    page_.clear();
    // The source is asked again for every job, so a printer chosen between two jobs is used by the
    // next one.
    printer_ = source_ ? source_() : nullptr;
    if (!printer_)
        throw printer_error("no printer");
    // With setFullPage(false) the origin lies at the corner of the printable area; 600 dpi matches
    // dots_per_twip.
    printer_->setFullPage(false);
    printer_->setResolution(dpi);
}

void qt_printer_device::draw(const printer_op& op) { page_.push_back(op); }

double qt_printer_device::measure_width(const QString& text, const printer_state& st) {
    QFontMetricsF fm(font_for(st), &printer());
    // The advance is measured in printer dots and turned into twips: 300 dots give 720 twips.
    return fm.horizontalAdvance(text) / dots_per_twip;
}

double qt_printer_device::measure_height(const printer_state& st) {
    // A line of text takes the font's height and its leading, as the line
    // step of a printed page always has.
    QFontMetricsF fm(font_for(st), &printer());
    return fm.lineSpacing() / dots_per_twip;
}

QSizeF qt_printer_device::paper_size() {
    // The whole sheet, in the orientation the page is printed in.
    const QRectF r = printer().pageLayout().fullRect(QPageLayout::Point);
    // A point is 20 twips: a 612 x 792 pt Letter sheet gives 12240 x 15840 twips.
    return {r.width() * 20.0, r.height() * 20.0};
}

// At 600 dpi one dot is 2.4 twips.
double qt_printer_device::pixel_twips() { return 1.0 / dots_per_twip; }

void qt_printer_device::apply_orientation(page_orientation o) {
    printer().setPageOrientation(o == page_orientation::landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void qt_printer_device::finish_job() {
    std::vector<printer_op> page = std::move(page_);
    // A moved-from vector is left valid but with unspecified contents; clearing it guarantees the
    // next job starts from an empty page.
    page_.clear();
    if (page.empty())
        return;  // nothing was printed: no page goes out
    QPrinter& p = printer();
    // The page is laid out for the printer's own printable area, in the
    // orientation it is printed in: margins chosen in the dialog would move
    // it and cut off its far side, so they go back to that area.
    const QPageLayout layout = p.pageLayout();
    p.setPageMargins(layout.minimumMargins(), layout.units());
    // Only a QPrinter that writes to a named PDF file is painted directly; every other QPrinter
    // goes through the spool file and the submitter.
    if (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty()) {
        p.setDocName(document_name());
        if (!paint_page(p, page) || p.printerState() == QPrinter::Error) {
            // A half-written file would pass for a page: remove it.
            QFile::remove(p.outputFileName());
            throw printer_error("printer failed");
        }
    } else {
        submit_page(p, page);
    }
}

void qt_printer_device::submit_page(QPrinter& queue, const std::vector<printer_op>& page) {
    // The temporary file goes away with this object, whatever happens.
    QTemporaryFile spool(QDir(spool_folder_).filePath(QStringLiteral("brevanta-XXXXXX.pdf")));
    // The file is opened only to create its unique name, and closed at once so that QPdfWriter can
    // write to it.
    if (!spool.open())
        throw printer_error("no room for the page");
    spool.close();

    // A plain PDF writer: it asks the print system nothing.
    {
        // This block destroys the writer before the file is handed to the submitter.
        QPdfWriter pdf(spool.fileName());
        // The PDF takes the queue's paper, orientation and margins, so the page lands where it was
        // measured.
        pdf.setPageLayout(queue.pageLayout());
        pdf.setResolution(dpi);
        pdf.setTitle(document_name());
        if (!paint_page(pdf, page))
            throw printer_error("the page could not be written");
    }

    // A clean set of options for every job: the paper, and the copies, sides
    // and colour chosen in the dialog; nothing that could leave pages out.
    print_request job;
    job.printer = queue.printerName();
    job.file = spool.fileName();
    job.title = document_name().isEmpty() ? QStringLiteral("Brevanta") : document_name();
    job.options.emplace_back(QStringLiteral("media"), media_name(queue.pageLayout().pageSize()));
    // One copy is the print system's own default, so the option is only sent for two or more.
    if (queue.copyCount() > 1)
        job.options.emplace_back(QStringLiteral("copies"), QString::number(queue.copyCount()));
    switch (queue.duplex()) {
    case QPrinter::DuplexLongSide:
    // DuplexAuto is sent as long-edge duplex.
    case QPrinter::DuplexAuto:
        job.options.emplace_back(QStringLiteral("sides"), QStringLiteral("two-sided-long-edge"));
        break;
    case QPrinter::DuplexShortSide:
        job.options.emplace_back(QStringLiteral("sides"), QStringLiteral("two-sided-short-edge"));
        break;
    case QPrinter::DuplexNone:
        job.options.emplace_back(QStringLiteral("sides"), QStringLiteral("one-sided"));
        break;
    }
    // Colour printing is left to the queue's default; only grayscale is asked for explicitly.
    if (queue.colorMode() == QPrinter::GrayScale)
        job.options.emplace_back(QStringLiteral("print-color-mode"), QStringLiteral("monochrome"));
    const submitted_job sent = submitter_->submit(job);
    // A job the queue holds because it is stopped is still a success; the queue's name is kept for
    // held_by.
    if (sent.held)
        job_held_by(sent.printer);
}

bool qt_printer_device::paint_page(QPaintDevice& p, const std::vector<printer_op>& page) {
    QPainter painter;
    if (!painter.begin(&p))
        return false;
    // The printer's paint engine outlives a job and still holds the last
    // job's pen and brush, while a new painter passes on only what differs
    // from its own defaults: change both once so this job's values reach it.
    painter.setPen(Qt::NoPen);
    painter.setPen(QPen());
    painter.setBrush(Qt::SolidPattern);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const printer_op& op : page) {
        const printer_state& st = op.state;
        const auto& a = op.args;
        if (op.name == QLatin1String("text")) {
            if (op.text.isEmpty())
                continue;
            const QFont f = font_for(st);
            painter.setFont(f);
            painter.setPen(QPen(st.fore_color));
            QFontMetricsF fm(f, &p);
            QPointF at = dots(a[0], a[1]);
            // The op's y is the top of the line, while drawText takes the baseline, so the text is
            // moved down by the font's ascent.
            at.ry() += fm.ascent();
            painter.drawText(at, op.text);
        } else if (op.name == QLatin1String("line")) {
            // Each shape sets its own pen, and circles and rectangles their own brush, from the
            // state the op was made in, so nothing carries over from an earlier op.
            painter.setPen(pen_for(st));
            painter.drawLine(dots(a[0], a[1]), dots(a[2], a[3]));
        } else if (op.name == QLatin1String("circle")) {
            painter.setPen(pen_for(st));
            painter.setBrush(brush_for(st));
            const double r = a[2] * dots_per_twip;
            painter.drawEllipse(dots(a[0], a[1]), r, r);
        } else if (op.name == QLatin1String("rectangle")) {
            painter.setPen(pen_for(st));
            painter.setBrush(brush_for(st));
            // The rectangle runs from the top-left corner to (x + width, y + height), each corner
            // turned into dots.
            painter.drawRect(QRectF(dots(a[0], a[1]), dots(a[0] + a[2], a[1] + a[3])));
        } else if (op.name == QLatin1String("picture")) {
            painter.drawImage(QRectF(dots(a[0], a[1]), dots(a[0] + a[2], a[1] + a[3])), op.image);
        }
    }
    // end() returns false when the paint device fails while the painting is finished.
    return painter.end();
}

void qt_printer_device::discard_job() noexcept {
    page_.clear();
    // Without a printer between jobs, printer() throws until the next job asks the source again.
    printer_ = nullptr;
}

// ---------------------------------------------------------------------------
// recording_printer_device

recording_printer_device::recording_printer_device() = default;

// Returns copies of the matching operations, in the order they were recorded.
std::vector<printer_op> recording_printer_device::ops_named(const QString& name) const {
    std::vector<printer_op> out;
    for (const auto& op : ops_)
        if (op.name == name)
            out.push_back(op);
    return out;
}

void recording_printer_device::operation(const printer_op& op) {
    // "abort" never counts down and never fails, so the abort that follows an injected failure is
    // still recorded. With fail_at(2), the next op brings the count to 1 and the one after that
    // throws and is not recorded; once the count is 0 nothing fails any more.
    if (op.name != QLatin1String("abort") && fail_countdown_ > 0 && --fail_countdown_ == 0)
        throw printer_error("injected printer failure");
    ops_.push_back(op);
}

double recording_printer_device::measure_width(const QString& text, const printer_state& st) {
    if (width_rule)
        return width_rule(text, st);
    // "AB" at 10 pt gives 2 × 10 × 10 = 200 twips.
    return text.size() * st.font_size * 10.0;  // half an em (20 twips a point) per character
}

double recording_printer_device::measure_height(const printer_state& st) {
    if (height_rule)
        return height_rule(st);
    // At 10 pt a line is 230 twips.
    return st.font_size * 23.0;  // 1.15 em
}

QSizeF recording_printer_device::paper_size() {
    // In landscape the sides swap: 12240 x 15840 becomes 15840 x 12240.
    if (orientation_ == page_orientation::landscape)
        return {paper.height(), paper.width()};
    return paper;
}

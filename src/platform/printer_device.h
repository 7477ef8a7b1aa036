#pragma once

// The printer as the printed pages see it: a page measured in twips (x from the
// left, y down from the top of the printable area), a pen, a fill, a font and a
// current print position. Every operation belongs to a print job; the first
// operation after the previous job ended (or was aborted) opens a new job and
// puts the state back to its defaults, so nothing one page set leaks into the
// next. A failing printer raises `printer_error`; the device then aborts the
// job itself, so a failed page never ends up half-printed in front of the next.
//
// Two devices implement it: `qt_printer_device` draws on a QPrinter at a fixed
// 600 dpi (a printer queue, or a PDF file), and `recording_printer_device`
// keeps a list of every operation for tests and can fail on purpose.

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include "platform/print_submitter.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QPaintDevice;
class QPrinter;

// The printer failed (not ready, out of memory, file not writable, ...).
class printer_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class page_orientation { portrait = 1, landscape = 2 };
enum class line_style { solid, dashed };
enum class fill_style { solid, transparent };

// Everything that shapes what the next operation draws.
struct printer_state {
    QString font_name = QStringLiteral("Arial");
    double font_size = 10;  // points
    bool font_bold = false;
    QColor fore_color = Qt::black;  // lines, outlines and text
    line_style style = line_style::solid;
    int line_width = 1;  // printer dots (1/600 inch)
    fill_style fill = fill_style::transparent;  // inside of circles and rectangles
    QColor fill_color = Qt::black;
    double x = 0;  // current print position, twips
    double y = 0;
};

// One call made on a device, with its arguments and the state it ran in
// (for a setter: the state before the change).
struct printer_op {
    QString name;
    std::vector<double> args;
    QString text;
    QImage image;
    printer_state state;
};

class printer_device {
public:
    virtual ~printer_device() = default;
    printer_device(const printer_device&) = delete;
    printer_device& operator=(const printer_device&) = delete;

    // The name the printer queue shows for this job.
    void set_document_name(const QString& name);
    const QString& document_name() const { return document_name_; }

    // Page.
    void set_orientation(page_orientation o);
    double page_width();   // paper width, twips
    double page_height();  // paper height, twips
    double twips_per_pixel();

    // Font.
    void set_font_name(const QString& name);
    void set_font_size(double points);
    void set_font_bold(bool bold);

    // Pen and fill.
    void set_fore_color(const QColor& c);
    void set_line_style(line_style s);
    void set_line_width(int dots);
    void set_fill_style(fill_style f);
    void set_fill_color(const QColor& c);

    // Current print position, twips.
    void set_current_x(double x);
    void set_current_y(double y);
    double current_x();
    double current_y();

    // Prints `text` with its top-left corner at the current position, then
    // moves to the start of the next line: x = 0, y += the line height.
    // An empty text just moves down one line.
    void print_line(const QString& text);
    double text_width(const QString& text);
    // Height of one line of text in the current font.
    double text_height(const QString& text = QString());

    // Shapes. A line leaves the current position at its end, a circle at its
    // centre, a rectangle at its far corner.
    void line(double x1, double y1, double x2, double y2);
    void circle(double cx, double cy, double radius);
    void rectangle(double x, double y, double width, double height);
    // The picture scaled into the rectangle.
    void picture(const QImage& image, double x, double y, double width, double height);

    // Sends the page to the printer and closes the job. Does nothing when no
    // job is open (nothing was drawn since the last end or abort).
    void end_document();
    // Throws the open job away; nothing of it is printed. Does nothing when no
    // job is open, so it is safe to call after any failure.
    void abort_document();

    bool job_open() const { return job_open_; }
    const printer_state& state() const { return state_; }

    // After end_document: the printer whose stopped (paused) queue holds the
    // job just sent; nothing when the job went to print, or none was sent.
    const std::optional<QString>& held_by() const { return held_by_; }

protected:
    printer_device() = default;

    // From finish_job: the queue of `printer` took the job and holds it.
    void job_held_by(const QString& printer) { held_by_ = printer; }

    // Called when a job opens, after the state is reset. May throw.
    virtual void job_started() {}
    // Sees every operation before it takes effect. May throw printer_error.
    virtual void operation(const printer_op&) {}
    // Drawing operations ("text", "line", "circle", "rectangle", "picture"),
    // with their coordinates in twips and the state to draw them in.
    virtual void draw(const printer_op& op) = 0;
    virtual double measure_width(const QString& text, const printer_state& st) = 0;
    virtual double measure_height(const printer_state& st) = 0;
    virtual QSizeF paper_size() = 0;  // twips, in the current orientation
    virtual double pixel_twips() = 0;
    virtual void apply_orientation(page_orientation) {}
    // Prints what the job drew. May throw printer_error.
    virtual void finish_job() = 0;
    // Drops what the job drew. Must not throw.
    virtual void discard_job() noexcept = 0;

private:
    printer_op make(const char* name, std::vector<double> args = {}, const QString& text = QString());
    void run(const printer_op& op);
    template <class F>
    auto guarded(F&& f) -> decltype(f());
    void fail_job() noexcept;

    printer_state state_;
    QString document_name_;
    bool job_open_ = false;
    std::optional<QString> held_by_;
};

// Draws on a QPrinter at 600 dpi, from the corner of the printer's own
// printable area: margins chosen in the dialog neither move nor cut the page.
// The job's drawing is kept until `end_document`, and only then painted in
// one go, so an aborted job never reaches the printer. A QPrinter that writes
// a PDF file gets the page painted into that file. For a printer queue (or no
// printer at all) the page is painted into a PDF in a temporary file, which
// the submitter hands to the print system; the file is removed whether the
// job was accepted or not.
class qt_printer_device : public printer_device {
public:
    static constexpr int dpi = 600;

    // The source is asked for the printer at the start of every job, so a
    // printer chosen between two jobs is used by the next one. Without a
    // submitter the job goes through CUPS; without a spool folder the
    // temporary file goes to the system's temporary folder.
    explicit qt_printer_device(std::function<QPrinter*()> source,
                               std::unique_ptr<print_submitter> submitter = nullptr,
                               QString spool_folder = QString());
    explicit qt_printer_device(QPrinter& printer, std::unique_ptr<print_submitter> submitter = nullptr,
                               QString spool_folder = QString());
    ~qt_printer_device() override;

protected:
    void job_started() override;
    void draw(const printer_op& op) override;
    double measure_width(const QString& text, const printer_state& st) override;
    double measure_height(const printer_state& st) override;
    QSizeF paper_size() override;
    double pixel_twips() override;
    void apply_orientation(page_orientation o) override;
    void finish_job() override;
    void discard_job() noexcept override;

private:
    QPrinter& printer();
    // Paints the kept page onto `target`; false when the device fails.
    bool paint_page(QPaintDevice& target, const std::vector<printer_op>& page);
    // Paints the page into a temporary PDF and submits it to the queue.
    void submit_page(QPrinter& queue, const std::vector<printer_op>& page);

    std::function<QPrinter*()> source_;
    std::unique_ptr<print_submitter> submitter_;
    QString spool_folder_;
    QPrinter* printer_ = nullptr;
    std::vector<printer_op> page_;
};

// Records every operation for tests. Text is measured by simple fixed rules
// (by default half an em per character, a line of 1.15 em) so positions can
// be worked out by hand; the paper is 8.5 x 11 inches at 600 dpi.
class recording_printer_device : public printer_device {
public:
    recording_printer_device();

    const std::vector<printer_op>& ops() const { return ops_; }
    std::vector<printer_op> ops_named(const QString& name) const;
    void clear() { ops_.clear(); }

    // The n-th operation from now (1 = the next one) raises printer_error.
    void fail_at(int n) { fail_countdown_ = n; }

    int jobs_started() const { return jobs_started_; }
    int jobs_ended() const { return jobs_ended_; }
    int jobs_aborted() const { return jobs_aborted_; }

    QSizeF paper{12240, 15840};  // portrait, twips
    double dot_twips = 1440.0 / 600;
    std::function<double(const QString&, const printer_state&)> width_rule;
    std::function<double(const printer_state&)> height_rule;

protected:
    void job_started() override { ++jobs_started_; }
    void operation(const printer_op& op) override;
    void draw(const printer_op&) override {}
    double measure_width(const QString& text, const printer_state& st) override;
    double measure_height(const printer_state& st) override;
    QSizeF paper_size() override;
    double pixel_twips() override { return dot_twips; }
    void apply_orientation(page_orientation o) override { orientation_ = o; }
    void finish_job() override { ++jobs_ended_; }
    void discard_job() noexcept override { ++jobs_aborted_; }

private:
    std::vector<printer_op> ops_;
    int fail_countdown_ = 0;
    int jobs_started_ = 0;
    int jobs_ended_ = 0;
    int jobs_aborted_ = 0;
    page_orientation orientation_ = page_orientation::portrait;
};

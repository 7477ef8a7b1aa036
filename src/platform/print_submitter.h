#pragma once

// Talking to the print system, always with a time limit. The lookup asks it
// about its printers before anything else does; the submitter hands it a
// finished page, rendered to a PDF file first, as one job and tells whether
// the print system took it, and whether the queue holds it because the
// printer is paused. A queue that refuses jobs, a scheduler that cannot be
// reached or does not answer in time, or no printer at all is a
// printer_error, never a silent success and never a long wait.

#include <QByteArray>
#include <QPageSize>
#include <QString>

#include <utility>
#include <vector>

// The print system's own name of a paper size (a PWG media name such as
// "na_letter_8.5x11in"), as a job's "media" option gives it.
QString media_name(const QPageSize& size);

// Asks the print system about its printers. Qt's own questions (the default
// printer, the printers the dialog lists, the queue a QPrinter is set up for)
// wait for as long as the scheduler keeps the connection open, so the
// program asks first: only a print system that answered gets Qt's questions.
class printer_lookup {
public:
    virtual ~printer_lookup() = default;
    // The system's default printer as it is now, "" when there is none.
    // Throws printer_error (platform/printer_device.h) when the print system
    // cannot be reached or does not answer within the time limit.
    virtual QString default_printer() = 0;
};

// Asks the CUPS scheduler for its default printer on a connection of its own
// that waits at most `timeout_ms` to connect and for the answer; once it has
// answered, Qt names the default printer (its choice also follows the user's
// own settings).
class cups_lookup : public printer_lookup {
public:
    // `server`: the scheduler, as a host name or a local socket path; empty
    // means the system's.
    explicit cups_lookup(QString server = QString(), int timeout_ms = 10000);
    QString default_printer() override;

private:
    QString server_;
    int timeout_ms_;
};

// For tests: answers with the printer it is given, or as a print system that
// does not answer; counts the questions and notes whether the hourglass was
// showing while it was asked.
class scripted_lookup : public printer_lookup {
public:
    bool answers = true;
    QString default_name;
    int asked = 0;
    bool busy_when_asked = false;
    QString default_printer() override;
};

// One job for a printer queue.
struct print_request {
    QString printer;  // the queue; empty when no printer is installed
    QString file;     // the PDF to print, readable until submit returns
    QString title;    // the name the queue shows for the job
    // The job's options, built afresh for every job (name, value).
    std::vector<std::pair<QString, QString>> options;
};

// What became of a job the print system took.
struct submitted_job {
    // The queue is stopped (paused): it keeps the job and prints it once it
    // is resumed. False as well when the print system did not say in time.
    bool held = false;
    // The printer the job went to, by the print system's name for it.
    QString printer;
};

class print_submitter {
public:
    virtual ~print_submitter() = default;
    // Returns when the print system has accepted the whole job; throws
    // printer_error (platform/printer_device.h) otherwise. Must not wait long
    // for a print system that does not answer.
    virtual submitted_job submit(const print_request& job) = 0;
};

// Submits through libcups: create the job, send the document, and check the
// job id and the status of every step; then ask the queue whether it is
// stopped.
class cups_submitter : public print_submitter {
public:
    // `server`: the scheduler, as a host name or a local socket path; empty
    // means the system's. Connecting and every answer wait at most
    // `timeout_ms`.
    explicit cups_submitter(QString server = QString(), int timeout_ms = 10000);
    submitted_job submit(const print_request& job) override;

private:
    QString server_;
    int timeout_ms_;
};

// For tests: answers every job as told and keeps what it was given, with the
// file's contents (the file itself is gone once a job is over).
class scripted_submitter : public print_submitter {
public:
    // hold: the job is taken, and its queue is stopped.
    enum class answer { accept, refuse, unreachable, hold };
    struct seen {
        print_request job;
        QByteArray pdf;
    };

    answer next = answer::accept;
    // The printer's name in the answer; the job's own printer when empty.
    QString printer_name;
    const std::vector<seen>& jobs() const { return jobs_; }
    submitted_job submit(const print_request& job) override;

private:
    std::vector<seen> jobs_;
};

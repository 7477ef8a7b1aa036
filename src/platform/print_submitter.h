#pragma once

// Handing a finished page to the print system. The page is rendered to a PDF
// file first; the submitter sends that file to a printer queue as one job and
// tells whether the print system took it. A queue that refuses jobs, a
// scheduler that cannot be reached, or no printer at all is a printer_error,
// never a silent success.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// One job for a printer queue.
struct print_request {
    QString printer;  // the queue; empty when no printer is installed
    QString file;     // the PDF to print, readable until submit returns
    QString title;    // the name the queue shows for the job
    // The job's options, built afresh for every job (name, value).
    std::vector<std::pair<QString, QString>> options;
};

class print_submitter {
public:
    virtual ~print_submitter() = default;
    // Returns when the print system has accepted the whole job; throws
    // printer_error (platform/printer_device.h) otherwise. Must not wait long
    // for a print system that does not answer.
    virtual void submit(const print_request& job) = 0;
};

// Submits through libcups: create the job, send the document, and check the
// job id and the status of every step.
class cups_submitter : public print_submitter {
public:
    // `server`: the scheduler, as a host name or a local socket path; empty
    // means the system's. Connecting and every answer wait at most
    // `timeout_ms`.
    explicit cups_submitter(QString server = QString(), int timeout_ms = 10000);
    void submit(const print_request& job) override;

private:
    QString server_;
    int timeout_ms_;
};

// For tests: answers every job as told and keeps what it was given, with the
// file's contents (the file itself is gone once a job is over).
class scripted_submitter : public print_submitter {
public:
    enum class answer { accept, refuse, unreachable };
    struct seen {
        print_request job;
        QByteArray pdf;
    };

    answer next = answer::accept;
    const std::vector<seen>& jobs() const { return jobs_; }
    void submit(const print_request& job) override;

private:
    std::vector<seen> jobs_;
};

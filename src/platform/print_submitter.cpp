#include "platform/print_submitter.h"

#include "platform/pointer.h"
#include "platform/printer_device.h"
#include "platform/queue_state.h"

#include <QFile>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <iterator>
#include <memory>
#include <string>

namespace {

[[noreturn]] void fail(const char* what) {
    throw printer_error(std::string(what) + ": " + cupsLastErrorString());
}

bool accepted(ipp_status_t status) { return status <= IPP_STATUS_OK_CONFLICTING; }

// The program has no one to ask for a password: a queue that wants one
// refuses the job instead of waiting at a prompt.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// Gives up on an answer that does not come within the connection's timeout.
int stop_waiting(http_t*, void*) { return 0; }

using connection = std::unique_ptr<http_t, void (*)(http_t*)>;

// A connection of our own to the scheduler (`server`, or the system's when
// empty): connecting and every answer wait at most `timeout_ms`, and nothing
// waits at a password prompt.
connection connect_scheduler(const QString& server, int timeout_ms) {
    cupsSetPasswordCB2(no_password, nullptr);
    const QByteArray host = server.isEmpty() ? QByteArray(cupsServer()) : server.toUtf8();
    connection http(
        httpConnect2(host.constData(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeout_ms, nullptr),
        httpClose);
    if (!http)
        throw printer_error("the print scheduler cannot be reached");
    httpSetTimeout(http.get(), timeout_ms / 1000.0, stop_waiting, nullptr);
    return http;
}

// A request about `queue`, addressed to it.
ipp_t* queue_request(ipp_op_t op, const QByteArray& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.constData());
    ipp_t* request = ippNewRequest(op);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    return request;
}

// Creates the job on `http` and returns its id (0 when refused). This is
// cupsCreateJob without its look-up of the queue: that look-up asks again on
// libcups' shared connection, which waits minutes, when the scheduler does
// not answer on ours.
int create_job(http_t* http, const QByteArray& queue, const QByteArray& title, int option_count,
               cups_option_t* options) {
    ipp_t* request = queue_request(IPP_OP_CREATE_JOB, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    cupsEncodeOptions2(request, option_count, options, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, option_count, options, IPP_TAG_JOB);
    const QByteArray resource = "/printers/" + queue;
    ipp_t* response = cupsDoRequest(http, request, resource.constData());
    ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    const int job_id = id ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    return job_id;
}

// Asks on `http` whether `queue` is stopped. It has taken the job by now, so
// an answer that does not come in time only leaves the state untold.
queue_state ask_queue_state(http_t* http, const QByteArray& queue) {
    ipp_t* request = queue_request(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(queue_state_attributes)), nullptr, queue_state_attributes);
    const QByteArray resource = "/printers/" + queue;
    ipp_t* response = cupsDoRequest(http, request, resource.constData());
    const queue_state state = accepted(cupsLastError()) ? read_queue_state(response) : queue_state{};
    ippDelete(response);
    return state;
}

}  // namespace

queue_state read_queue_state(ipp_t* answer) {
    queue_state state;
    if (!answer)
        return state;
    if (ipp_attribute_t* name = ippFindAttribute(answer, "printer-name", IPP_TAG_ZERO))
        state.name = QString::fromUtf8(ippGetString(name, 0, nullptr));  // "" when it is no text
    if (ipp_attribute_t* printer_state = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM))
        state.stopped = ippGetInteger(printer_state, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* reasons = ippFindAttribute(answer, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(reasons); ++i) {
            // A reason may carry a severity: "paused-report", "paused-warning".
            const QByteArray reason(ippGetString(reasons, i, nullptr));
            if (reason == "paused" || reason.startsWith("paused-"))
                state.stopped = true;
        }
    }
    return state;
}

QString media_name(const QPageSize& size) {
    // libcups takes the sheet in hundredths of a millimetre, portrait.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const pwg_media_t* media = pwgMediaForSize(qRound(mm.width() * 100), qRound(mm.height() * 100));
    return media ? QString::fromLatin1(media->pwg) : size.key();
}

cups_lookup::cups_lookup(QString server, int timeout_ms) : server_(std::move(server)), timeout_ms_(timeout_ms) {}

QString cups_lookup::default_printer() {
    connection http = connect_scheduler(server_, timeout_ms_);
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    // Any answer will do, "no default printer" or a refusal included: what
    // counts is that the scheduler answers at all.
    ipp_t* response = cupsDoRequest(http.get(), request, "/");
    const bool answered = response || httpGetStatus(http.get()) != HTTP_STATUS_ERROR;
    ippDelete(response);
    if (!answered)
        fail("the print scheduler does not answer");
    return QPrinterInfo::defaultPrinterName();
}

QString scripted_lookup::default_printer() {
    ++asked;
    busy_when_asked = pointer::is_busy();
    if (!answers)
        throw printer_error("the print scheduler does not answer");
    return default_name;
}

cups_submitter::cups_submitter(QString server, int timeout_ms) : server_(std::move(server)), timeout_ms_(timeout_ms) {}

submitted_job cups_submitter::submit(const print_request& job) {
    if (job.printer.isEmpty())
        throw printer_error("no printer is installed");
    QFile file(job.file);
    if (!file.open(QIODevice::ReadOnly))
        throw printer_error("the page file cannot be read");

    connection http = connect_scheduler(server_, timeout_ms_);

    // A queue name may carry an instance ("queue/instance"); the job goes to
    // the queue.
    const QByteArray queue = job.printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray title = job.title.toUtf8();
    cups_option_t* options = nullptr;
    int option_count = 0;
    for (const auto& [name, value] : job.options)
        option_count = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), option_count, &options);
    const int id = create_job(http.get(), queue, title, option_count, options);
    cupsFreeOptions(option_count, options);
    if (id <= 0 || !accepted(cupsLastError()))
        fail("the job was refused");

    // From here on a failure takes the half-sent job back out of the queue.
    auto cancel_and_fail = [&](const char* what) {
        const std::string reason = cupsLastErrorString();
        cupsCancelJob2(http.get(), queue.constData(), id, 0);
        throw printer_error(std::string(what) + ": " + reason);
    };
    if (cupsStartDocument(http.get(), queue.constData(), id, title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        cancel_and_fail("the document was refused");
    char buffer[65536];
    for (qint64 n; (n = file.read(buffer, sizeof buffer)) != 0;) {
        if (n < 0 || cupsWriteRequestData(http.get(), buffer, size_t(n)) != HTTP_STATUS_CONTINUE)
            cancel_and_fail("the document could not be sent");
    }
    if (!accepted(cupsFinishDocument(http.get(), queue.constData())))
        cancel_and_fail("the document was not accepted");

    // A stopped queue takes the job and holds it without a word: ask.
    const queue_state state = ask_queue_state(http.get(), queue);
    return {state.stopped, state.name.isEmpty() ? QString::fromUtf8(queue) : state.name};
}

submitted_job scripted_submitter::submit(const print_request& job) {
    QFile file(job.file);
    QByteArray pdf;
    if (file.open(QIODevice::ReadOnly))
        pdf = file.readAll();
    jobs_.push_back({job, pdf});
    const QString printer = printer_name.isEmpty() ? job.printer : printer_name;
    switch (next) {
    case answer::accept:
        return {false, printer};
    case answer::hold:
        return {true, printer};
    case answer::refuse:
        throw printer_error("the job was refused");
    case answer::unreachable:
        throw printer_error("the print scheduler cannot be reached");
    }
    return {false, printer};
}

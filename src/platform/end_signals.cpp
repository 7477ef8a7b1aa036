/*
 * Turns SIGTERM and SIGHUP into calls in the event loop: the handler writes one byte per signal
 * into a non-blocking socket pair, received() drains the read end when the notifier fires, and the
 * destructor puts the saved handlers back before closing both ends.
 */
#include "platform/end_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket pair: the handler writes to [0], the notifier reads [1].
int pair_fds[2] = {-1, -1};
// The handling each signal had before, put back by the destructor.
struct sigaction former_term {}, former_hup {};

extern "C" void on_end_signal(int) {
    // Only what is safe in a signal handler: one write that never blocks.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pair_fds[0], &byte, 1);
    errno = saved;
}

}  // namespace

end_signals::end_signals(std::function<void()> on_end, QObject* parent)
    : QObject(parent), on_end_(std::move(on_end)) {
    // pair_fds doubles as the one-at-a-time flag: it stays -1 until a pair is made, and the
    // destructor sets it back.
    if (pair_fds[0] >= 0) throw std::logic_error("end_signals: one at a time");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair_fds) != 0)
        throw std::runtime_error("end_signals: no socket pair");
    notifier_ = new QSocketNotifier(pair_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { received(); });
    struct sigaction sa {};
    sa.sa_handler = on_end_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, &former_term);
    ::sigaction(SIGHUP, &sa, &former_hup);
}

end_signals::~end_signals() {
    ::sigaction(SIGTERM, &former_term, nullptr);
    ::sigaction(SIGHUP, &former_hup, nullptr);
    delete notifier_;
    ::close(pair_fds[0]);
    ::close(pair_fds[1]);
    pair_fds[0] = pair_fds[1] = -1;
}

void end_signals::received() {
    char bytes[16];
    ssize_t n = 0;
    int received_count = 0;
    while ((n = ::read(pair_fds[1], bytes, sizeof bytes)) > 0) received_count += static_cast<int>(n);
    for (int i = 0; i < received_count; ++i)
        if (on_end_) on_end_();
}

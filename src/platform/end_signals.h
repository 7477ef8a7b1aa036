#pragma once

// Ending the program from outside. SIGTERM and SIGHUP (a session that ends,
// `kill`, the terminal closed) would end the process on the spot; while an
// end_signals object lives they run a function in the event loop instead, so
// that the program can end as it always does. The signal handler only writes
// a byte to one end of a socket pair; a notifier on the other end runs the
// function once per signal received.

#include <QObject>
#include <functional>

class QSocketNotifier;

class end_signals : public QObject {
public:
    // One object at a time; the signals' former handling comes back when it
    // goes.
    explicit end_signals(std::function<void()> on_end, QObject* parent = nullptr);
    ~end_signals() override;
    end_signals(const end_signals&) = delete;
    end_signals& operator=(const end_signals&) = delete;

private:
    void received();

    std::function<void()> on_end_;
    QSocketNotifier* notifier_ = nullptr;
};

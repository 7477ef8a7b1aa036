#include "platform/run_guard.h"

#include "platform/pointer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

namespace {
int runs_in_progress = 0;
}

void qt_run_hooks::yield_once() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

bool qt_run_hooks::stopping() const { return state_.stopping() || QCoreApplication::closingDown(); }

void qt_run_hooks::busy(bool on) { pointer::set_busy(on); }

run_state::run_state() : hooks_(*this) {}

run_state::~run_state() {
    // A window is not destroyed while its run is on the stack; should it be,
    // the process-wide count must not stay raised.
    if (depth_ > 0) runs_in_progress -= 1;
}

void run_state::request_stop() {
    if (running()) stop_ = true;
}

bool run_state::defer_close(QWidget* window) {
    if (!running()) return false;
    stop_ = true;
    close_after_ = window;
    return true;
}

bool run_state::any_running() { return runs_in_progress > 0; }

void run_state::begin() {
    if (depth_++ == 0) {
        ++runs_in_progress;
        stop_ = false;
    }
}

void run_state::end() {
    if (--depth_ > 0) return;
    --runs_in_progress;
    pointer::set_busy(false);
    const bool stopped = stop_;
    stop_ = false;
    QPointer<QWidget> window = close_after_;
    close_after_.clear();
    // The close waits until the command that ran has returned to the event loop.
    if (stopped && window)
        QMetaObject::invokeMethod(window, [window] { if (window) window->close(); }, Qt::QueuedConnection);
}

run_guard::run_guard(run_state& state) : state_(state) { state_.begin(); }

run_guard::~run_guard() { state_.end(); }

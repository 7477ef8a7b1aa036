#pragma once

// Runs that yield. A long computation lets the event loop turn at its fixed
// points; meanwhile its window is busy (commands that would start another run
// or change what the run reads are ignored), and closing the window ends the
// run at its next yield, after which the window closes.
//
// A window that runs computations holds one `run_state`:
//
//   void mainform::on_calc() {
//       if (runs_.running()) return;                 // busy: ignore the command
//       run_guard run(runs_);
//       engine_solve(..., run.hooks());              // yields through the hooks
//       if (run.stopping()) return;                  // the window is closing
//       ...
//   }
//   void mainform::closeEvent(QCloseEvent* e) {
//       if (runs_.defer_close(this)) { e->ignore(); return; }
//       ...
//   }

#include "common/run_hooks.h"

#include <QPointer>

class QWidget;
class run_state;

// The hooks a computation receives: yield_once() lets pending events run once,
// stopping() is true once the owning window asked to close (or the program is
// shutting down), busy() switches the hourglass pointer.
class qt_run_hooks : public run_hooks {
public:
    explicit qt_run_hooks(const run_state& state) : state_(state) {}
    void yield_once() override;
    bool stopping() const override;
    void busy(bool on) override;

private:
    const run_state& state_;
};

class run_state {
public:
    run_state();
    ~run_state();
    run_state(const run_state&) = delete;
    run_state& operator=(const run_state&) = delete;

    // A run of this window is in progress.
    bool running() const { return depth_ > 0; }
    // The run in progress must end at its next yield.
    bool stopping() const { return stop_; }
    // Asks the run in progress to end at its next yield (no effect when idle).
    void request_stop();
    // For a close event: when a run is in progress, asks it to stop, closes
    // `window` once the run has ended and returns true (the caller ignores the
    // event). Returns false when idle: the window may close at once.
    bool defer_close(QWidget* window);

    run_hooks& hooks() { return hooks_; }

    // Some run of any window is in progress.
    static bool any_running();

private:
    friend class run_guard;
    void begin();
    void end();

    int depth_ = 0;
    bool stop_ = false;
    QPointer<QWidget> close_after_;
    qt_run_hooks hooks_;
};

// Marks a run in progress for its lifetime. Guards nest (a search inside a
// command); the run ends with the outermost guard, which sets the normal
// pointer back and carries out a close that waited for the run.
class run_guard {
public:
    explicit run_guard(run_state& state);
    ~run_guard();
    run_guard(const run_guard&) = delete;
    run_guard& operator=(const run_guard&) = delete;

    run_hooks& hooks() { return state_.hooks(); }
    bool stopping() const { return state_.stopping(); }

private:
    run_state& state_;
};

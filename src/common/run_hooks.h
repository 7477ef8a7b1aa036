#pragma once

// What a long computation needs from its surroundings while it runs: a point at
// which to let the event loop turn, a way to learn that the run must end (its
// window is closing), the busy pointer and a progress bar. The engine knows only this
// interface; the windows hand in the Qt implementation, tests a quiet one.
struct run_hooks {
    virtual ~run_hooks() = default;
    // Lets pending events run once. Afterwards `stopping()` may be true.
    virtual void yield_once() {}
    // True when the run must end at once (window closing, program exiting).
    virtual bool stopping() const { return false; }
    // Hourglass pointer on or off (one switch, not a stack).
    virtual void busy(bool /*on*/) {}
    // Moves a progress bar on by `amount`. The bar may change the amount for
    // the caller's next call (a finer scope resolution moves it in ever
    // smaller steps), so the caller keeps the amount between its calls.
    virtual void advance(double& /*amount*/) {}
};

// A do-nothing instance for callers that have no event loop (tests, benches).
inline run_hooks& quiet_hooks() {
    static run_hooks h;
    return h;
}

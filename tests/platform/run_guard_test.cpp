#include "platform/run_guard.h"

#include "platform/pointer.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace {

// A window that runs computations and closes only once its run has ended.
class run_window : public QWidget {
public:
    run_state runs;
    int close_events = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++close_events;
        if (runs.defer_close(this))
            e->ignore();
        else
            e->accept();
    }
};

bool hourglass_shown() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

TEST(run_guard, marks_a_run_for_its_lifetime_and_nests) {
    run_state a, b;
    EXPECT_FALSE(a.running());
    EXPECT_FALSE(run_state::any_running());
    {
        run_guard outer(a);
        EXPECT_TRUE(a.running());
        EXPECT_FALSE(b.running());
        EXPECT_TRUE(run_state::any_running());
        {
            run_guard inner(a);
            EXPECT_TRUE(a.running());
        }
        EXPECT_TRUE(a.running());
    }
    EXPECT_FALSE(a.running());
    EXPECT_FALSE(run_state::any_running());
}

TEST(run_guard, closing_the_window_ends_the_run_at_its_next_yield_then_closes_it) {
    run_window w;
    w.show();
    int yields = 0;
    {
        run_guard run(w.runs);
        run.hooks().busy(true);
        QTimer::singleShot(0, &w, [&w] { w.close(); });
        // The computation: yields until it is told to stop (bounded, so a
        // fault cannot hang the test).
        while (!run.hooks().stopping() && yields < 100000) {
            run.hooks().yield_once();
            ++yields;
        }
        EXPECT_TRUE(run.stopping());
        EXPECT_EQ(w.close_events, 1);
        EXPECT_TRUE(w.isVisible());  // the window waits for the run
    }
    EXPECT_LT(yields, 100000);
    EXPECT_FALSE(w.runs.running());
    EXPECT_FALSE(hourglass_shown());
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.close_events, 2);

    // The next run starts afresh.
    run_guard again(w.runs);
    EXPECT_FALSE(again.stopping());
}

TEST(run_guard, an_idle_window_closes_at_once_and_a_stop_request_needs_a_run) {
    run_window w;
    w.show();
    w.runs.request_stop();
    EXPECT_FALSE(w.runs.stopping());
    w.close();
    EXPECT_FALSE(w.isVisible());

    run_state s;
    run_guard run(s);
    s.request_stop();
    EXPECT_TRUE(run.hooks().stopping());
}

TEST(pointer, the_hourglass_is_one_switch_not_a_stack) {
    pointer::set_busy(true);
    pointer::set_busy(true);
    EXPECT_TRUE(pointer::is_busy());
    EXPECT_TRUE(hourglass_shown());
    pointer::set_busy(false);
    EXPECT_FALSE(pointer::is_busy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    pointer::set_busy(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A run's hooks drive the same switch, and the end of the run turns it off.
    run_state s;
    {
        run_guard run(s);
        run.hooks().busy(true);
        EXPECT_TRUE(hourglass_shown());
    }
    EXPECT_FALSE(pointer::is_busy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace

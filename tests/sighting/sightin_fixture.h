#pragma once
// A sight-in window under test: the records it links to, scripted dialogs, a
// private current folder for its picture file, and the user's clicks.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/scripted_dialogs.h"
#include "sighting/sightin.h"

// The aim point in pixels of the target (2655, 3315 twips).
constexpr int aim_px = 177;
constexpr int aim_py = 221;

class sightin_fixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString old_dir;
    rifle_def rifle = demo_rifle();
    scope_clicks clicks;
    air_comp air;
    flight_state flight;
    sightin_result result;
    bool hints_on = false;
    std::int16_t max_yards = 0;
    scripted_dialogs dlg;
    std::unique_ptr<sightin> win;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        old_dir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override {
        win.reset();
        QDir::setCurrent(old_dir);
        dlg.done();
    }

    void load() {
        win = std::make_unique<sightin>(sightin::links{rifle, clicks, air, flight, result, hints_on, max_yards, dlg});
    }
    void expect_range(const QString& answer) {
        dlg.expect_input("Enter range in yards for these shots", answer, QString("Sight In"), std::nullopt,
                         QString("50"));
    }
    // Loads and shows the window; its first activation asks for the range.
    void open(const QString& range = "100") {
        expect_range(range);
        show_window();
    }
    void show_window() {
        load();
        win->show();
        pump();
    }
    static void pump() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    QWidget* target() const { return win->findChild<QWidget*>("Picture3"); }
    QAction* act(const char* name) const { return win->action(name); }
    QWidget* child(const char* name) const { return win->findChild<QWidget*>(name); }
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(target(), b, Qt::NoModifier, p); }
    // A left click dx, dy pixels from the aim point.
    void shot(int dx, int dy) { click(QPoint(aim_px + dx, aim_py + dy)); }
    void done() { act("tgt_done")->trigger(); }
};

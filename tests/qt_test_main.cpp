// GoogleTest main for the window tests: a QApplication exists while the tests
// run, on the offscreen platform unless another one is asked for.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef BREVANTA_TEST_DESKTOP
#include "desktop.h"
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifndef BREVANTA_TEST_DESKTOP
    // The offscreen screens are the tests' own, as their printers and folders
    // are: their ratio is the platform's own or the one a program of tests
    // describes (the scaled tests), never a scale factor of the environment.
    // (The tests on a display of their own take the one they are run at.)
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        qunsetenv("QT_SCALE_FACTOR");
        qunsetenv("QT_SCREEN_SCALE_FACTORS");
    }
#endif
#ifdef BREVANTA_TEST_SCREENS
    // A program of tests that need screens of their own (another device pixel
    // ratio, a second screen) gives the offscreen platform their description.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + BREVANTA_TEST_SCREENS);
#endif
    ::testing::InitGoogleTest(&argc, argv);
#ifdef BREVANTA_TEST_DESKTOP
    // A program of tests that look at the screen itself runs on an X display
    // of its own with a window manager, started before the application
    // connects to a display (not when the tests are only listed), and with
    // no session bus of the machine.
    desktop::get().leave_session_bus();
    if (!GTEST_FLAG_GET(list_tests)) desktop::get().start();
#endif
    // Settings and other per-user files go to test folders, never to the
    // user's own.
    QStandardPaths::setTestModeEnabled(true);
    // No printer of the machine takes part: Qt's print support finds no print
    // scheduler (the socket does not exist), so every QPrinter a test makes
    // is the plain PDF printer the test sets up, whatever printers the
    // machine has. Tests that need a queue use a scripted lookup and
    // submitter.
    const QTemporaryDir no_scheduler;
    qputenv("CUPS_SERVER", QDir(no_scheduler.path()).filePath("no-scheduler.sock").toLocal8Bit());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// What a person sees of the main window when a command has ended, on the
// screen of a compositing window manager (metacity on an X display of this
// program's own, see desktop.h): the screen shows the window as it shows it
// after the whole window is drawn anew, pixel for pixel. The commands run as a
// person runs them, with the pointer resting over the window, so the
// hourglass comes and goes on screen.

#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <sstream>

#include <xcb/xcb.h>

#include "desktop.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "rifles/store.h"
#include "rifles/temp_db.h"

namespace {

// How long the window manager may take to bring a window's drawing to the
// screen. A drawing it was never told of stays off the screen for good.
constexpr int screen_wait_ms = 10000;

class on_screen : public ::testing::Test {
protected:
    void SetUp() override {
        desktop& dt = desktop::get();
        if (!dt.running()) GTEST_SKIP() << "no X display with metacity for this test: " << dt.why().toStdString();
        settings.write(QStringLiteral("brevanta"), QStringLiteral("startup"), QStringLiteral("start"),
                       QStringLiteral("False"));
        m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
        ASSERT_TRUE(m->Form_Load());
        m->first_activation();
        m->set_size_twips(9432, 6024);
        m->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m.get()));
        // At the scale asked for, if any.
        if (const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(); scale > 0) {
            ASSERT_EQ(m->devicePixelRatioF(), scale);
        }
        m->load_demo_rifle();
        ASSERT_EQ(difference_on_screen(), "") << "before any command";
        // The pointer rests on the empty lower right of the results area,
        // where no tip comes up.
        QCursor::setPos(m->screen(), m->mapToGlobal(QPoint(m->width() - 20, m->height() - 20)));
    }
    void TearDown() override {
        if (!m) return;
        d.done();
        m->hide();
        m.reset();
    }

    void vel(int yards) {
        d.expect_input(QStringLiteral("Enter distance in yards."), QString::number(yards),
                       QStringLiteral("Calculate Error"));
        m->click("mnu_calc_vel");
    }

    // The window as the screen shows it, and as the window holds it on the
    // X server (what it drew last), in device pixels, read from the server.
    QImage screen_picture() const { return picture(true); }
    QImage window_picture() const { return picture(false); }
    QImage picture(bool from_screen) const {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11) return QImage();
        xcb_connection_t* c = x11->connection();
        const xcb_window_t w = static_cast<xcb_window_t>(m->winId());
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!g) return QImage();
        const xcb_window_t root = g->root;
        const int width = g->width, height = g->height;
        free(g);
        int x = 0, y = 0;
        xcb_window_t from = w;
        if (from_screen) {
            xcb_translate_coordinates_reply_t* t =
                xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
            if (!t) return QImage();
            x = t->dst_x;
            y = t->dst_y;
            free(t);
            from = root;
        }
        xcb_get_image_reply_t* r = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, from, static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
            nullptr);
        if (!r) return QImage();
        QImage img;
        if (r->depth == 24 && xcb_get_image_data_length(r) == width * height * 4)
            img = QImage(xcb_get_image_data(r), width, height, width * 4, QImage::Format_RGB32).copy();
        free(r);
        return img;
    }

    // The screen once it shows what the window drew, or after the window
    // manager's time is up.
    QImage settled_screen() const {
        QElapsedTimer clock;
        clock.start();
        QImage shown;
        do {
            QTest::qWait(20);
            shown = screen_picture();
            if (!shown.isNull() && shown == window_picture()) break;
        } while (clock.elapsed() < screen_wait_ms);
        return shown;
    }

    // Compares the screen with the screen after the whole window is drawn
    // anew; where they differ, says so and keeps both pictures for a look.
    std::string difference_on_screen() {
        const QImage shown = settled_screen();
        m->repaint();
        const QImage redrawn = settled_screen();
        if (shown.isNull() || redrawn.isNull()) return "the screen cannot be read";
        if (shown == redrawn) return std::string();

        std::ostringstream o;
        if (shown.size() != redrawn.size()) {
            o << "the screen shows " << shown.width() << "x" << shown.height() << " pixels of the window, then "
              << redrawn.width() << "x" << redrawn.height();
            return o.str();
        }
        int n = 0;
        QRect where;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != redrawn.pixel(x, y)) {
                    ++n;
                    where |= QRect(x, y, 1, 1);
                }
        const QString kept = QDir(QDir::tempPath()).filePath(QStringLiteral("brevanta-on-screen-%1-%2")
                                                                 .arg(QCoreApplication::applicationPid())
                                                                 .arg(++shots_));
        shown.save(kept + "-shown.png");
        redrawn.save(kept + "-redrawn.png");
        o << n << " pixels of the window on the screen change when it is drawn anew, within (" << where.x() << ","
          << where.y() << ") " << where.width() << "x" << where.height() << " device pixels; pictures in "
          << kept.toStdString() << "-shown.png and -redrawn.png";
        return o.str();
    }

    temp_db db;
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
    int shots_ = 0;
};

// The program reaches for no session bus of the machine, whatever bus the
// machine has: its bus address is its own and leads nowhere, and no
// accessibility bus is named to it. Where no bus runs, libdbus would
// otherwise start one of its own, and leave memory behind when it cannot.
TEST(on_screen_program, reaches_for_no_session_bus) {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(address, desktop::get().no_bus_address());
    EXPECT_FALSE(QFile::exists(address.mid(QStringLiteral("unix:path=").size())));
    EXPECT_FALSE(qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS"));
}

TEST_F(on_screen, every_column_of_a_finished_table_is_on_the_screen) {
    m->click("mnu_viewtable");
    for (int yards = 150; yards <= 300; yards += 25) {
        vel(yards);
        ASSERT_FALSE(m->results()->Grid1->isHidden()) << yards;
        EXPECT_EQ(difference_on_screen(), "") << "table of " << yards << " yards";
    }
}

TEST_F(on_screen, a_finished_graphic_is_on_the_screen_whole) {
    for (int yards = 150; yards <= 300; yards += 25) {
        vel(yards);
        ASSERT_FALSE(m->results()->shooter->isHidden()) << yards;
        EXPECT_EQ(difference_on_screen(), "") << "graphic of " << yards << " yards";
    }
}

}  // namespace

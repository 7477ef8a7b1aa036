// Drawings kept in pictures on a screen of device pixel ratio 2 (the first
// screen of this program, see screens.json) and after their window has moved
// to a screen of ratio 1.5: the pictures have the device pixels of the ratio
// and are as sharp as the window's text, while positions stay in the same
// twips and the sight-in target's picture file stays what it was. The icons
// of message boxes are drawn at the ratio of the screen the box is on.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QScreen>
#include <cmath>
#include <memory>

#include "mainwin/help_sound.h"
#include "mainwin/mainform.h"
#include "mainwin/results_area.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/modal_helper.h"
#include "platform/screen_ratio.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings_store.h"
#include "platform/sound_player.h"
#include "rifles/store.h"
#include "rifles/temp_db.h"
#include "sighting/sightin.h"
#include "sighting/sightin_fixture.h"
#include "sighting/target_picture.h"
#include "extreme_window.h"
#include "shown_whole.h"

namespace {

void pump() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QScreen* screen_of_ratio(qreal ratio) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->devicePixelRatio() == ratio) return s;
    return nullptr;
}

// Moves a window onto the screen of the ratio.
void move_to(QWidget* w, qreal ratio) {
    QScreen* s = screen_of_ratio(ratio);
    ASSERT_NE(s, nullptr) << ratio;
    w->move(s->geometry().topLeft() + QPoint(40, 40));
    pump();
    ASSERT_EQ(w->devicePixelRatioF(), ratio);
}

// True when some square of 2 x 2 device pixels on the grid of logical pixels
// holds more than one colour: the picture has detail finer than a logical
// pixel, which a picture drawn at one device pixel to the pixel and then
// enlarged never has.
bool finer_than_a_pixel(const QImage& img) {
    for (int y = 0; y + 1 < img.height(); y += 2)
        for (int x = 0; x + 1 < img.width(); x += 2) {
            const QRgb p = img.pixel(x, y);
            if (img.pixel(x + 1, y) != p || img.pixel(x, y + 1) != p || img.pixel(x + 1, y + 1) != p) return true;
        }
    return false;
}

int pixels_of(const QImage& img, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == colour;
    return n;
}

TEST(scaled_screens, windows_open_on_a_screen_of_ratio_two_in_the_same_logical_dpi) {
    ASSERT_NE(screen_of_ratio(1.5), nullptr);
    QScreen* first = QGuiApplication::screenAt(QPoint(10, 10));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->devicePixelRatio(), 2);
    EXPECT_DOUBLE_EQ(first->logicalDotsPerInchY(), 96);
}

// ---- the main window's graphic --------------------------------------------

// The main window over a copy of the database, as the program runs it, so
// that it lays itself out again on a change of screen.
class scaled_main : public ::testing::Test {
protected:
    void SetUp() override {
        settings.write(QStringLiteral("brevanta"), QStringLiteral("startup"), QStringLiteral("start"),
                       QStringLiteral("False"));
        m = std::make_unique<mainform>(s, d, settings, [this] { return store::open(db.path()); });
        m->group<help_sound>()->use_sound_control(std::make_unique<recording_sound_control>());
        ASSERT_TRUE(m->Form_Load());
        m->results()->set_frame_ms(0);
        m->first_activation();
        m->set_size_twips(9432, 6024);
        m->show();
        pump();
        m->load_demo_rifle();
    }
    void TearDown() override {
        d.done();
        if (m) m->hide();
    }

    void vel(const QString& range) {
        d.expect_input(QStringLiteral("Enter distance in yards."), range, QStringLiteral("Calculate Error"));
        m->click("mnu_calc_vel");
    }
    // The speed at the target, in twips of the surface (it stands 500 twips
    // left of the range's end and 400 above the target picture).
    QRect speed_text_px() const {
        const canvas* sf = m->surface();
        const double x = s.chart.target_x - 500, y = m->results()->top_of(m->results()->target) - 400;
        return QRect(sf->px(x), sf->px(y), sf->px(900), sf->px(230));
    }

    temp_db db;
    session s;
    scripted_dialogs d;
    memory_settings_store settings;
    std::unique_ptr<mainform> m;
};

TEST_F(scaled_main, the_graphic_is_drawn_at_the_screen_ratio_in_the_same_twips) {
    canvas* sf = m->surface();
    ASSERT_EQ(sf->devicePixelRatioF(), 2);
    EXPECT_DOUBLE_EQ(sf->twips_per_pixel(), 15);  // the twips stay logical
    vel("300");
    ASSERT_FALSE(m->results()->shooter->isHidden());

    const QImage& img = sf->image();
    EXPECT_EQ(img.devicePixelRatio(), 2);
    EXPECT_EQ(img.size(), logical_size(img) * 2);
    EXPECT_GE(logical_size(img).width(), sf->width());
    EXPECT_GE(logical_size(img).height(), sf->height());
    EXPECT_TRUE(finer_than_a_pixel(img));

    // The speed at the target: drawn where the twips put it, with detail of
    // device pixels, in the picture and on screen.
    const QRect text = speed_text_px();
    const QImage drawn = img.copy(QRect(text.topLeft() * 2, text.size() * 2));
    EXPECT_GT(pixels_of(drawn, Qt::black), 0);
    EXPECT_TRUE(finer_than_a_pixel(drawn));
    const QImage shown = sf->grab(text).toImage();
    EXPECT_EQ(shown.size(), text.size() * 2);
    EXPECT_TRUE(finer_than_a_pixel(shown));
}

TEST_F(scaled_main, a_move_to_a_screen_of_another_ratio_redraws_the_graphic_at_that_ratio) {
    canvas* sf = m->surface();
    vel("300");
    const int path_at_2 = pixels_of(sf->image(), QColor(128, 0, 0));
    ASSERT_GT(path_at_2, 0);
    // A mark that is no part of the result: a redraw from the records has
    // none.
    const QColor mark(0, 255, 0);
    sf->pset(300, 300, mark);
    ASSERT_GT(pixels_of(sf->image(), mark), 0);

    move_to(m.get(), 1.5);
    const QImage& img = sf->image();
    EXPECT_EQ(img.devicePixelRatio(), 1.5);
    EXPECT_EQ(img.size(), ratio_image(logical_size(img), 1.5, QImage::Format_RGB32).size());
    EXPECT_EQ(pixels_of(img, mark), 0);
    EXPECT_GT(pixels_of(img, QColor(128, 0, 0)), 0);
    EXPECT_FALSE(m->results()->shooter->isHidden());

    move_to(m.get(), 2);
    EXPECT_EQ(sf->image().devicePixelRatio(), 2);
    EXPECT_EQ(pixels_of(sf->image(), QColor(128, 0, 0)), path_at_2);
    const QRect text = speed_text_px();
    EXPECT_TRUE(finer_than_a_pixel(sf->image().copy(QRect(text.topLeft() * 2, text.size() * 2))));
}

// Every cell of the 1000-yard table holds its text whole on screens of ratio
// 2 and 1.5, for the longest texts the catalogue gives.
TEST_F(scaled_main, every_table_cell_holds_its_text_whole_at_each_ratio) {
    for (const qreal ratio : {2.0, 1.5}) {
        move_to(m.get(), ratio);
        for (const shown_whole::extreme_case& c : shown_whole::extreme_cases()) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", " << c.name);
            shown_whole::show_table(*m, d, c);
            QTableWidget* g = m->results()->Grid1;
            ASSERT_FALSE(g->isHidden());
            ASSERT_EQ(g->columnCount(), 41);
            EXPECT_EQ(g->devicePixelRatioF(), ratio);
            const std::vector<std::string> cut = shown_whole::cut_cells(g);
            EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
        }
    }
}

// The main window's boxes of fixed size show their numbers whole at the
// longest texts they take, on screens of ratio 2 and 1.5.
class scaled_extremes : public extreme_window {};

TEST_F(scaled_extremes, every_box_shows_its_numbers_whole_at_each_ratio) {
    for (const qreal ratio : {2.0, 1.5}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        move_to(m.get(), ratio);
        const std::vector<std::string> cut = cut_in_each_state();
        EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
    }
}

// ---- message boxes ---------------------------------------------------------

// A message box over a window on each screen draws its icon at the ratio of
// that screen: as many device pixels as the ratio gives the icon's logical
// size, with detail finer than a logical pixel where the ratio is 2.
TEST(scaled_message_box, the_icon_is_drawn_at_the_ratio_of_the_screen_the_box_is_on) {
    for (const qreal ratio : {2.0, 1.5}) {
        QScreen* screen = screen_of_ratio(ratio);
        ASSERT_NE(screen, nullptr);
        QWidget window;
        window.setGeometry(QRect(screen->geometry().topLeft() + QPoint(60, 60), QSize(629, 410)));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (const int style : {16, 36, 48}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " style " << style);
            qreal box_ratio = 0;
            QPixmap icon;
            QSize shown;
            on_next_modal([&](QWidget* w) {
                box_ratio = w->devicePixelRatioF();
                for (QLabel* l : w->findChildren<QLabel*>())
                    if (!l->pixmap().isNull()) {
                        icon = l->pixmap();
                        shown = l->contentsRect().size();
                    }
                QTest::keyClick(w, Qt::Key_Escape);
            });
            qt_dialogs d(&window);
            d.msgbox(QStringLiteral("Range must be 25- 1000 yards."), style, QStringLiteral("Calculate Error"));
            EXPECT_EQ(box_ratio, ratio);
            ASSERT_FALSE(icon.isNull());
            EXPECT_EQ(icon.devicePixelRatio(), ratio);
            const QSizeF logical = icon.deviceIndependentSize();
            EXPECT_EQ(icon.width(), std::ceil(logical.width() * ratio - 1e-9));
            EXPECT_GE(logical.width(), 24);
            EXPECT_LE(logical.width(), shown.width());
            if (ratio == 2) {
                EXPECT_TRUE(finer_than_a_pixel(icon.toImage()));
            }
        }
    }
}

// ---- the sight-in window -------------------------------------------------

class scaled_sightin : public sightin_fixture {
protected:
    void SetUp() override {
        sightin_fixture::SetUp();
        open("100");
    }

    // A hole at logical pixel p of a target picture of the ratio: white
    // centre, black ring 5 pixels out.
    static bool hole_at(const QImage& img, QPoint p, qreal ratio) {
        auto at = [&](QPointF q) { return img.pixel((q * ratio).toPoint()); };
        return at(p) == qRgb(255, 255, 255) && at(p + QPointF(5, 0)) == qRgb(0, 0, 0) &&
               at(p - QPointF(5, 0)) == qRgb(0, 0, 0);
    }
};

TEST_F(scaled_sightin, target_and_results_at_the_screen_ratio_in_the_same_twips) {
    ASSERT_EQ(win->devicePixelRatioF(), 2);
    const QImage clean = win->target_image();
    EXPECT_EQ(clean.devicePixelRatio(), 2);
    EXPECT_EQ(clean.size(), QSize(708, 884));
    EXPECT_TRUE(finer_than_a_pixel(clean));
    // The window, the picture and the aim point keep their logical sizes.
    EXPECT_EQ(child("Picture3")->size(), QSize(354, 442));
    EXPECT_DOUBLE_EQ(win->picture_width(), 5310);
    EXPECT_DOUBLE_EQ(win->picture_height(), 6630);
    // The picture file is the target at one pixel to the pixel, as always.
    QImage file("sightin.bmp");
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file.size(), QSize(354, 442));
    EXPECT_EQ(file.depth(), 8);
    EXPECT_EQ(file.convertToFormat(QImage::Format_RGB32), target_picture::draw().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(win->clean_target().size(), QSize(354, 442));

    // Shots are taken in the same twips and drawn where they were clicked.
    shot(0, 0);
    shot(60, 0);
    shot(0, 60);
    EXPECT_DOUBLE_EQ(win->state().shot_x[1], 2655);
    EXPECT_DOUBLE_EQ(win->state().shot_y[1], 3315);
    EXPECT_DOUBLE_EQ(win->state().shot_x[2], 3555);
    for (const QPoint p : {QPoint(177, 221), QPoint(237, 221), QPoint(177, 281)})
        EXPECT_TRUE(hole_at(win->target_image(), p, 2)) << p.x() << "," << p.y();
    click(QPoint(10, 10), Qt::RightButton);
    EXPECT_FALSE(hole_at(win->target_image(), QPoint(177, 281), 2));
    EXPECT_EQ(win->target_image().devicePixelRatio(), 2);
    shot(0, 60);

    done();
    QWidget* box = child("Picture1");
    ASSERT_TRUE(box->isVisible());
    const QImage results = box->grab().toImage();
    EXPECT_EQ(results.size(), box->size() * 2);
    EXPECT_GT(pixels_of(results, QColor(0, 0, 128)), 0);
    EXPECT_TRUE(finer_than_a_pixel(results));
}

TEST_F(scaled_sightin, a_move_to_a_screen_of_another_ratio_redraws_target_and_results) {
    shot(0, 0);
    shot(60, 0);
    shot(0, 60);
    done();
    QWidget* box = child("Picture1");
    ASSERT_TRUE(box->isVisible());
    const QStringList lines = win->result_lines();

    move_to(win.get(), 1.5);
    const QImage target = win->target_image();
    EXPECT_EQ(target.devicePixelRatio(), 1.5);
    EXPECT_EQ(target.size(), QSize(531, 663));
    EXPECT_EQ(child("Picture3")->size(), QSize(354, 442));
    // The holes as fired and the group as corrected are drawn again.
    for (const QPoint p : {QPoint(177, 221), QPoint(237, 221), QPoint(177, 281)})
        EXPECT_TRUE(hole_at(target, p, 1.5)) << p.x() << "," << p.y();
    const sightin_state& st = win->state();
    EXPECT_EQ(target.pixel((QPointF(st.moved_x[1], st.moved_y[1]) / 15 * 1.5).toPoint()), qRgb(0, 0, 0));
    const QImage results = box->grab().toImage();
    EXPECT_EQ(results.devicePixelRatio(), 1.5);
    EXPECT_GT(pixels_of(results, QColor(0, 0, 128)), 0);
    EXPECT_EQ(win->result_lines(), lines);

    move_to(win.get(), 2);
    EXPECT_EQ(win->target_image().size(), QSize(708, 884));
    EXPECT_TRUE(finer_than_a_pixel(box->grab().toImage()));
}

}  // namespace

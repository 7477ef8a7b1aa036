/*
 * Checks twips_scale, which converts between twips and pixels at 1440 divided by the logical DPI
 * twips per pixel on each axis. It also checks the free functions that take that scale and the
 * screen size from the primary screen.
 */
#include "platform/twips.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

// At 96 DPI, 1440 / 96 gives 15 twips per pixel, and at 192 DPI it gives 7.5; a DPI of 0 is taken
// as 96 and gives 15.
TEST(twips, twips_per_pixel_follows_the_logical_dpi) {
    struct {
        double dpi, tpp;
    } cases[] = {{96, 15}, {120, 12}, {144, 10}, {192, 7.5}, {0, 15} /* no usable DPI: 96 */};
    for (const auto& c : cases) {
        const twips_scale s = twips_scale::for_dpi(c.dpi, c.dpi);
        EXPECT_DOUBLE_EQ(s.tpp_x, c.tpp) << c.dpi;
        EXPECT_DOUBLE_EQ(s.tpp_y, c.tpp) << c.dpi;
    }
}

// fixed(15) means 15 twips per pixel on both axes. 9435 / 15 is exactly 629, 7 / 15 ≈ 0.47 rounds
// to 0, 8 / 15 ≈ 0.53 rounds to 1, and -200 / 15 ≈ -13.3 rounds to -13.
TEST(twips, converts_both_ways_rounding_to_the_nearest_pixel) {
    const twips_scale s = twips_scale::fixed(15);
    EXPECT_EQ(s.x_px(9435), 629);
    EXPECT_EQ(s.y_px(6430), 429);  // 428.67
    EXPECT_EQ(s.x_px(7), 0);
    EXPECT_EQ(s.x_px(8), 1);
    EXPECT_EQ(s.x_px(-200), -13);  // a window standing partly above the screen
    EXPECT_EQ(s.to_px(QPointF(1500, 3000)), QPoint(100, 200));
    // The rectangle 150, 300, 9435, 6024 becomes 10, 20, 629 and 6024 / 15 = 401.6, which rounds
    // to 402.
    EXPECT_EQ(s.to_px(QRectF(150, 300, 9435, 6024)), QRect(10, 20, 629, 402));
    EXPECT_DOUBLE_EQ(s.x_twips(629), 9435);
    EXPECT_EQ(s.to_twips(QPointF(10, 20)), QPointF(150, 300));

    // for_dpi(120, 96) gives 12 twips per pixel across and 15 down, so 1200 twips become 100
    // pixels across and 80 down.
    const twips_scale wide = twips_scale::for_dpi(120, 96);
    EXPECT_EQ(wide.to_px(QPointF(1200, 1200)), QPoint(100, 80));
}

// The expected values come from the same primary screen, so the test holds whatever logical DPI
// and size the platform reports.
TEST(twips, screen_scale_and_size_come_from_the_primary_screen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const double tpp_x = 1440.0 / screen->logicalDotsPerInchX();
    const double tpp_y = 1440.0 / screen->logicalDotsPerInchY();
    EXPECT_DOUBLE_EQ(twips_per_pixel_x(), tpp_x);
    EXPECT_DOUBLE_EQ(twips_per_pixel_y(), tpp_y);
    const QSizeF size = screen_size_twips();
    EXPECT_DOUBLE_EQ(size.width(), screen->geometry().width() * tpp_x);
    EXPECT_DOUBLE_EQ(size.height(), screen->geometry().height() * tpp_y);
}

}  // namespace

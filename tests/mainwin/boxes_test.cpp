// The main window's boxes of fixed size show their numbers whole at the
// longest texts they take.
#include <gtest/gtest.h>

#include "extreme_window.h"

TEST_F(extreme_window, EveryBoxShowsItsNumbersWhole) {
    const std::vector<std::string> cut = cut_in_each_state();
    EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
}

#include "window_layout.h"

#include <gtest/gtest.h>

namespace trimconv {
namespace {

TEST(WindowLayout, TwipsToNearestPixel) {
    struct Case {
        int twips;
        int pixels;
    };
    const Case cases[] = {{8895, 593}, {5775, 385}, {10365, 691}, {6420, 428}, {350, 23}, {252, 17},
                          {0, 0},      {7, 0},      {8, 1},       {-7, 0},     {-8, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips << " twips";
    }
}

TEST(WindowLayout, TwipsToPixelsAtLeastCoversTheTwips) {
    struct Case {
        int twips;
        int pixels;
    };
    const Case cases[] = {{6732, 449}, {3300, 220}, {1, 1}, {15, 1}, {16, 2}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(twipsToPixelsAtLeast(c.twips), c.pixels) << c.twips << " twips";
    }
}

} // namespace
} // namespace trimconv

// The game's window when the player leaves the full screen: its first size and place on
// monitors and work areas of the sizes players have.
#include <gtest/gtest.h>

#include "Rectangulo.h"

namespace {

struct WindowCase {
    const char* what;
    // Both lie in one coordinate space, so the second monitor starts at x = 1920; workArea is what
    // panels leave free.
    Rectangulo monitor, workArea;
    Rectangulo window;
};

// The size comes from the work area, the centre from the monitor: for 4K, 2112 / 768 allows a
// factor of 2, and y is (2160 - 1536) / 2 = 312. Where not even one whole picture fits, 738 free
// rows give 984 columns, and the centred y of 15 moves to 30 to clear the panel.
const WindowCase WINDOWS[] = {
    {"1920 x 1080, a panel at the bottom", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {448, 156, 1024, 768}},
    {"4K, a panel at the top", {0, 0, 3840, 2160}, {0, 48, 3840, 2112}, {896, 312, 2048, 1536}},
    {"2048 x 1536 all free: twice the picture", {0, 0, 2048, 1536}, {0, 0, 2048, 1536}, {0, 0, 2048, 1536}},
    {"just short of twice", {0, 0, 2048, 1536}, {0, 0, 2048, 1535}, {512, 384, 1024, 768}},
    {"1280 x 720: the largest 4:3 that fits", {0, 0, 1280, 720}, {0, 0, 1280, 720}, {160, 0, 960, 720}},
    {"1024 x 768 with a panel: smaller, kept off the panel", {0, 0, 1024, 768}, {0, 30, 1024, 738}, {20, 30, 984, 738}},
    {"a second monitor right of the first", {1920, 0, 2560, 1440}, {1920, 0, 2560, 1400}, {2688, 336, 1024, 768}},
    {"a panel on the left of a tall free part", {0, 0, 1600, 1200}, {600, 0, 1000, 1200}, {600, 225, 1000, 750}},
};

class FirstWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(FirstWindow, IsTheLargestWholeMultipleThatFitsCentredOnTheMonitor) {
    const WindowCase& c = GetParam();
    const Rectangulo w = Rectangulo::enVentana(1024, 768, c.monitor, c.workArea);
    EXPECT_EQ(c.window.x, w.x);
    EXPECT_EQ(c.window.y, w.y);
    EXPECT_EQ(c.window.ancho, w.ancho);
    EXPECT_EQ(c.window.alto, w.alto);
}

// Test names take no spaces or punctuation, so the row's index stands in for its text, and
// reordering WINDOWS renames the cases.
INSTANTIATE_TEST_SUITE_P(Monitors, FirstWindow, testing::ValuesIn(WINDOWS),
                         [](const testing::TestParamInfo<WindowCase>& c) { return "Case" + std::to_string(c.index); });

}  // namespace

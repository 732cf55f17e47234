// The picture's fit into a window and the rectangles the drivers add up: the fit
// against the places the screens rows see the picture at, on screens and monitors
// of each shape; the game's window when the player leaves the full screen, on the
// monitors and work areas players have.
#include <gtest/gtest.h>

#include "PantallaRectangulo.h"
#include "rectangles.h"

namespace {

struct Fit {
    const char* name;
    int width, height;       // of the window, which covers the monitor
    PantallaRectangulo fit;  // where the 1024 x 768 picture lies in it
};

// The screens rows' monitors and where they see the picture, each relative to its monitor.
const Fit FITS[] = {
    {"Own", 1024, 768, {0, 0, 1024, 768}},
    {"FullHd", 1920, 1080, {240, 0, 1440, 1080}},
    {"Hd", 1280, 720, {160, 0, 960, 720}},
    {"Uhd", 3840, 2160, {480, 0, 2880, 2160}},
    // 1066.67 columns: the width rounded up, the margins 106 and 107.
    {"Wide", 1280, 800, {106, 0, 1067, 800}},
    // 787.5 rows: the half rounded up.
    {"Portrait", 1050, 1680, {0, 446, 1050, 788}},
    {"LateWindowManagerAndTheSecondOfTwoMonitors", 1280, 1024, {0, 32, 1280, 960}},
    {"MonitorPartlyBeyondTheScreen", 960, 1080, {0, 180, 960, 720}},
};

TEST(PantallaRectangulo, ThePictureTakesTheLargestRectangleOfItsShapeCentredInTheWindow) {
    for (const Fit& f : FITS) {
        EXPECT_EQ(f.fit, PantallaRectangulo::ajustado(1024, 768, f.width, f.height)) << f.name;
    }
}

struct FirstWindow {
    const char* name;
    PantallaRectangulo monitor, workArea;
    PantallaRectangulo window;
};

TEST(PantallaRectangulo, TheFirstWindowIsTheLargestWholeMultipleThatFitsCentredOnTheMonitor) {
    const FirstWindow windows[] = {
        {"1920 x 1080, a panel at the bottom", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {448, 156, 1024, 768}},
        {"4K, a panel at the top", {0, 0, 3840, 2160}, {0, 48, 3840, 2112}, {896, 312, 2048, 1536}},
        {"2048 x 1536 all free: twice the picture", {0, 0, 2048, 1536}, {0, 0, 2048, 1536}, {0, 0, 2048, 1536}},
        {"just short of twice", {0, 0, 2048, 1536}, {0, 0, 2048, 1535}, {512, 384, 1024, 768}},
        {"1280 x 720: the largest 4:3 that fits", {0, 0, 1280, 720}, {0, 0, 1280, 720}, {160, 0, 960, 720}},
        {"1024 x 768 with a panel: smaller, kept off the panel",
         {0, 0, 1024, 768},
         {0, 30, 1024, 738},
         {20, 30, 984, 738}},
        {"a second monitor right of the first", {1920, 0, 2560, 1440}, {1920, 0, 2560, 1400}, {2688, 336, 1024, 768}},
        {"a panel on the left of a tall free part", {0, 0, 1600, 1200}, {600, 0, 1000, 1200}, {600, 225, 1000, 750}},
    };
    for (const FirstWindow& w : windows) {
        EXPECT_EQ(w.window, PantallaRectangulo::enVentana(1024, 768, w.monitor, w.workArea)) << w.name;
    }
}

struct Union {
    const char* name;
    PantallaRectangulo a, b, both;
};

TEST(PantallaRectangulo, TheUnionIsTheSmallestRectangleThatHoldsBoth) {
    const Union unions[] = {
        {"the second left of the first and narrower", {100, 10, 101, 1}, {50, 11, 71, 1}, {50, 10, 151, 2}},
        {"the second right of the first and narrower", {0, 0, 30, 5}, {20, 2, 20, 1}, {0, 0, 40, 5}},
        {"one inside the other", {0, 0, 100, 100}, {10, 10, 5, 5}, {0, 0, 100, 100}},
        {"an empty one leaves the other", {5, 6, 7, 8}, {}, {5, 6, 7, 8}},
        {"the other way round", {}, {5, 6, 7, 8}, {5, 6, 7, 8}},
    };
    for (const Union& u : unions) {
        EXPECT_EQ(u.both, u.a.unido(u.b)) << u.name;
        EXPECT_EQ(u.both, u.b.unido(u.a)) << u.name << ", united the other way";
    }
}

TEST(PantallaRectangulo, TheCutIsWhatBothCover) {
    EXPECT_EQ((PantallaRectangulo{240, 10, 1440, 20}),
              (PantallaRectangulo{0, 10, 1920, 20}.cortado({240, 0, 1440, 1080})));
    EXPECT_TRUE((PantallaRectangulo{0, 0, 10, 10}.cortado({20, 20, 5, 5})).vacio());
}

}  // namespace

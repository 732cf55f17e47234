// The picture's fit into a window and the rectangles the drivers add up: the fit
// against the places the screens rows see the picture at, on screens and monitors
// of each shape.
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

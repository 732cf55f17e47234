// The brightness-to-alpha mask: alpha = (r + g + b) / 2 - level, within 0..255.
#include <allegro.h>
#include <gtest/gtest.h>

#include "Presentacion.h"
#include "game_files.h"

namespace {

// Any alpha a pixel carried before; the mask must not depend on it.
const int EARLIER_ALPHA = 0x5A;

class Mask : public testing::Test {
protected:
    GameFiles files{SAMPLE_SIZES};
    Presentacion presentacion;
};

TEST_F(Mask, AlphaIsTheBrightnessValueAboveTheLevel) {
    struct Case {
        int r, g, b, level, alpha;
    };
    // One case a row, whatever the formatter would pack.
    // clang-format off
    const Case cases[] = {
        {255, 255, 0, 255, 0},      // brightness equal to the level
        {255, 255, 255, 255, 127},  // 382 - 255
        {255, 255, 2, 255, 1},
        {255, 255, 1, 255, 0},      // sum 511
        {128, 128, 128, 255, 0},
        {128, 128, 128, 191, 1},
        {255, 255, 255, 1, 255},    // 381, lowered to 255
        {128, 128, 128, 1, 191},
        {170, 170, 170, 1, 254},
        {255, 255, 2, 1, 255},      // sum 512
        {255, 255, 1, 1, 254},
        {1, 1, 1, 1, 0},
        {1, 1, 0, 1, 0},
        {2, 1, 1, 1, 1},
        {0, 0, 0, 1, 0},
        {3, 0, 0, 1, 0},            // an odd sum is halved downwards
        {4, 0, 0, 1, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE("(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
                     ") at level " + std::to_string(c.level));
        BITMAP* picture = create_bitmap(3, 2);
        clear_to_color(picture, makeacol32(c.r, c.g, c.b, EARLIER_ALPHA));
        presentacion.hacerImagenTransparente(picture, c.level);
        for (int y = 0; y < picture->h; y++) {
            for (int x = 0; x < picture->w; x++) {
                EXPECT_EQ(makeacol32(c.r, c.g, c.b, c.alpha), getpixel(picture, x, y))
                    << "at (" << x << ", " << y << ")";
            }
        }
        destroy_bitmap(picture);
    }
}

// The mask leaves translucent drawing with the write-alpha blender set: a
// following putpixel replaces only the alpha channel.
void expectWriteAlphaLeftSet() {
    BITMAP* probe = create_bitmap(1, 1);
    clear_to_color(probe, makeacol32(10, 20, 30, 0));
    putpixel(probe, 0, 0, 77);
    EXPECT_EQ(makeacol32(10, 20, 30, 77), getpixel(probe, 0, 0));
    destroy_bitmap(probe);
}

TEST_F(Mask, EveryPixelOfAPictureKeepsItsColours) {
    BITMAP* picture = create_bitmap(37, 23);
    drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
    for (int y = 0; y < picture->h; y++)
        for (int x = 0; x < picture->w; x++)
            putpixel(picture, x, y, makeacol32(7 * x, 11 * y, (x * y) % 256, EARLIER_ALPHA));

    presentacion.hacerImagenTransparente(picture, 101);
    for (int y = 0; y < picture->h; y++) {
        for (int x = 0; x < picture->w; x++) {
            EXPECT_EQ(makecol32(7 * x, 11 * y, (x * y) % 256), getpixel(picture, x, y) & 0xFFFFFF)
                << "at (" << x << ", " << y << ")";
        }
    }
    destroy_bitmap(picture);
    expectWriteAlphaLeftSet();
}

TEST_F(Mask, AnEmptyPictureStillSetsTheDrawingState) {
    const int sizes[][2] = {{0, 5}, {5, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        BITMAP* empty = create_bitmap(size[0], size[1]);
        drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
        presentacion.hacerImagenTransparente(empty, 1);
        destroy_bitmap(empty);
        expectWriteAlphaLeftSet();
    }
}

}  // namespace

// The full-screen drivers' memory screen, drawn by the library's own memory
// routines (the library started without a system of its own): what the copy
// brings over of the rows the drawings marked through the bank hooks, and the
// drawing lock that keeps frames whole and marks found.
#include <gtest/gtest.h>

#include <allegro.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "PantallaMemoria.h"
#include "rectangles.h"

namespace {

std::atomic<long> drawings{0};

void drawn() {
    drawings++;
}

// The memory screen, and the image that copies of it are made into, as a driver's.
class Screen {
public:
    Screen(int width, int height) : width_(width), height_(height), view(static_cast<size_t>(width) * height) {
        static const bool started = install_allegro(SYSTEM_NONE, &errno, std::atexit) == 0;
        EXPECT_TRUE(started) << allegro_error;
        PantallaMemoria::describir(driver, AL_ID('P', 'R', 'U', 'E'), "prueba", nullptr, nullptr);
        bitmap_ = memory.crear(&driver, width, height);
        EXPECT_NE(nullptr, bitmap_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen() { destroy_bitmap(bitmap_); }

    BITMAP* bitmap() const { return bitmap_; }
    PantallaRectangulo copy() {
        return memory.copiarLoCambiado(reinterpret_cast<unsigned char*>(view.data()),
                                       width_ * static_cast<int>(sizeof(uint32_t)));
    }
    uint32_t seen(int x, int y) const { return view[static_cast<size_t>(y) * width_ + x]; }
    // The first pixel where the copy differs from the screen, as text; empty when none.
    std::string firstDifference() const {
        for (int y = 0; y < height_; y++)
            for (int x = 0; x < width_; x++)
                if (seen(x, y) != static_cast<uint32_t>(getpixel(bitmap_, x, y)))
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        return "";
    }

private:
    int width_, height_;
    PantallaMemoria memory{drawn};
    GFX_DRIVER driver{};
    BITMAP* bitmap_ = nullptr;
    std::vector<uint32_t> view;
};

constexpr int RED = 0xff0000, GREEN = 0x00ff00;

struct Step {
    const char* name;
    std::function<void(BITMAP*)> draw;
    PantallaRectangulo changed;
};

// One screen drawn step by step, a copy after each.
TEST(PantallaMemoria, TheCopyBringsOverWhatTheDrawingsChangedInTheRowsTheyMarked) {
    Screen screen(1024, 768);
    const Step steps[] = {
        {"a filled rectangle", [](BITMAP* b) { rectfill(b, 100, 10, 200, 20, RED); }, {100, 10, 101, 11}},
        {"nothing drawn", [](BITMAP*) {}, {}},
        {"a row drawn over with what it had", [](BITMAP* b) { hline(b, 100, 15, 200, RED); }, {}},
        {"two rows, the second left of the first and narrower",
         [](BITMAP* b) {
             hline(b, 100, 30, 200, GREEN);
             hline(b, 50, 31, 120, GREEN);
         },
         {50, 30, 151, 2}},
        {"a band whose middle rows are drawn as they were",
         [](BITMAP* b) { rectfill(b, 100, 5, 200, 25, RED); },
         {100, 5, 101, 21}},
        {"the last pixel of a row", [](BITMAP* b) { putpixel(b, 1023, 60, GREEN); }, {1023, 60, 1, 1}},
        {"the first pixel of a row", [](BITMAP* b) { putpixel(b, 0, 61, GREEN); }, {0, 61, 1, 1}},
        {"the last row", [](BITMAP* b) { hline(b, 0, 767, 1023, RED); }, {0, 767, 1024, 1}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.draw(screen.bitmap());
        EXPECT_EQ(step.changed, screen.copy());
        EXPECT_EQ("", screen.firstDifference()) << "the copy differs from the screen";
    }
}

TEST(PantallaMemoria, EachDrawingTellsThatItEndedWithRowsDrawn) {
    Screen screen(64, 48);
    const long before = drawings;
    rectfill(screen.bitmap(), 0, 0, 63, 47, RED);
    putpixel(screen.bitmap(), 5, 5, GREEN);
    EXPECT_EQ(before + 2, drawings);
}

// Frames of one colour over the whole screen, each drawn in two halves between acquire and
// release, copied while they are drawn.
TEST(PantallaMemoria, ACopyMadeWhileFramesAreDrawnHoldsOneWholeFrame) {
    constexpr int WIDTH = 256, HEIGHT = 64, FRAMES = 3000;
    Screen screen(WIDTH, HEIGHT);
    std::atomic<bool> done{false};
    std::thread drawer([&] {
        for (int k = 1; k <= FRAMES; k++) {
            acquire_bitmap(screen.bitmap());
            rectfill(screen.bitmap(), 0, 0, WIDTH - 1, HEIGHT / 2 - 1, k);
            std::this_thread::yield();
            rectfill(screen.bitmap(), 0, HEIGHT / 2, WIDTH - 1, HEIGHT - 1, k);
            release_bitmap(screen.bitmap());
        }
        done = true;
    });
    long torn = 0, copies = 0;
    while (!done) {
        screen.copy();
        copies++;
        if (screen.seen(WIDTH - 1, HEIGHT - 1) != screen.seen(0, 0)) torn++;
    }
    drawer.join();
    EXPECT_EQ(0, torn) << "of " << copies << " copies, made of parts of two frames";
}

// Every row drawn once a round, while copies are made: a mark made during a copy must
// reach the next one.
TEST(PantallaMemoria, RowsMarkedDuringACopyAreCopiedNextTime) {
    constexpr int WIDTH = 256, HEIGHT = 256, ROUNDS = 100;
    Screen screen(WIDTH, HEIGHT);
    int lost = 0;
    for (int round = 1; round <= ROUNDS; round++) {
        std::atomic<bool> done{false};
        std::thread drawer([&] {
            for (int y = 0; y < HEIGHT; y++) hline(screen.bitmap(), 0, y, WIDTH - 1, round * HEIGHT + y);
            done = true;
        });
        while (!done) screen.copy();
        drawer.join();
        screen.copy();
        if (!screen.firstDifference().empty()) lost++;
    }
    EXPECT_EQ(0, lost) << "of " << ROUNDS << " rounds, with rows drawn during a copy that never reached the image";
}

}  // namespace

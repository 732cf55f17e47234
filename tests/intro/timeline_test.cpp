// The whole intro as the stage entry plays it, every wait recorded instead
// of slept, against the order of its calls into the library.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "Excepcion.h"
#include "Velmorandia.h"
#include "game_files.h"
#include "library_seams.h"
#include "velmorandia_dat.h"

namespace {

// The pieces start at their targets: the slide ends on its first call.
const Sizes SLIDE_ENDED_AT_ONCE{400, 100, 200, 300, 100, 150};

const char* const CANVAS_TO_SCREEN = "blit bitmap1 0,0 -> screen 312,334 400x100";

void add(std::vector<std::string>& log, int times, const std::vector<std::string>& lines) {
    for (int i = 0; i < times; i++) log.insert(log.end(), lines.begin(), lines.end());
}

// What a stage on a 400 x 100 canvas and a 64 x 48 title calls, with
// |slideDraws| slide frames before the one that shows the assembled logo.
std::vector<std::string> expectedStage(int slideDraws) {
    std::vector<std::string> log = {
        "ArchivoDatos::cargar 5 = datafile1",
        "create_bitmap 400x100 = bitmap1",
        "clear_bitmap bitmap1",
        "srand",
        "load_sample inicio.wav = sample1",
        "rest 2000",
        "play_sample sample1 128 128 1000 0",
    };
    add(log, slideDraws, {"rand", CANVAS_TO_SCREEN, "clear_bitmap bitmap1", "rest 10"});
    add(log, 1, {CANVAS_TO_SCREEN, "clear_bitmap bitmap1", "rest 2000"});
    add(log, 1, {"drawing_mode 5 null 0,0", "set_burn_blender 128 128 128 10"});
    add(log, 60, {CANVAS_TO_SCREEN, "rest 20"});
    add(log, 1,
        {"textprintf_centre_ex screen font 512,384 (255,255,255) on (0,0,0) Presenta...", "rest 2000",
         "create_bitmap 64x48 = bitmap2", "destroy_bitmap bitmap1", "create_bitmap 64x48 = bitmap3",
         "clear_bitmap bitmap3", "textprintf_centre_ex bitmap3 font 32,24 (255,255,255) on (0,0,0) Presenta..."});
    for (int level = 255; level >= 1; level -= 2) {
        add(log, 1,
            {"set_burn_blender 128 128 128 10",
             "blit datafile1[" + std::to_string(TITULO_BMP) + "] 0,0 -> bitmap2 0,0 64x48", "drawing_mode 5 null 0,0",
             "set_write_alpha_blender", "set_alpha_blender", "mask level " + std::to_string(level),
             "blit bitmap3 0,0 -> screen 480,360 64x48", "rest 10"});
    }
    add(log, 1,
        {"destroy_sample sample1", "destroy_bitmap bitmap2", "destroy_bitmap bitmap3", "unload_datafile datafile1"});
    return log;
}

void expectLog(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    const auto differ = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    if (differ.first == expected.end() && differ.second == actual.end()) return;
    const auto line = differ.first - expected.begin();
    ADD_FAILURE() << "the calls differ from line " << line + 1 << " on: expected \""
                  << (differ.first == expected.end() ? "(end)" : *differ.first) << "\", made \""
                  << (differ.second == actual.end() ? "(end)" : *differ.second) << "\"; " << expected.size()
                  << " lines expected, " << actual.size() << " made";
}

// Reads the level of the mask just applied to the scratch bitmap, from the
// title's pixel of brightness value 255, whose alpha is then 255 - level.
void noteMaskLevel() {
    auto* scratch = static_cast<BITMAP*>(const_cast<void*>(seams::objectNamed("bitmap2")));
    if (!scratch) return;
    const int alpha = geta32(getpixel(scratch, TITLE_PROBE_X, TITLE_PROBE_Y));
    seams::note("mask level " + std::to_string(255 - alpha));
}

// One pixel drawn with the drawing state in force, over black.
int drawnOverBlack() {
    BITMAP* probe = create_bitmap(1, 1);
    clear_to_color(probe, 0);
    putpixel(probe, 0, 0, makeacol32(200, 100, 50, 128));
    const int drawn = getpixel(probe, 0, 0);
    destroy_bitmap(probe);
    return drawn;
}

TEST(Timeline, TheStagePlaysTheSixPhasesInOrderAndLeavesTheAlphaBlender) {
    struct Case {
        const char* what;
        Sizes sizes;
        int slideDraws;
    };
    const Case cases[] = {
        {"a slide of 39 calls", SAMPLE_SIZES, 38},
        {"a slide that ends on its first call", SLIDE_ENDED_AT_ONCE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFiles files(c.sizes);
        std::time_t before, after;
        {
            seams::Recording recording;
            seams::scriptDraws([](int) { return 299; });
            seams::onAlphaBlender(noteMaskLevel);
            before = std::time(nullptr);
            Velmorandia::mostrarPresentacion();
            after = std::time(nullptr);
        }

        expectLog(expectedStage(c.slideDraws), seams::log());
        EXPECT_LE(before, seams::lastSeed());
        EXPECT_GE(after, seams::lastSeed());

        const int drawn = drawnOverBlack();
        drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
        set_alpha_blender();
        EXPECT_EQ(drawnOverBlack(), drawn) << "not translucent drawing with the alpha blender";
    }
}

TEST(Timeline, AnExceptionThroughTheStageLeavesNoPresentacionBehind) {
    struct Case {
        const char* during;
        unsigned int wait;                 // the first wait of this length throws
        std::vector<std::string> bitmaps;  // made by then: the canvases and the scratch bitmap
    };
    // No slide frames, so the first 10 ms wait is the fade-in's.
    const Case cases[] = {
        {"the first logo", 2000, {"bitmap1"}},
        {"the burn-out", 20, {"bitmap1"}},
        {"the fade-in", 10, {"bitmap1", "bitmap2", "bitmap3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.during);
        GameFiles files(SLIDE_ENDED_AT_ONCE);
        {
            seams::Recording recording;
            seams::onRest([&c](unsigned int wait) {
                if (wait == c.wait) throw Excepcion("interrumpida");
            });
            try {
                Velmorandia::mostrarPresentacion();
                ADD_FAILURE() << "the exception did not come through";
            } catch (Excepcion& e) {
                EXPECT_EQ("interrumpida", e.toString());
            }
        }

        const std::vector<std::string>& log = seams::log();
        for (const std::string& bitmap : c.bitmaps)
            EXPECT_EQ(1, std::count(log.begin(), log.end(), "destroy_bitmap " + bitmap)) << bitmap;
        EXPECT_EQ(1, std::count(log.begin(), log.end(), "destroy_sample sample1")) << "the sound was not freed";
        ASSERT_FALSE(log.empty());
        EXPECT_EQ("unload_datafile datafile1", log.back());
    }
}

}  // namespace

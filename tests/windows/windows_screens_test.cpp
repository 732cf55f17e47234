// The Windows build's full-screen picture under Wine on screens of other sizes
// than its own, each a private X server that Wine takes for one monitor: the
// picture where the fit puts it, the 1:1 picture smoothly scaled, black
// around it, the prompt readable, Escape ending the run with 0; and, under a
// window manager, the whole picture back when the game comes back from the
// taskbar, the intro having gone on while it was away, and the keyboard with
// it; and each phase of the intro scaled on a Full HD screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game_run.h"
#include "intro_phases.h"
#include "picture_fit.h"
#include "screen_wait.h"
#include "window_manager.h"
#include "wine_desktop.h"
#include "wine_run.h"

using namespace std::chrono_literals;

namespace {

struct ScreenSize {
    const char* name;
    int width, height;
};

// The picture's own size first: its run gives the picture that the others must show scaled.
const std::vector<ScreenSize> SCREENS = {
    {"Own", 1024, 768}, {"FullHd", 1920, 1080}, {"Hd", 1280, 720}, {"Wxga", 1280, 800}, {"Uhd", 3840, 2160},
};

// The harness's tolerances for a smooth filter against its reference.
constexpr int NEAR = PictureFit::NEAR;
constexpr double MOSTLY = PictureFit::MOSTLY;

// The first row of the picture on |screen| where more than a twentieth of the pixels are not near
// those of |expected| (the picture scaled by the reference); -1 when none is. The share over the
// whole picture lets a row through that a stale copy or a seam of the scaler leaves.
int firstFarRow(const PictureFit& fit, const Image& screen, const Image& expected) {
    const Area& place = fit.place();
    const auto far = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) > NEAR || std::abs(a.g - b.g) > NEAR || std::abs(a.b - b.b) > NEAR;
    };
    for (int y = 0; y < place.h; y++) {
        int count = 0;
        for (int x = 0; x < place.w; x++)
            if (far(screen.at(place.x + x, place.y + y), expected.at(x, y))) count++;
        if (count > place.w / 20) return y;
    }
    return -1;
}

struct ScreenRun {
    explicit ScreenRun(const ScreenSize& size) : screen(size), server(size.width, size.height), game(server) {}
    const ScreenSize& screen;
    XServer server;
    WineRun game;
};

// Every screen plays at once, each under a Wine of its own.
TEST(WindowsScreens, ThePictureFillsTheMonitorWithItsShapeKept) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    std::vector<std::unique_ptr<ScreenRun>> runs;
    for (const ScreenSize& size : SCREENS) runs.push_back(std::make_unique<ScreenRun>(size));
    for (const auto& run : runs) run->game.start();

    XServer& own = runs.front()->server;
    ASSERT_TRUE(waitToSee(own, runs.front()->game, promptMark(intro), INTRO_TIMEOUT))
        << "no prompt, pixel for pixel, on the picture's own screen size";
    const Image picture = own.screenshot();
    EXPECT_EQ(0, fullColourTitle(picture, intro).wrong) << "at 1:1 the title is not the datafile's, pixel for pixel";

    for (const auto& run : runs) {
        const ScreenSize& s = run->screen;
        SCOPED_TRACE(s.name);
        const PictureFit fit(s.width, s.height);
        const Image expected = fit.scaled(picture);
        const ScreenMark scaledFrame{
            "the frame at the prompt scaled where the fit puts it", fit.place(), [&](const Image& part) {
                return fit.nearShare(part, expected, NEAR) >= MOSTLY && firstFarRow(fit, part, expected) == -1;
            }};
        const auto shown = waitToSee(run->server, run->game, scaledFrame, 60s);
        const Image shot = run->server.screenshot();
        const Area& place = fit.place();
        EXPECT_TRUE(shown) << "the picture at the prompt is not where the fit puts it, " << place.w << " x " << place.h
                           << " at (" << place.x << ", " << place.y
                           << "), scaled smoothly: " << fit.nearShare(shot, expected, NEAR)
                           << " of its pixels near, row " << firstFarRow(fit, shot, expected) << " far";
        EXPECT_TRUE(fit.showsPrompt(shot, intro)) << "the prompt is not readable where the fit puts it";
        EXPECT_EQ(0, fit.litAround(shot)) << "pixels around the picture that are not black";

        run->server.holdKey("Escape");
        const ExitStatus status = run->game.wait(30s);
        EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
    }
}

// Minimised during the intro, restored once the intro has reached the prompt: nothing draws any more
// then, so what shows is the driver's own present of the whole frame, the one it kept scaled. A run at
// the picture's own size, started with it, tells when that is and what the frame is.
TEST(WindowsScreens, RestoredFromTheTaskbarTheWholePictureComesBackWithTheIntroGoneOn) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    XServer server(1920, 1080), own;
    WindowManager openbox(server, {"openbox"});
    WineRun game(server), clock(own);
    game.start();
    clock.start();
    std::string window;
    ASSERT_TRUE(waitFor([&] { return !(window = server.findWindows("velmorandia.exe")).empty(); }, 60s))
        << "the game's window never showed";
    window = window.substr(0, window.find('\n'));
    const auto xdotool = [&](const std::string& arguments) {
        Process::output(server.clientEnvironment() + "xdotool " + arguments + " 2>&1");
    };
    xdotool("windowminimize " + window);
    ASSERT_TRUE(waitFor([&] { return server.findWindows("velmorandia.exe").empty(); }, 10s))
        << "the game's window was not minimised";

    // The intro lasts about 12 s; paused while away, it would still have most of it to play.
    ASSERT_TRUE(waitToSee(own, clock, promptMark(intro), INTRO_TIMEOUT)) << "the run at the picture's own size";
    const Image picture = own.screenshot();
    EXPECT_EQ(0, fullColourTitle(picture, intro).wrong) << "at 1:1 the title is not the datafile's, pixel for pixel";
    EXPECT_TRUE(game.process().running()) << "the game ended while minimised; " << game.standardOutput();
    xdotool("windowactivate " + window);
    const PictureFit fit(server.width(), server.height());
    EXPECT_TRUE(waitToSee(server, game, fit.promptMark(intro), 5s))
        << "restored at the prompt, the game does not show the prompt under the title where the fit puts them";
    const Image restored = server.screenshot();
    EXPECT_EQ(0, fit.litAround(restored)) << "pixels around the picture that are not black";

    // The kept picture is the frame scaled: every row of it near the reference's, none left of an earlier frame.
    const Image expected = fit.scaled(picture);
    restored.savePpm(game.gamePath("restored.ppm"));  // kept with VELMORANDIA_KEEP_RUNS
    EXPECT_GE(fit.nearShare(restored, expected, NEAR), MOSTLY)
        << "the restored picture is not the frame scaled: " << game.gamePath("restored.ppm");
    const int far = firstFarRow(fit, restored, expected);
    EXPECT_EQ(-1, far) << "row " << far << " of the restored picture is not the frame's";

    // The keyboard is the game's as soon as it is back: one Escape, as a player presses it, ends it.
    ASSERT_TRUE(wine_desktop::becomesActive(server, std::stoul(window))) << "the restored game is not active";
    server.holdKey("Escape");
    const ExitStatus status = game.wait(5s);
    EXPECT_TRUE(status.exited && status.code == 0)
        << "one Escape pressed as the game came back did not end it: " << describe(status);
    own.holdKey("Escape");
    clock.wait(30s);
}

// |expected|, a picture of the fit's place, with what |screen| shows where |free| (an area of the
// 1024 x 768 picture) falls, a pixel more on each side for the filter's blend.
Image withFreeArea(const PictureFit& fit, Image expected, const Image& screen, const Area& free) {
    if (free.w == 0) return expected;
    const Area& place = fit.place();
    const Area inPlace = fit.fitted(free);
    const int left = std::max(0, inPlace.x - 1), top = std::max(0, inPlace.y - 1);
    const int right = std::min(place.w, inPlace.x + inPlace.w + 1);
    const int bottom = std::min(place.h, inPlace.y + inPlace.h + 1);
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++) expected.set(x, y, screen.at(place.x + x, place.y + y));
    return expected;
}

// The intro's phases on a Full HD screen, each in turn the picture of its moment scaled where the fit
// puts it, every row of it: the first logo alone, the assembled logo, the caption alone (the burn-out
// may still darken the canvas under it); then the prompt.
TEST(WindowsScreens, EachPhaseOfTheIntroShowsScaledWhereTheFitPutsIt) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    Image captionScreen(IntroPictures::SCREEN_WIDTH, IntroPictures::SCREEN_HEIGHT);
    const Area box = intro.captionBox();
    for (int y = 0; y < box.h; y++)
        for (int x = 0; x < box.w; x++) captionScreen.set(box.x + x, box.y + y, intro.caption.at(x, y));
    const Area none{0, 0, 0, 0};
    const struct {
        const char* name;
        const Image& picture;
        Area free;
    } phases[] = {
        {"the first logo alone", intro.firstLogoScreen, none},
        {"the assembled logo", intro.assembledScreen, none},
        {"the caption alone", captionScreen, intro.canvas()},
    };

    XServer server(1920, 1080);
    WineRun game(server);
    const PictureFit fit(server.width(), server.height());
    game.start();
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.name);
        const Image scaled = fit.scaled(phase.picture);
        Image shot, expected;
        bool shown = false;
        // Until the phase shows, or the intro is past it.
        const ScreenMark phaseOrPrompt{phase.name, fit.place(), [&](const Image& part) {
                                           shot = part;
                                           expected = withFreeArea(fit, scaled, part, phase.free);
                                           shown = fit.nearShare(part, expected, NEAR) >= MOSTLY &&
                                                   firstFarRow(fit, part, expected) == -1;
                                           return shown || fit.showsPrompt(part, intro);
                                       }};
        ASSERT_TRUE(waitToSee(server, game, phaseOrPrompt, INTRO_TIMEOUT));
        ASSERT_TRUE(shown) << "never shown scaled where the fit puts it, the prompt came first: last "
                           << fit.nearShare(shot, expected, NEAR) << " of its pixels near, row "
                           << firstFarRow(fit, shot, expected)
                           << " far (VELMORANDIA_KEEP_SCREENSHOTS keeps the last grab)";
    }
    ASSERT_TRUE(waitToSee(server, game, fit.promptMark(intro), INTRO_TIMEOUT)) << "after the caption";
    server.holdKey("Escape");
    const ExitStatus status = game.wait(30s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
}

}  // namespace

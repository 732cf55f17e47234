// The Windows build's full-screen picture under Wine on screens of other sizes
// than its own, each a private X server that Wine takes for one monitor: the
// picture where the fit puts it, the 1:1 picture smoothly scaled, black
// around it, the prompt readable, Escape ending the run with 0; and, under a
// window manager, the whole picture back when the game comes back from the
// taskbar, the intro having gone on while it was away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game_run.h"
#include "intro_phases.h"
#include "picture_fit.h"
#include "screen_wait.h"
#include "window_manager.h"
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
        Image shot;
        const bool shown = waitFor(
            [&] {
                shot = run->server.screenshot();
                return fit.nearShare(shot, expected, NEAR) >= MOSTLY;
            },
            60s);
        const Area& place = fit.place();
        EXPECT_TRUE(shown) << "the picture at the prompt is not where the fit puts it, " << place.w << " x " << place.h
                           << " at (" << place.x << ", " << place.y
                           << "), scaled smoothly: " << fit.nearShare(shot, expected, NEAR) << " of its pixels near";
        EXPECT_TRUE(fit.showsPrompt(shot, intro)) << "the prompt is not readable where the fit puts it";
        EXPECT_EQ(0, fit.litAround(shot)) << "pixels around the picture that are not black";

        run->server.holdKey("Escape");
        const ExitStatus status = run->game.wait(30s);
        EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
    }
}

// Minimised during the intro, restored once the intro would have reached the prompt:
// nothing draws any more then, so what shows is the driver's own present of the whole frame.
TEST(WindowsScreens, RestoredFromTheTaskbarTheWholePictureComesBackWithTheIntroGoneOn) {
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    XServer server(1920, 1080);
    WindowManager openbox(server, {"openbox"});
    WineRun game(server);
    game.start();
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
    std::this_thread::sleep_for(20s);
    xdotool("windowactivate " + window);
    const PictureFit fit(server.width(), server.height());
    EXPECT_TRUE(waitFor([&] { return fit.showsPrompt(server.screenshot(), intro); }, 3s))
        << "restored at the prompt, the game does not show the prompt under the title where the fit puts them";
    EXPECT_EQ(0, fit.litAround(server.screenshot())) << "pixels around the picture that are not black";

    // The library takes the keyboard back 1.2 s after a full-screen window is activated.
    waitFor(
        [&] {
            if (!game.process().running()) return true;
            server.holdKey("Escape");
            return false;
        },
        30s);
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
}

}  // namespace

// Alt+Enter in the Windows build under Wine on a 1920 x 1080 screen, with no window manager
// and under Openbox, at 96 and at 144 dpi: at the prompt the full screen becomes a window whose
// client area is the picture's size, the picture in it fitted, and Alt+Enter again brings the
// full screen back as it was; Escape in the window ends the run with 0.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "game_run.h"
#include "intro_phases.h"
#include "picture_fit.h"
#include "window_manager.h"
#include "wine_run.h"

using namespace std::chrono_literals;

namespace {

struct WineCase {
    const char* name;
    bool openbox;
    int dpi;
};

const WineCase CASES[] = {{"Plain", false, 96}, {"Openbox", true, 96}, {"Openbox144Dpi", true, 144}};

constexpr int WIDTH = 1920, HEIGHT = 1080;

// The game under Wine on its own server, under Openbox where the case has it, at the case's dpi; started.
struct WineDesktop {
    explicit WineDesktop(const WineCase& c) : server(WIDTH, HEIGHT), game(server) {
        if (c.openbox) openbox = std::make_unique<WindowManager>(server, std::vector<std::string>{"openbox"});
        game.prefix().run("wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d " +
                          std::to_string(c.dpi) + " /f");
        game.prefix().waitForProcesses();
        game.start();
    }
    XServer server;
    std::unique_ptr<WindowManager> openbox;
    WineRun game;
};

class WindowsAltEnter : public testing::TestWithParam<WineCase> {};

TEST_P(WindowsAltEnter, AtThePromptIntoAWindowAndBackAsItWas) {
    const WineCase& c = GetParam();
    WineDesktop desktop(c);
    const XServer& server = desktop.server;
    WineRun& game = desktop.game;

    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    const PictureFit fit(WIDTH, HEIGHT);
    Image before;
    ASSERT_TRUE(waitFor([&] { return fit.showsPrompt(before = server.screenshot(), intro); }, INTRO_TIMEOUT))
        << "no full-screen prompt";
    // The prompt is still from its frame on: what the full screen shows from here on.
    std::this_thread::sleep_for(300ms);
    before = server.screenshot();
    std::string window = server.findWindows("velmorandia.exe");
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty());

    // The library takes the keyboard back a moment after the window is activated: typed until it answers.
    int width = 0, height = 0;
    const bool windowed = waitFor(
        [&] {
            server.holdWith("alt", "Return");
            return waitFor([&] { return server.windowSize(window, width, height) && height != HEIGHT; }, 1s);
        },
        30s);
    ASSERT_TRUE(windowed) << "Alt+Enter left the full screen as it was: " << width << " x " << height;
    if (c.openbox) {
        // The window manager's frame is its own: the window is the client area.
        EXPECT_EQ(1024, width);
        EXPECT_EQ(768, height);
    }
    Image shot;
    EXPECT_TRUE(waitFor(
        [&] {
            server.windowSize(window, width, height);
            shot = server.screenshot(std::stoul(window));
            return PictureFit(shot.width(), shot.height()).showsPrompt(shot, intro);
        },
        5s))
        << "the window does not show the prompt fitted: " << game.gamePath("window.ppm");
    shot.savePpm(game.gamePath("window.ppm"));

    server.holdWith("alt", "Return");
    Image after;
    EXPECT_TRUE(waitFor([&] { return (after = server.screenshot()).contains(before, 0, 0); }, 5s))
        << "the full screen is not back as it was: " << game.gamePath("back.ppm");
    after.savePpm(game.gamePath("back.ppm"));
    before.savePpm(game.gamePath("before.ppm"));

    server.holdWith("alt", "Return");
    ASSERT_TRUE(waitFor([&] { return server.windowSize(window, width, height) && height != HEIGHT; }, 5s));
    server.holdKey("Escape");
    const ExitStatus status = game.wait(30s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
}

// Alt+Enter during the slide: the intro goes on in the window to the prompt, fitted there;
// Escape in the window ends the run with 0.
TEST_P(WindowsAltEnter, DuringTheSlideTheIntroGoesOnInTheWindow) {
    const WineCase& c = GetParam();
    WineDesktop desktop(c);
    const XServer& server = desktop.server;
    WineRun& game = desktop.game;
    // The first logo alone stands two seconds; the slide follows.
    ASSERT_TRUE(waitFor(
        [&] {
            const Image screen = server.screenshot();
            return screen.count(0, 0, WIDTH, HEIGHT, [](Rgb p) { return !isBlack(p); }) > 1000;
        },
        60s))
        << "no first logo";
    std::string window = server.findWindows("velmorandia.exe");
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(2100ms);
    server.holdWith("alt", "Return");
    int width = 0, height = 0;
    ASSERT_TRUE(waitFor([&] { return server.windowSize(window, width, height) && height != HEIGHT; }, 2s))
        << "Alt+Enter during the slide left the full screen as it was";

    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    Image shot;
    EXPECT_TRUE(waitFor(
        [&] {
            shot = server.screenshot(std::stoul(window));
            return PictureFit(shot.width(), shot.height()).showsPrompt(shot, intro);
        },
        INTRO_TIMEOUT))
        << "the window does not come to the prompt fitted: " << game.gamePath("window.ppm");
    shot.savePpm(game.gamePath("window.ppm"));
    server.holdKey("Escape");
    const ExitStatus status = game.wait(30s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowsAltEnter, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<WineCase>& c) { return c.param.name; });

}  // namespace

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
#include "screen_wait.h"
#include "window_manager.h"
#include "wine_desktop.h"
#include "wine_run.h"

#include <X11/Xlib.h>

using namespace std::chrono_literals;

namespace {

struct WineCase {
    const char* name;
    bool openbox;
    int dpi;
};

const WineCase CASES[] = {{"Plain", false, 96}, {"Openbox", true, 96}, {"Openbox144Dpi", true, 144}};

std::ostream& operator<<(std::ostream& out, const WineCase& c) {
    return out << c.name;
}

constexpr int WIDTH = 1920, HEIGHT = 1080;
// A loaded Wine may take seconds to restyle the window; a press is only taken for lost past this.
constexpr auto RESTYLED_WITHIN = 10s;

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

// The game's X window, once Wine has made it; empty before.
std::string gameWindow(const XServer& server) {
    const std::string windows = server.findWindows("velmorandia.exe");
    return windows.substr(0, windows.find('\n'));
}

// Whether |window| becomes a window (|full| false) or the full screen within |timeout|; its size then.
bool restyled(const XServer& server, const std::string& window, bool full, std::chrono::milliseconds timeout,
              int& width, int& height) {
    return waitFor([&] { return server.windowSize(window, width, height) && (height == HEIGHT) == full; }, timeout);
}

// The full screen at the prompt as it shows, then Alt+Enter typed once, as a player does (a second
// press while the first is still on its way would switch back): the game's window, and its size
// once it is a window.
struct IntoAWindow {
    Image before;
    std::string window;
    int width = 0, height = 0;
};

testing::AssertionResult intoAWindowAtThePrompt(const XServer& server, WineRun& game, const IntroPictures& intro,
                                                IntoAWindow& into) {
    const testing::AssertionResult prompt =
        waitToSee(server, game, PictureFit(WIDTH, HEIGHT).promptMark(intro), INTRO_TIMEOUT);
    if (!prompt) return testing::AssertionFailure() << "no full-screen prompt: " << prompt.message();
    // The prompt is still from its frame on: what the full screen shows from here on.
    std::this_thread::sleep_for(300ms);
    into.before = server.screenshot();
    into.window = gameWindow(server);
    if (into.window.empty()) return testing::AssertionFailure() << "no window of the game's";
    server.holdWith("alt", "Return");
    if (!restyled(server, into.window, false, RESTYLED_WITHIN, into.width, into.height))
        return testing::AssertionFailure()
               << "Alt+Enter left the full screen as it was: " << into.width << " x " << into.height;
    return testing::AssertionSuccess();
}

class WindowsAltEnter : public testing::TestWithParam<WineCase> {
protected:
    WineDesktop desktop{GetParam()};
    const XServer& server = desktop.server;
    WineRun& game = desktop.game;
    const IntroPictures intro{VELMORANDIA_WINDOWS_RUN_DIR};
};

TEST_P(WindowsAltEnter, AtThePromptIntoAWindowAndBackAsItWas) {
    const PictureFit fit(WIDTH, HEIGHT);
    IntoAWindow into;
    ASSERT_TRUE(intoAWindowAtThePrompt(server, game, intro, into));
    if (GetParam().openbox) {
        // The window manager's frame is its own: the window is the client area.
        EXPECT_EQ(1024, into.width);
        EXPECT_EQ(768, into.height);
    }
    const PictureFit inWindow(into.width, into.height);
    EXPECT_TRUE(waitToSee(server, game, inWindow.promptMark(intro).in(std::stoul(into.window)), 5s));
    server.screenshot(std::stoul(into.window)).savePpm(game.gamePath("window.ppm"));

    // Restyled, the window is mapped again; the keyboard is the game's once the desktop makes it active.
    if (GetParam().openbox) {
        ASSERT_TRUE(wine_desktop::becomesActive(server, std::stoul(into.window))) << "the window is not active";
    }
    // Under a loaded Wine the keyboard may come back to the restyled window late and miss the press:
    // pressed again, as a player would, only where the window is still a window long after, since a
    // second press while the first is on its way would switch back.
    server.holdWith("alt", "Return");
    if (!restyled(server, into.window, true, RESTYLED_WITHIN, into.width, into.height)) {
        server.holdWith("alt", "Return");
    }
    ASSERT_TRUE(waitToSee(server, game, fit.promptMark(intro), 10s)) << "not back to the full screen";
    // A new size's picture comes whole at once.
    const Image after = server.screenshot();
    after.savePpm(game.gamePath("back.ppm"));
    into.before.savePpm(game.gamePath("before.ppm"));
    EXPECT_TRUE(after.contains(into.before, 0, 0))
        << "the full screen is not back as it was: " << game.gamePath("back.ppm");

    server.holdWith("alt", "Return");
    ASSERT_TRUE(restyled(server, into.window, false, RESTYLED_WITHIN, into.width, into.height));
    server.holdKey("Escape");
    const ExitStatus status = game.wait(30s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
}

// Alt+Enter during the slide: the intro goes on in the window to the prompt, fitted there;
// Escape in the window ends the run with 0.
TEST_P(WindowsAltEnter, DuringTheSlideTheIntroGoesOnInTheWindow) {
    // The first logo alone stands two seconds; the slide follows.
    ASSERT_TRUE(waitToSee(server, game, PictureFit(WIDTH, HEIGHT).firstLogoMark(intro), 60s));
    const std::string window = gameWindow(server);
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(2100ms);
    server.holdWith("alt", "Return");
    int width = 0, height = 0;
    ASSERT_TRUE(restyled(server, window, false, 2s, width, height))
        << "Alt+Enter during the slide left the full screen as it was";

    const PictureFit inWindow(width, height);
    EXPECT_TRUE(waitToSee(server, game, inWindow.promptMark(intro).in(std::stoul(window)), INTRO_TIMEOUT))
        << "the window does not come to the prompt fitted";
    server.screenshot(std::stoul(window)).savePpm(game.gamePath("window.ppm"));
    server.holdKey("Escape");
    const ExitStatus status = game.wait(30s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
}

// What a window manager that lags behind tells the client last, as ICCCM's synthetic
// ConfigureNotify does: the window at a place it had before.
void answerLate(const XServer& server, unsigned long window, int x, int y, int width, int height) {
    auto* display = static_cast<Display*>(server.connection());
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = event.xconfigure.window = window;
    event.xconfigure.x = x;
    event.xconfigure.y = y;
    event.xconfigure.width = width;
    event.xconfigure.height = height;
    XSendEvent(display, window, False, StructureNotifyMask, &event);
    XSync(display, False);
}

// Under Openbox, Alt+Enter back to the full screen, and then the window manager's late answer
// with the window's place as it was: the full screen comes back as it was, and stays.
TEST(WindowsAltEnterUnderALateWindowManager, BackToTheFullScreenThatStays) {
    WineDesktop desktop(CASES[1]);
    const XServer& server = desktop.server;
    WineRun& game = desktop.game;
    const IntroPictures intro(VELMORANDIA_WINDOWS_RUN_DIR);
    const PictureFit fit(WIDTH, HEIGHT);
    IntoAWindow into;
    ASSERT_TRUE(intoAWindowAtThePrompt(server, game, intro, into));
    ASSERT_TRUE(wine_desktop::becomesActive(server, std::stoul(into.window))) << "the window is not active";
    std::this_thread::sleep_for(1s);  // the window manager done with the switch
    int x = 0, y = 0;
    ASSERT_TRUE(server.windowGeometry(into.window, x, y, into.width, into.height));

    server.holdWith("alt", "Return");
    ASSERT_TRUE(waitToSee(server, game, fit.promptMark(intro), RESTYLED_WITHIN)) << "not back to the full screen";
    answerLate(server, std::stoul(into.window), x, y, into.width, into.height);
    std::this_thread::sleep_for(1s);  // taken in by Wine, which moves the window where it says
    EXPECT_TRUE(waitToSee(server, game, fit.promptMark(intro), RESTYLED_WITHIN)) << "the full screen did not stay";
    const Image after = server.screenshot();
    after.savePpm(game.gamePath("back.ppm"));
    EXPECT_TRUE(after.contains(into.before, 0, 0)) << "the full screen did not stay: " << game.gamePath("back.ppm");

    server.holdKey("Escape");
    const ExitStatus status = game.wait(30s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowsAltEnter, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<WineCase>& c) { return c.param.name; });

}  // namespace

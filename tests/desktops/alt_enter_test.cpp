// Alt+Enter under real X window managers and with none, each started once for its rows on a
// 1920 x 1080 server of its own: the full screen into a window at its first size and place,
// the picture fitted to whatever size the window gets, and back to the full screen as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "desktop_per_case.h"
#include "desktop_windows.h"
#include "game_run.h"
#include "intro_phases.h"
#include "picture_fit.h"
#include "screen_wait.h"
#include "terminal.h"
#include "wayland_compositor.h"
#include "window_manager.h"
#include "x_server.h"
// After gtest's headers, whose names the X headers' macros would otherwise clash with.
#include <X11/Xlib.h>

using namespace std::chrono_literals;
namespace windows = desktop_windows;

namespace {

struct AltEnterCase {
    const char* name;
    std::vector<std::string> command;  // none: no window manager
    // The window is tiled, not placed at the size the game asks for.
    bool tiling = false;
};

const AltEnterCase DESKTOPS[] = {
    {"Openbox", {"openbox"}},
    // Its settings come from their daemon, on a session bus.
    {"Xfwm4", {"dbus-run-session", "xfwm4", "--compositor=off"}},
    // With the Windows key as its modifier, as its first start offers by default: with Alt, i3
    // takes Alt+Enter for itself (a new terminal), and the game never sees it.
    {"I3",
     {"sh", "-c",
      "mkdir -p \"$HOME/.config/i3\" && sed s/Mod1/Mod4/g /etc/i3/config >\"$HOME/.config/i3/config\" && exec i3"},
     true},
    {"NoWindowManager", {}},
};

std::ostream& operator<<(std::ostream& out, const AltEnterCase& desktop) {
    return out << desktop.name;
}

constexpr int WIDTH = 1920, HEIGHT = 1080;
// The largest whole multiple of the picture on the monitor: the picture itself.
constexpr int FIRST_WIDTH = 1024, FIRST_HEIGHT = 768;
// A frame's title bar and borders, by which a window manager may move the window off the centre.
constexpr int FRAME = 40;

struct Place {
    int x = 0, y = 0, width = 0, height = 0;
};

std::ostream& operator<<(std::ostream& out, const Place& p) {
    return out << p.width << " x " << p.height << " at " << p.x << ", " << p.y;
}

// The window's inside on the screen: its size, and where it lies inside its frame.
bool placeOf(const XServer& server, unsigned long window, Place& place) {
    Display* x = static_cast<Display*>(server.connection());
    XWindowAttributes attributes;
    Window child;
    if (!XGetWindowAttributes(x, window, &attributes) ||
        !XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &place.x, &place.y, &child)) {
        return false;
    }
    place.width = attributes.width;
    place.height = attributes.height;
    return true;
}

// A server of its own for a case's rows, and the case's window manager where it has one.
struct AltEnterDesktop {
    explicit AltEnterDesktop(const AltEnterCase& desktop) : server(WIDTH, HEIGHT) {
        if (!desktop.command.empty()) windowManager = std::make_unique<WindowManager>(server, desktop.command);
    }
    XServer server;
    std::unique_ptr<WindowManager> windowManager;
};

class AltEnter : public DesktopPerCase<AltEnterDesktop, AltEnterCase> {
protected:
    void TearDown() override {
        if (managed()) {
            EXPECT_TRUE(desktop().windowManager->running()) << desktop().windowManager->errors();
        }
    }

    const XServer& server() const { return desktop().server; }
    bool managed() const { return desktop().windowManager != nullptr; }

    void altEnter() const { server().holdWith("alt", "Return"); }

    bool fullScreenState(unsigned long window) const {
        return windows::properties(server(), window, "_NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN") !=
               std::string::npos;
    }

    // The game's window once it is mapped, and full on the screen.
    unsigned long fullScreenGame(GameRun& game) const {
        unsigned long window = 0;
        waitFor([&] { return !game.process().running() || (window = windows::game(server())) != 0; },
                windows::WINDOW_TIMEOUT);
        if (window == 0 || !becomesFullScreen(window)) return 0;
        return window;
    }

    bool becomesFullScreen(unsigned long window) const {
        Place p;
        return waitFor(
            [&] {
                return placeOf(server(), window, p) && p.x == 0 && p.y == 0 && p.width == WIDTH && p.height == HEIGHT &&
                       fullScreenState(window);
            },
            10s);
    }

    // Out of the full screen, in a window of another size.
    bool becomesWindow(unsigned long window, Place& place) const {
        return waitFor(
            [&] {
                return placeOf(server(), window, place) && (place.width != WIDTH || place.height != HEIGHT) &&
                       !fullScreenState(window);
            },
            10s);
    }

    // The first size where the game chooses it, centred on the monitor: by its frame where one is.
    void expectFirstPlace(const Place& p) const {
        if (GetParam().tiling) return;  // the tile's
        EXPECT_EQ(FIRST_WIDTH, p.width) << p;
        EXPECT_EQ(FIRST_HEIGHT, p.height) << p;
        const int slack = managed() ? FRAME : 0;
        EXPECT_LE(std::abs(p.x + p.width / 2 - WIDTH / 2), slack) << p;
        EXPECT_LE(std::abs(p.y + p.height / 2 - HEIGHT / 2), slack) << p;
    }

    // The window shows the prompt, the picture fitted to its size and black around.
    void expectPromptFitted(GameRun& game, unsigned long window, const std::string& name) const {
        Place p;
        ASSERT_TRUE(placeOf(server(), window, p));
        const PictureFit fit(p.width, p.height);
        ASSERT_TRUE(waitToSee(server(), game, fit.promptMark(intro_).in(window), INTRO_TIMEOUT))
            << "in the window of " << p;
        const Image shot = server().screenshot(window);
        shot.savePpm(game.path(name));  // kept with VELMORANDIA_KEEP_RUNS
        ASSERT_TRUE(shot.width() == p.width && shot.height() == p.height)
            << "the window of " << p << " is now " << shot.width() << " x " << shot.height();
        EXPECT_EQ(0, fit.litAround(shot)) << "something is drawn around the picture: " << game.path(name);
        if (p.width == IntroPictures::SCREEN_WIDTH && p.height == IntroPictures::SCREEN_HEIGHT) {
            const Area box = intro_.promptBox();
            EXPECT_TRUE(shot.contains(intro_.prompt, box.x, box.y))
                << "not the frames pixel for pixel: " << game.path(name);
            EXPECT_EQ(0, fullColourTitle(shot, intro_).wrong) << "not the frames pixel for pixel: " << game.path(name);
        }
    }

    void expectEscapeEnds(GameRun& game) const {
        server().holdKey("Escape", 100);
        const ExitStatus status = game.wait(10s);
        EXPECT_TRUE(status.exited) << describe(status);
        EXPECT_EQ(0, status.code) << game.standardOutput();
    }

    // The whole screen once it shows the prompt full: a new size's picture comes whole at once.
    testing::AssertionResult fullScreenPrompt(GameRun& game, std::chrono::milliseconds timeout, Image& screen) const {
        testing::AssertionResult seen =
            waitToSee(server(), game, PictureFit(WIDTH, HEIGHT).promptMark(intro_), timeout);
        if (seen) screen = server().screenshot();
        return seen;
    }

    const IntroPictures intro_{VELMORANDIA_RUN_DIR};
};

// Alt+Enter during the slide: the intro goes on in the window and ends at the prompt there;
// Escape in the window ends the game.
TEST_P(AltEnter, DuringTheSlideTheIntroGoesOnInTheWindow) {
    GameRun game(server());
    const unsigned long window = fullScreenGame(game);
    ASSERT_NE(0u, window) << "no full-screen window; " << game.standardOutput();
    // The first logo alone stands two seconds; the slide follows.
    ASSERT_TRUE(waitToSee(server(), game, PictureFit(WIDTH, HEIGHT).firstLogoMark(intro_), windows::WINDOW_TIMEOUT));
    std::this_thread::sleep_for(2100ms);
    altEnter();
    Place p;
    ASSERT_TRUE(becomesWindow(window, p))
        << "still " << p << "; " << windows::properties(server(), window, "_NET_WM_STATE");
    expectFirstPlace(p);
    ASSERT_NO_FATAL_FAILURE(expectPromptFitted(game, window, "window.ppm"));
    expectEscapeEnds(game);
}

// Alt+Enter at the prompt: the window, resized by the window manager to another shape, the
// picture fitted again; Alt+Enter back: the full screen as if never left. The window manager's
// own request out of the full screen and back is followed too. Escape in the full screen ends it.
TEST_P(AltEnter, AtThePromptTheWindowResizedAndBackAsNeverLeft) {
    GameRun game(server());
    const unsigned long window = fullScreenGame(game);
    ASSERT_NE(0u, window) << "no full-screen window; " << game.standardOutput();
    Image before;
    ASSERT_TRUE(fullScreenPrompt(game, INTRO_TIMEOUT, before));
    // The prompt is still: what the full screen shows from here on.
    std::this_thread::sleep_for(200ms);
    before = server().screenshot();
    // Enter alone is no switch.
    server().holdKey("Return", 100);
    EXPECT_FALSE(waitFor([&] { return !fullScreenState(window); }, 1s)) << "Enter alone left the full screen";

    altEnter();
    Place p;
    ASSERT_TRUE(becomesWindow(window, p)) << "still " << p;
    expectFirstPlace(p);
    ASSERT_NO_FATAL_FAILURE(expectPromptFitted(game, window, "window.ppm"));

    // Another shape: narrower than 4:3, so that the picture has bars above and below.
    std::unique_ptr<Terminal> tiledBeside;
    if (GetParam().tiling) {
        tiledBeside = std::make_unique<Terminal>(server());
    } else {
        Process::run(server().clientEnvironment() + "xdotool windowsize " + windows::hex(window) + " 700 900");
    }
    const Place first = p;
    ASSERT_TRUE(waitFor(
        [&] { return placeOf(server(), window, p) && (p.width != first.width || p.height != first.height); }, 10s))
        << "the window manager did not resize the window: " << p;
    ASSERT_NO_FATAL_FAILURE(expectPromptFitted(game, window, "resized.ppm"));
    tiledBeside.reset();

    altEnter();
    ASSERT_TRUE(becomesFullScreen(window)) << "not back to the full screen";
    Image after;
    ASSERT_TRUE(fullScreenPrompt(game, 5s, after));
    after.savePpm(game.path("back.ppm"));
    EXPECT_TRUE(after.contains(before, 0, 0))
        << "the full screen is not as before the window: " << game.path("back.ppm");

    if (managed()) {
        // The window manager's own requests (its key, a pager): Alt+Enter follows the state they leave.
        windows::askFullScreen(server(), window, false);
        ASSERT_TRUE(becomesWindow(window, p)) << "the window manager did not take the game out: " << p;
        ASSERT_NO_FATAL_FAILURE(expectPromptFitted(game, window, "by-the-desktop.ppm"));
        altEnter();
        ASSERT_TRUE(becomesFullScreen(window)) << "Alt+Enter in the window the window manager made";
        altEnter();
        ASSERT_TRUE(becomesWindow(window, p)) << "still " << p;
        windows::askFullScreen(server(), window, true);
        ASSERT_TRUE(becomesFullScreen(window)) << "the window manager did not make the game full again";
        ASSERT_TRUE(fullScreenPrompt(game, 5s, after));
        EXPECT_TRUE(after.contains(before, 0, 0)) << "the full screen is not as before";
        altEnter();
        ASSERT_TRUE(becomesWindow(window, p)) << "Alt+Enter in the full screen the window manager made: " << p;
        altEnter();
        ASSERT_TRUE(becomesFullScreen(window));
    }
    expectEscapeEnds(game);
}

// In the window: Alt+Tab to a terminal, a second launch brings the game back to the front still
// a window of the size it had, and the desktop's close ends the game as in the full screen.
TEST_P(AltEnter, InTheWindowAltTabASecondLaunchAndTheClose) {
    if (!managed() || GetParam().tiling) GTEST_SKIP() << "no Alt+Tab between floating windows here";
    const Terminal terminal(server());
    ASSERT_TRUE(waitFor([&] { return !windows::list(server(), "_NET_CLIENT_LIST").empty(); }, windows::WINDOW_TIMEOUT));
    const unsigned long other = windows::list(server(), "_NET_CLIENT_LIST").front();
    GameRun game(server());
    const unsigned long window = fullScreenGame(game);
    ASSERT_NE(0u, window) << game.standardOutput();
    const auto active = [&](unsigned long w) {
        return waitFor([&] { return windows::active(server()) == w && server().focusedWindow() == w; }, 10s);
    };
    ASSERT_TRUE(active(window));
    altEnter();
    Place p;
    ASSERT_TRUE(becomesWindow(window, p)) << "still " << p;
    const Place windowed = p;

    server().holdWith("alt", "Tab");
    ASSERT_TRUE(active(other)) << "Alt+Tab did not go to the terminal";
    GameRun again(server());
    const ExitStatus launch = again.wait(10s);
    EXPECT_TRUE(launch.exited && launch.code == 0) << describe(launch) << "; " << again.standardOutput();
    EXPECT_TRUE(active(window)) << "the second launch did not bring the game back";
    EXPECT_TRUE(placeOf(server(), window, p) && p.width == windowed.width && p.height == windowed.height &&
                !fullScreenState(window))
        << "brought back as " << p << ", not as the window it was";

    const auto asked = std::chrono::steady_clock::now();
    windows::close(server(), window);
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status) << "; " << game.standardOutput();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, AT_ONCE) << "the close did not end the game at once";
}

INSTANTIATE_TEST_SUITE_P(Desktops, AltEnter, testing::ValuesIn(DESKTOPS),
                         [](const testing::TestParamInfo<AltEnterCase>& desktop) { return desktop.param.name; });

// The library's own full screen, named in the configuration as a player may name it: Alt+Enter
// does nothing there and says nothing, and Escape still ends the game with 0.
TEST(AltEnterOnTheLibrarysFullScreen, DoesNothing) {
    XServer server;
    GameRun game(server, {"[graphics]\ngfx_card = XWFS\n", nullptr, {}, true});
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    ASSERT_TRUE(waitToSee(server, game, promptMark(intro), INTRO_TIMEOUT));
    std::this_thread::sleep_for(300ms);
    const Image before = server.screenshot();
    server.holdWith("alt", "Return");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(game.process().running()) << game.standardOutput();
    EXPECT_TRUE(server.screenshot().contains(before, 0, 0)) << "the screen changed";
    server.holdKey("Escape", 100);
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
    EXPECT_EQ("", game.standardOutput());
}

// Two RandR monitors side by side under Openbox: the window moved to the second and made
// full there by Alt+Enter; the first monitor shows nothing of the game.
TEST(AltEnterOnTwoMonitors, BackToTheFullScreenOnTheMonitorThatHoldsTheWindow) {
    XServer server(2 * WIDTH, HEIGHT);
    server.addMonitor("left", 0, 0, WIDTH, HEIGHT, true);
    server.addMonitor("right", WIDTH, 0, WIDTH, HEIGHT, false);
    const WindowManager openbox(server, {"openbox"});
    GameRun game(server);
    unsigned long window = 0;
    Place p;
    ASSERT_TRUE(waitFor(
        [&] {
            return (window = windows::game(server)) != 0 && placeOf(server, window, p) && p.x == 0 && p.y == 0 &&
                   p.width == WIDTH && p.height == HEIGHT;
        },
        windows::WINDOW_TIMEOUT))
        << "not full on the first monitor: " << p << "; " << game.standardOutput();
    server.holdWith("alt", "Return");
    ASSERT_TRUE(waitFor([&] { return placeOf(server, window, p) && p.width == FIRST_WIDTH; }, 10s)) << p;
    EXPECT_LE(std::abs(p.x + p.width / 2 - WIDTH / 2), FRAME) << "not centred on the first monitor: " << p;

    Process::run(server.clientEnvironment() + "xdotool windowmove " + desktop_windows::hex(window) + " " +
                 std::to_string(WIDTH + 300) + " 100");
    ASSERT_TRUE(waitFor([&] { return placeOf(server, window, p) && p.x > WIDTH; }, 10s))
        << "not moved to the second monitor: " << p;
    // The first monitor once the game has left it: what the server shows without it.
    std::this_thread::sleep_for(200ms);
    const Area first{0, 0, WIDTH, HEIGHT};
    const Image empty = server.screenshot(first);

    server.holdWith("alt", "Return");
    EXPECT_TRUE(waitFor(
        [&] {
            return placeOf(server, window, p) && p.x == WIDTH && p.y == 0 && p.width == WIDTH && p.height == HEIGHT;
        },
        10s))
        << "not full on the second monitor: " << p;
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    const PictureFit fit(WIDTH, HEIGHT);
    EXPECT_TRUE(waitToSee(server, game, fit.promptMark(intro).in(window), INTRO_TIMEOUT));
    const Image screen = server.screenshot(first);
    long changed = 0;
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++) changed += screen.at(x, y) != empty.at(x, y);
    EXPECT_EQ(0, changed) << "the first monitor shows something of the game";
    server.holdKey("Escape", 100);
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status) << "; " << game.standardOutput();
}

// Under Wayland compositors, through their Xwayland: Alt+Enter typed on the host's keyboard at
// the prompt takes the game into a window of the compositor's, the picture fitted to it, and back
// to the whole output as it was; Escape in the full screen ends the game.
struct CompositorCase {
    const char* name;
    WaylandCompositor::Kind kind;
};

std::ostream& operator<<(std::ostream& out, const CompositorCase& c) {
    return out << c.name;
}

class AltEnterUnderCompositor : public testing::TestWithParam<CompositorCase> {};

// |screen| with the output's top left corner black, where a loaded nested Mutter may go on drawing
// its own arrow until the first switch, whatever the pointer does: not the game's picture.
Image withoutTheCompositorsArrow(Image screen) {
    screen.fill(Area{0, 0, 16, 20}, Rgb{0, 0, 0});
    return screen;
}

TEST_P(AltEnterUnderCompositor, AtThePromptIntoAWindowAndBack) {
    XServer host(WIDTH, HEIGHT);
    WaylandCompositor compositor(host, GetParam().kind);
    const XServer& xwayland = compositor.xwayland();
    GameRun game(xwayland);
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    const PictureFit fit(WIDTH, HEIGHT);
    ASSERT_TRUE(waitToSee(host, game, fit.promptMark(intro), INTRO_TIMEOUT)) << compositor.errors();
    std::this_thread::sleep_for(300ms);
    const Image before = host.screenshot();
    const unsigned long window = windows::game(xwayland);
    ASSERT_NE(0u, window);

    host.holdWith("alt", "Return");
    Place p;
    ASSERT_TRUE(waitFor([&] { return placeOf(xwayland, window, p) && p.height != HEIGHT && p.width != WIDTH; }, 10s))
        << "still " << p << "; " << windows::properties(xwayland, window, "_NET_WM_STATE");
    EXPECT_EQ(FIRST_WIDTH, p.width) << p;
    EXPECT_EQ(FIRST_HEIGHT, p.height) << p;
    const PictureFit inWindow(p.width, p.height);
    EXPECT_TRUE(waitToSee(xwayland, game, inWindow.promptMark(intro).in(window), 10s));
    xwayland.screenshot(window).savePpm(game.path("window.ppm"));

    host.holdWith("alt", "Return");
    EXPECT_TRUE(waitToSee(host, game, fit.promptMark(intro), 10s)) << "not back to the whole output";
    const Image after = host.screenshot();
    after.savePpm(game.path("back.ppm"));
    EXPECT_TRUE(withoutTheCompositorsArrow(after).contains(withoutTheCompositorsArrow(before), 0, 0))
        << "the whole output is not back as it was: " << game.path("back.ppm");
    host.holdKey("Escape", 100);
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status) << "; " << game.standardOutput();
}

INSTANTIATE_TEST_SUITE_P(Compositors, AltEnterUnderCompositor,
                         testing::Values(CompositorCase{"Mutter", WaylandCompositor::Kind::Mutter},
                                         CompositorCase{"KWin", WaylandCompositor::Kind::KWin}),
                         [](const testing::TestParamInfo<CompositorCase>& c) { return c.param.name; });

}  // namespace

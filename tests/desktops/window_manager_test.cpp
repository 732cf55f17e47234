// The game under real X window managers, each started once for its rows on a server of
// its own: the window they manage, its properties and full-screen state, the focus, Alt+Tab
// away and back, and Escape typed as a keyboard types it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <regex>
#include <thread>
#include <vector>

#include "desktop_per_case.h"
#include "desktop_windows.h"
#include "game_run.h"
#include "intro_phases.h"
#include "picture_fit.h"
#include "screen_wait.h"
#include "second_launch_lines.h"
#include "terminal.h"
#include "trace_line.h"
#include "window_manager.h"
#include "x_server.h"

using namespace std::chrono_literals;
namespace windows = desktop_windows;

namespace {

struct WindowManagerCase {
    const char* name;
    std::vector<std::string> command;
    // The screen: one at the picture's own size, one where the fit leaves bars.
    int width, height;
    // What a player types to go to another workspace than the game's.
    std::string toAnotherWorkspace;
    // Keys the window manager binds by default: Alt+Tab to another window, Alt+F4 to close.
    bool altTab = true;
    bool altF4 = true;
};

const WindowManagerCase WINDOW_MANAGERS[] = {
    {"Openbox", {"openbox"}, 1024, 768, "xdotool set_desktop 1"},
    {"Metacity", {"metacity"}, 1280, 1024, "xdotool set_desktop 1"},
    // With the configuration that its first start offers to write left as it is: the offer
    // would hold the keyboard. Its workspaces are made as they are asked for.
    {"I3",
     {"sh", "-c", "mkdir -p \"$HOME/.config/i3\" && cp /etc/i3/config \"$HOME/.config/i3/\" && exec i3"},
     1280,
     720,
     "i3-msg -q workspace 2",
     false,
     false},
};

std::ostream& operator<<(std::ostream& out, const WindowManagerCase& manager) {
    return out << manager.name;
}

std::string hostName() {
    char name[HOST_NAME_MAX + 1] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// One server and window manager for the rows of a case.
struct ManagedDesktop {
    explicit ManagedDesktop(const WindowManagerCase& manager)
        : server(manager.width, manager.height), windowManager(server, manager.command) {}
    XServer server;
    WindowManager windowManager;
};

class UnderWindowManager : public DesktopPerCase<ManagedDesktop, WindowManagerCase> {
protected:
    void TearDown() override { EXPECT_TRUE(desktop().windowManager.running()) << desktop().windowManager.errors(); }

    const XServer& server() const { return desktop().server; }

    // The game's window once the window manager manages it: in the client list, or the active
    // window (i3 lists no full-screen window among its clients).
    unsigned long managedGame(GameRun& game) const {
        unsigned long window = 0;
        const auto managed = [&] {
            window = windows::game(server());
            const auto clients = windows::list(server(), "_NET_CLIENT_LIST");
            return window != 0 && (std::find(clients.begin(), clients.end(), window) != clients.end() ||
                                   windows::active(server()) == window);
        };
        waitFor([&] { return !game.process().running() || managed(); }, windows::WINDOW_TIMEOUT);
        return managed() ? window : 0;
    }

    bool becomesActive(unsigned long window) const {
        return waitFor([&] { return windows::active(server()) == window && server().focusedWindow() == window; }, 10s);
    }

    void altTab() const { server().holdWith("alt", "Tab"); }
};

TEST_P(UnderWindowManager, MapsAManagedFullScreenWindowThatTakesTheFocus) {
    GameRun game(server());
    const unsigned long window = managedGame(game);
    ASSERT_NE(0u, window) << "no managed window of class Velmorandia; stdout: " << game.standardOutput()
                          << "\nclients: " << server().properties("", "_NET_CLIENT_LIST");

    const std::string properties = windows::properties(
        server(), window, "WM_CLASS _NET_WM_NAME _NET_WM_PID _NET_WM_ICON WM_CLIENT_MACHINE _NET_WM_STATE");
    EXPECT_NE(std::string::npos, properties.find("WM_CLASS(STRING) = \"velmorandia\", \"Velmorandia\"\n"))
        << properties;
    EXPECT_NE(std::string::npos, properties.find("_NET_WM_NAME(UTF8_STRING) = \"Velmorandia\"\n")) << properties;
    EXPECT_NE(std::string::npos,
              properties.find("_NET_WM_PID(CARDINAL) = " + std::to_string(game.process().pid()) + "\n"))
        << properties;
    EXPECT_NE(std::string::npos, properties.find("_NET_WM_ICON(CARDINAL) = \tIcon (")) << properties.substr(0, 600);
    EXPECT_NE(std::string::npos, properties.find("WM_CLIENT_MACHINE(STRING) = \"" + hostName() + "\"\n")) << properties;
    EXPECT_NE(std::string::npos, properties.find("_NET_WM_STATE_FULLSCREEN")) << properties;
    EXPECT_EQ(std::string::npos, Process::output(server().clientEnvironment() + "xwininfo -id " + windows::hex(window))
                                     .find("Override Redirect State: yes"));

    int width = 0, height = 0;
    EXPECT_TRUE(waitFor(
        [&] {
            return server().windowSize(std::to_string(window), width, height) && width == server().width() &&
                   height == server().height();
        },
        10s))
        << width << " x " << height << " on " << server().width() << " x " << server().height();
    EXPECT_TRUE(becomesActive(window)) << "active " << windows::hex(windows::active(server())) << ", focus "
                                       << windows::hex(server().focusedWindow()) << ", game " << windows::hex(window);

    game.process().signal(SIGTERM);
    EXPECT_EQ(SIGTERM, game.wait(10s).signal);
}

TEST_P(UnderWindowManager, AltTabGoesToAnotherWindowAndBackAndEscapeEndsTheGame) {
    if (!GetParam().altTab) GTEST_SKIP() << "no key of this window manager goes to another window";
    const Terminal terminal(server());
    ASSERT_TRUE(waitFor([&] { return !windows::list(server(), "_NET_CLIENT_LIST").empty(); }, windows::WINDOW_TIMEOUT))
        << "the xterm is not managed";
    const unsigned long other = windows::list(server(), "_NET_CLIENT_LIST").front();
    ASSERT_TRUE(becomesActive(other));

    GameRun game(server());
    const unsigned long window = managedGame(game);
    ASSERT_NE(0u, window) << game.standardOutput();
    ASSERT_TRUE(becomesActive(window)) << "the game did not take the focus from the xterm";

    altTab();
    EXPECT_TRUE(becomesActive(other)) << "Alt+Tab did not reach the window manager";
    EXPECT_TRUE(waitFor([&] { return windows::top(server()) == other; }, 10s)) << "the xterm stays under the game";
    EXPECT_TRUE(game.process().running()) << game.standardOutput();

    altTab();
    EXPECT_TRUE(becomesActive(window)) << "Alt+Tab did not bring the game back";
    EXPECT_TRUE(waitFor([&] { return windows::top(server()) == window; }, 10s));
    EXPECT_NE(std::string::npos, windows::properties(server(), window, "_NET_WM_STATE").find("FULLSCREEN"));

    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    const PictureFit fit(server().width(), server().height());
    ASSERT_TRUE(waitToSee(server(), game, fit.promptMark(intro), INTRO_TIMEOUT));
    const Image screen = server().screenshot();
    screen.savePpm(game.path("screen.ppm"));  // kept with VELMORANDIA_KEEP_RUNS
    EXPECT_EQ(0, fit.litAround(screen)) << "something is drawn around the picture: " << game.path("screen.ppm");
    server().holdKey("Escape", 100);
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(0, status.code) << game.standardOutput();
}

// A second launch (a double-click on the menu's entry) while the player is in another window:
// the window manager brings the game back to the front, and the launch ends at once.
TEST_P(UnderWindowManager, ASecondLaunchBringsTheGameBackFromAnotherWindow) {
    if (!GetParam().altTab) GTEST_SKIP() << "no key of this window manager goes to another window";
    const Terminal terminal(server());
    ASSERT_TRUE(waitFor([&] { return !windows::list(server(), "_NET_CLIENT_LIST").empty(); }, windows::WINDOW_TIMEOUT))
        << "the xterm is not managed";
    const unsigned long other = windows::list(server(), "_NET_CLIENT_LIST").front();
    GameRun game(server());
    const unsigned long window = managedGame(game);
    ASSERT_NE(0u, window) << game.standardOutput();
    ASSERT_TRUE(becomesActive(window));
    altTab();
    ASSERT_TRUE(becomesActive(other)) << "Alt+Tab did not reach the window manager";

    GameRun again(server());
    const ExitStatus launch = again.wait(10s);
    EXPECT_TRUE(launch.exited && launch.code == 0) << describe(launch) << "; " << again.standardOutput();
    EXPECT_EQ("", again.messageBoxArguments());
    EXPECT_TRUE(becomesActive(window)) << "the game was not brought back: active "
                                       << windows::hex(windows::active(server()));
    EXPECT_TRUE(waitFor([&] { return windows::top(server()) == window; }, 10s)) << "the game stays under the xterm";

    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    const PictureFit fit(server().width(), server().height());
    ASSERT_TRUE(waitToSee(server(), game, fit.promptMark(intro), INTRO_TIMEOUT)) << "on the game brought back";
    server().holdKey("Escape", 100);
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(0, status.code) << game.standardOutput();
}

// The game on another workspace than the player's: a second launch brings it to the player's
// workspace, with the focus, rather than leave it there or take the player away to it.
TEST_P(UnderWindowManager, ASecondLaunchBringsTheGameFromAnotherWorkspace) {
    GameRun game(server());
    const unsigned long window = managedGame(game);
    ASSERT_NE(0u, window) << game.standardOutput();
    ASSERT_TRUE(becomesActive(window));
    const long gameDesktop = windows::desktopOf(server(), window);
    Process::run(server().clientEnvironment() + GetParam().toAnotherWorkspace);
    ASSERT_TRUE(waitFor(
        [&] {
            return windows::currentDesktop(server()) != gameDesktop && windows::active(server()) != window &&
                   server().focusedWindow() != window;
        },
        10s))
        << "the window manager did not go to another workspace: on " << windows::currentDesktop(server())
        << ", the game on " << gameDesktop;
    const std::string playerDesktop = windows::currentDesktopName(server());

    GameRun again(server());
    const ExitStatus launch = again.wait(10s);
    EXPECT_TRUE(launch.exited && launch.code == 0) << describe(launch);
    EXPECT_TRUE(std::regex_match(again.standardOutput(),
                                 std::regex(traceLinePattern(regexEscape(second_launch_lines::BROUGHT)))))
        << "standard output was: " << again.standardOutput();
    EXPECT_TRUE(becomesActive(window)) << "the game was not brought: active " << windows::hex(windows::active(server()))
                                       << ", on workspace " << windows::desktopOf(server(), window);
    EXPECT_EQ(windows::currentDesktop(server()), windows::desktopOf(server(), window))
        << "the game stays on its workspace";
    EXPECT_EQ(playerDesktop, windows::currentDesktopName(server())) << "the player was taken away to the game's";

    game.process().signal(SIGTERM);
    EXPECT_EQ(SIGTERM, game.wait(10s).signal);
}

// The desktop's close, at any moment of the game: the window manager asks the game's window
// to close (WM_DELETE_WINDOW), and the game ends as after Escape, at once.
TEST_P(UnderWindowManager, TheDesktopsCloseEndsTheGameAsEscapeDoes) {
    struct Close {
        const char* what;
        bool typed;  // Alt+F4, or a taskbar's Close
        bool atThePrompt;
    };
    const Close closes[] = {
        {"Alt+F4 during the intro", true, false},
        {"Alt+F4 at the prompt", true, true},
        {"a taskbar's Close during the intro", false, false},
        {"a taskbar's Close at the prompt", false, true},
    };
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    const PictureFit fit(server().width(), server().height());
    for (const Close& close : closes) {
        if (close.typed && !GetParam().altF4) continue;  // no key closes a window there
        SCOPED_TRACE(close.what);
        GameRun game(server());
        const unsigned long window = managedGame(game);
        ASSERT_NE(0u, window) << game.standardOutput();
        ASSERT_TRUE(becomesActive(window)) << "Alt+F4 closes the window that has the focus";
        if (close.atThePrompt)
            ASSERT_TRUE(waitToSee(server(), game, fit.promptMark(intro), INTRO_TIMEOUT));
        else
            ASSERT_FALSE(fit.showsPrompt(server().screenshot(), intro)) << "not the moment of the row";
        ASSERT_TRUE(game.process().running()) << game.standardOutput();

        const auto asked = std::chrono::steady_clock::now();
        if (close.typed) {
            server().holdWith("alt", "F4");
        } else {
            windows::close(server(), window);
        }
        const ExitStatus status = game.wait(10s);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        EXPECT_TRUE(status.exited) << describe(status) << "; " << game.standardOutput();
        EXPECT_EQ(0, status.code) << game.standardOutput();
        EXPECT_EQ("", game.standardOutput());
        EXPECT_LE(took.count(), AT_ONCE.count())
            << "the game ended " << took.count() << " ms after the close, not at once";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, UnderWindowManager, testing::ValuesIn(WINDOW_MANAGERS),
                         [](const testing::TestParamInfo<WindowManagerCase>& manager) { return manager.param.name; });

}  // namespace

// The game under real Wayland compositors through their Xwayland, each nested in a host
// X server whose keyboard and screen are the player's, each started once for its rows:
// started with no other window open, and launched while a Wayland terminal has the focus.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>

#include "desktop_windows.h"
#include "game_run.h"
#include "intro_phases.h"
#include "picture_fit.h"
#include "screen_wait.h"
#include "second_launch_lines.h"
#include "trace_line.h"
#include "wayland_compositor.h"
#include "x_server.h"

using namespace std::chrono_literals;
namespace windows = desktop_windows;

namespace {

// A 16:9 output: the fit leaves bars left and right, at a fractional scale.
const int OUTPUT_WIDTH = 1280;
const int OUTPUT_HEIGHT = 720;

struct CompositorCase {
    const char* name;
    WaylandCompositor::Kind kind;
    bool closesOnAltF4;  // Weston has no key that closes a window
    // An X client's request for its window at the front is granted; Weston refuses it.
    bool raisesOnRequest;
};

const CompositorCase COMPOSITORS[] = {
    {"Weston", WaylandCompositor::Kind::Weston, false, false},
    {"Mutter", WaylandCompositor::Kind::Mutter, true, true},
    {"KWin", WaylandCompositor::Kind::KWin, true, true},
};

std::ostream& operator<<(std::ostream& out, const CompositorCase& compositor) {
    return out << compositor.name;
}

class UnderCompositor : public testing::TestWithParam<CompositorCase> {
protected:
    // One host and compositor for the rows of a case; the rows run in their order, the one
    // with no other window first.
    struct Desktop {
        explicit Desktop(WaylandCompositor::Kind kind) : host(OUTPUT_WIDTH, OUTPUT_HEIGHT), compositor(host, kind) {}
        XServer host;
        WaylandCompositor compositor;
    };

    static void TearDownTestSuite() { desktop_.reset(); }
    // A compositor that ended in a row is started again for the next.
    void SetUp() override {
        if (!desktop_ || current_ != GetParam().name || !desktop_->compositor.running()) {
            desktop_.reset();
            desktop_ = std::make_unique<Desktop>(GetParam().kind);
            current_ = GetParam().name;
        }
    }

    const XServer& host() const { return desktop_->host; }
    WaylandCompositor& compositor() const { return desktop_->compositor; }
    const XServer& xwayland() const { return compositor().xwayland(); }

    // Whether the compositor or the game stopped.
    bool eitherEnded(GameRun& game) const { return !compositor().running() || !game.process().running(); }

    // The game's window once it has the focus; 0 when it does not take it, or either ended.
    unsigned long focusedGame(GameRun& game) const {
        unsigned long window = 0;
        const auto focused = [&] {
            window = windows::game(xwayland());
            return window != 0 && xwayland().focusedWindow() == window;
        };
        return waitFor([&] { return eitherEnded(game) || focused(); }, windows::WINDOW_TIMEOUT) && focused() ? window
                                                                                                             : 0;
    }

    // Keys typed on the host reach the terminal: a command typed into it runs.
    bool terminalHasTheFocus() const {
        const std::string mark = compositor().path("typed");
        return waitFor(
            [&] {
                host().holdKey("Return", 20);  // after what an earlier try may have typed
                host().type("touch " + mark);
                host().holdKey("Return", 20);
                return waitFor([&] { return std::filesystem::exists(mark); }, 2s);
            },
            20s);
    }

private:
    static inline std::unique_ptr<Desktop> desktop_;
    static inline std::string current_;
};

TEST_P(UnderCompositor, KeepsRunningWithTheGameAloneOnIt) {
    GameRun game(xwayland());
    waitFor([&] { return eitherEnded(game) || windows::game(xwayland()) != 0; }, windows::WINDOW_TIMEOUT);
    EXPECT_NE(0u, windows::game(xwayland())) << "no window of class Velmorandia is mapped";
    // The crash that this row guards against came within a second of the game's window.
    waitFor([&] { return eitherEnded(game); }, 3s);
    ASSERT_TRUE(compositor().running()) << "the compositor ended: " << compositor().errors();
    ASSERT_TRUE(game.process().running()) << game.standardOutput();
    game.process().signal(SIGTERM);
    EXPECT_EQ(SIGTERM, game.wait(10s).signal);
    EXPECT_TRUE(compositor().running()) << compositor().errors();
}

TEST_P(UnderCompositor, TakesTheFocusFromATerminalFillsTheOutputAndEndsWithEscape) {
    const auto terminal = compositor().startClient({"weston-terminal"}, "terminal");
    ASSERT_TRUE(terminalHasTheFocus()) << "the terminal never had the focus: "
                                       << readFile(compositor().path("terminal.err"));

    GameRun game(xwayland());
    unsigned long window = 0;
    const auto gameHasTheFocus = [&] {
        window = windows::game(xwayland());
        return window != 0 && xwayland().focusedWindow() == window;
    };
    waitFor([&] { return eitherEnded(game) || gameHasTheFocus(); }, windows::WINDOW_TIMEOUT);
    EXPECT_TRUE(gameHasTheFocus()) << "focus " << windows::hex(xwayland().focusedWindow()) << ", game "
                                   << windows::hex(window);
    ASSERT_NE(0u, window) << "no window of class Velmorandia; " << game.standardOutput();
    // Made full screen by the compositor: over the whole output, where no panel is.
    int x = -1, y = -1, width = 0, height = 0;
    const auto coversTheOutput = [&] {
        return xwayland().windowGeometry(std::to_string(window), x, y, width, height) && x == 0 && y == 0 &&
               width == host().width() && height == host().height();
    };
    waitFor(coversTheOutput, 10s);
    ASSERT_TRUE(coversTheOutput()) << width << " x " << height << " at " << x << ", " << y << "; "
                                   << windows::properties(xwayland(), window, "_NET_WM_STATE");

    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    const PictureFit fit(host().width(), host().height());
    ASSERT_TRUE(waitToSee(host(), game, fit.promptMark(intro), INTRO_TIMEOUT)) << compositor().errors();
    ASSERT_TRUE(compositor().running()) << compositor().errors();
    const Image screen = host().screenshot();
    screen.savePpm(game.path("output.ppm"));  // kept with VELMORANDIA_KEEP_RUNS
    EXPECT_EQ(0, fit.litAround(screen)) << "something is drawn around the picture: " << game.path("output.ppm");
    // Nothing over it: the output shows what the game's window holds, pixel for pixel.
    Image drawn;
    const bool alone = waitFor(
        [&] {
            drawn = xwayland().screenshot(window);
            return host().screenshot().contains(drawn, 0, 0) && drawn.width() == host().width() &&
                   drawn.height() == host().height();
        },
        5s);
    drawn.savePpm(game.path("window.ppm"));
    EXPECT_TRUE(alone) << "the output is not the game's window alone: " << drawn.width() << " x " << drawn.height()
                       << ", " << game.path("window.ppm");

    host().holdKey("Escape", 100);
    const ExitStatus status = game.wait(10s);
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(0, status.code) << game.standardOutput();
    EXPECT_TRUE(compositor().running()) << compositor().errors();
}

// A second launch while the player has turned to a terminal: the line says whether the game
// came to the front, and it is true.
TEST_P(UnderCompositor, ASecondLaunchSaysWhetherTheGameCameToTheFront) {
    GameRun game(xwayland());
    const unsigned long window = focusedGame(game);
    ASSERT_NE(0u, window) << "the game did not take the focus; " << game.standardOutput();
    const auto terminal = compositor().startClient({"weston-terminal"}, "terminal");
    ASSERT_TRUE(terminalHasTheFocus()) << "the terminal did not take the focus from the game: "
                                       << readFile(compositor().path("terminal.err"));

    GameRun again(xwayland());
    const ExitStatus launch = again.wait(10s);
    EXPECT_TRUE(launch.exited && launch.code == 0) << describe(launch);
    const char* const line =
        GetParam().raisesOnRequest ? second_launch_lines::BROUGHT : second_launch_lines::NOT_BROUGHT;
    EXPECT_TRUE(std::regex_match(again.standardOutput(), std::regex(traceLinePattern(regexEscape(line)))))
        << "standard output was: " << again.standardOutput();
    if (GetParam().raisesOnRequest) {
        EXPECT_TRUE(waitFor([&] { return xwayland().focusedWindow() == window; }, 10s)) << "the game was not brought";
    } else {
        EXPECT_NE(window, xwayland().focusedWindow()) << "the game has the focus after all";
        EXPECT_TRUE(terminalHasTheFocus()) << "the terminal lost the focus";
    }

    game.process().signal(SIGTERM);
    EXPECT_EQ(SIGTERM, game.wait(10s).signal);
    EXPECT_TRUE(compositor().running()) << compositor().errors();
}

// Alt+F4 typed on the host: the compositor asks the game's X window to close
// (WM_DELETE_WINDOW), and the game ends as after Escape, during the intro and at the prompt.
TEST_P(UnderCompositor, AltF4EndsTheGameAsEscapeDoes) {
    if (!GetParam().closesOnAltF4) GTEST_SKIP() << "no key of this compositor closes a window";
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    const PictureFit fit(host().width(), host().height());
    for (const bool atThePrompt : {false, true}) {
        SCOPED_TRACE(atThePrompt ? "at the prompt" : "during the intro");
        GameRun game(xwayland());
        ASSERT_NE(0u, focusedGame(game)) << "Alt+F4 closes the window that has the focus; " << game.standardOutput();
        if (atThePrompt)
            ASSERT_TRUE(waitToSee(host(), game, fit.promptMark(intro), INTRO_TIMEOUT)) << compositor().errors();
        else
            ASSERT_FALSE(fit.showsPrompt(host().screenshot(), intro)) << "not the moment of the row";
        ASSERT_TRUE(compositor().running() && game.process().running()) << game.standardOutput();

        host().holdWith("alt", "F4");
        const ExitStatus status = game.wait(10s);
        EXPECT_TRUE(status.exited) << describe(status) << "; " << game.standardOutput();
        EXPECT_EQ(0, status.code) << game.standardOutput();
        EXPECT_EQ("", game.standardOutput());
        EXPECT_TRUE(compositor().running()) << compositor().errors();
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, UnderCompositor, testing::ValuesIn(COMPOSITORS),
                         [](const testing::TestParamInfo<CompositorCase>& compositor) {
                             return compositor.param.name;
                         });

}  // namespace

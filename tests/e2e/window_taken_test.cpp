// Where no window manager runs, another client takes the game's window away: unmapped (xdotool
// windowunmap), the game shows it again with the whole picture and takes the keyboard back, so that
// Escape typed ends it; reparented into a window of that client's, it stays where it was put.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "escape_end.h"
#include "game_run.h"
#include "intro_phases.h"

// Last: its macros would rename what the other headers declare.
#include <X11/Xlib.h>

using namespace std::chrono_literals;

namespace {

Display* connection(const XServer& server) {
    return static_cast<Display*>(server.connection());
}

Window parentOf(const XServer& server, Window window) {
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(connection(server), window, &root, &parent, &children, &count);
    if (children) XFree(children);
    return parent;
}

// The moment the window is taken: while the intro draws, and at the prompt, where nothing is drawn.
struct Moment {
    const char* name;
    bool prompt;
};

const Moment MOMENTS[] = {{"DuringTheIntro", false}, {"AtThePrompt", true}};

std::ostream& operator<<(std::ostream& out, const Moment& m) {
    return out << m.name;
}

class WindowUnmapped : public testing::TestWithParam<Moment> {};

TEST_P(WindowUnmapped, ByAnotherClientTheGameShowsItAgainAndTakesTheKeyboardBack) {
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    XServer server;
    GameRun game(server);
    ASSERT_TRUE(waitFor(
        [&] {
            const Image screen = server.screenshot();
            return GetParam().prompt ? showsPrompt(screen, intro) : screen.contains(intro.firstLogoScreen, 0, 0);
        },
        INTRO_TIMEOUT))
        << "the moment never came; " << game.standardOutput();
    const std::string shown = server.findWindows("Velmorandia");
    ASSERT_FALSE(shown.empty());
    const Window window = std::stoul(shown);

    XUnmapWindow(connection(server), window);
    XSync(connection(server), False);
    EXPECT_TRUE(waitFor([&] { return !server.findWindows("Velmorandia").empty(); }, 5s)) << "the window stays unmapped";
    EXPECT_TRUE(waitFor([&] { return server.focusedWindow() == window; }, 5s)) << "the keyboard did not come back";
    EXPECT_TRUE(waitFor([&] { return showsPrompt(server.screenshot(), intro); }, INTRO_TIMEOUT))
        << "no whole prompt after the window came back";
    server.tapKey("Escape");
    expectEndedByEscape(game, "Escape typed after the window came back");
}

INSTANTIATE_TEST_SUITE_P(WithoutAWindowManager, WindowUnmapped, testing::ValuesIn(MOMENTS),
                         [](const testing::TestParamInfo<Moment>& m) { return std::string(m.param.name); });

// The client that took it meant it (an embedding, a window manager of its own): the game leaves it
// there, playing on, and ends by the signal as ever.
TEST(WindowReparented, IntoAnotherClientsWindowItStaysThere) {
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    XServer server;
    GameRun game(server);
    ASSERT_TRUE(waitFor([&] { return showsPrompt(server.screenshot(), intro); }, INTRO_TIMEOUT))
        << "no prompt; " << game.standardOutput();
    const Window window = std::stoul(server.findWindows("Velmorandia"));
    Display* x = connection(server);
    const Window foreign = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 400, 300, 0, 0, 0);
    XMapWindow(x, foreign);
    XReparentWindow(x, window, foreign, 0, 0);
    XSync(x, False);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(foreign, parentOf(server, window)) << "the game took its window back";
    EXPECT_TRUE(game.process().running());
    game.process().signal(SIGTERM);
    const ExitStatus status = game.wait(10s);
    EXPECT_EQ(SIGTERM, status.signal) << describe(status);
    XDestroyWindow(x, foreign);
    XSync(x, False);
}

}  // namespace

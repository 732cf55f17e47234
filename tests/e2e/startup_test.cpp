// The real binary on a private X server: the exit prompt, the Escape wait (a
// press held at the prompt, one of no length, a release that is no press) and
// the failure path when the graphics mode is refused.
#include <gtest/gtest.h>
// After the test library, whose names the X library's macros (None, Bool) would take.
#include <X11/Xlib.h>

#include <regex>
#include <thread>

#include "escape_end.h"
#include "game_run.h"
#include "intro_phases.h"
#include "screen_wait.h"
#include "trace_line.h"

using namespace std::chrono_literals;

namespace {

TEST(Startup, PromptWaitsForEscapeHeldAtThePromptOnly) {
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    XServer server;
    GameRun game(server);

    // An Escape pressed and released during the intro is forgotten.
    std::this_thread::sleep_for(500ms);
    server.holdKey("Escape", 200);

    ASSERT_TRUE(waitToSee(server, game, promptMark(intro), INTRO_TIMEOUT))
        << "the prompt never appeared, white on black, centred on x=512 with its top at y=758";
    EXPECT_TRUE(game.process().running()) << "an Escape released before the prompt ended the run";

    server.holdKey("space");
    server.holdKey("Return");
    EXPECT_FALSE(waitFor([&] { return !game.process().running(); }, 1s)) << "another key ended the run";

    // Pressed in another window and released once the game has the focus back, as across Alt+Tab.
    Display* x = static_cast<Display*>(server.connection());
    const Window gameWindow = server.focusedWindow();
    const Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 200, 100, 0, 0, 0);
    XMapRaised(x, other);
    XSetInputFocus(x, other, RevertToParent, CurrentTime);
    XSync(x, False);
    server.pressKey("Escape");
    XSetInputFocus(x, gameWindow, RevertToParent, CurrentTime);
    XDestroyWindow(x, other);
    XSync(x, False);
    server.keyUp("Escape");
    EXPECT_FALSE(waitFor([&] { return !game.process().running(); }, 1s)) << "the release of an Escape ended the run";

    server.pressKey("Escape");
    expectEndedByEscape(game, "Escape held at the prompt did not end the run");
    server.keyUp("Escape");
}

// A stroke shorter than the wait's 20 ms between two looks at the key state.
TEST(Startup, EscapeDownForNoTimeAtThePromptEndsTheWait) {
    const IntroPictures intro(VELMORANDIA_RUN_DIR);
    XServer server;
    GameRun game(server);
    ASSERT_TRUE(waitToSee(server, game, promptMark(intro), INTRO_TIMEOUT));

    server.tapKey("Escape");
    expectEndedByEscape(game, "the press was lost");
}

TEST(Startup, RefusedGraphicsModeShowsTheLibraryMessageThenOneErrorLine) {
    XServer server;
    GameRun game(server, {"[graphics]\ngfx_card = DGA2\n", nullptr, {}, true});

    std::string box;
    ASSERT_TRUE(waitFor([&] { return !(box = server.findWindows("Xmessage")).empty(); }, 30s))
        << "no message box; stdout: " << game.standardOutput();
    box = box.substr(0, box.find('\n'));

    // While the box is up the run waits: nothing on standard output yet.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(game.process().running());
    EXPECT_EQ("", game.standardOutput());

    server.clickButton(box);
    const ExitStatus status = game.wait(20s);
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(255, status.code);

    const std::string out = game.standardOutput();
    std::smatch line;
    ASSERT_TRUE(std::regex_match(out, line, std::regex(errorLinePattern("(.+)")))) << "standard output was: " << out;
    EXPECT_NE(std::string::npos, game.messageBoxArguments().find("\n" + line[1].str() + "\n"))
        << "the box showed other text than the error line: " << game.messageBoxArguments();
}

}  // namespace

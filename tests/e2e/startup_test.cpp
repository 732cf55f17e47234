// The real binary on a private X server: the exit prompt, the Escape wait and
// the failure path when the graphics mode is refused.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "allegro_pictures.h"
#include "game_run.h"

using namespace std::chrono_literals;

namespace {

const char* const PROMPT = "- Pulsa Escape para Salir -";
const int PROMPT_CENTRE_X = 1024 / 2;
const int PROMPT_TOP_Y = 768 - 10;

// The intro lasts about 12 s; far beyond that the program hangs.
const auto INTRO_TIMEOUT = 60s;

bool promptShown(const XServer& server, const Image& prompt) {
    return server.screenshot().contains(prompt, PROMPT_CENTRE_X - prompt.width() / 2, PROMPT_TOP_Y);
}

std::string errorLinePattern(const std::string& cause) {
    return R"(\d{1,2}-\d{1,2}-\d{4} \d{1,2}:\d{1,2}:\d{1,2} VELMORANDIA: Error: Se ha producido un error en la aplicación - Excepción: )" +
           cause + "\n";
}

TEST(Startup, PromptWaitsForEscapeHeldAtThePromptOnly) {
    XServer server;
    GameRun game(server);
    const Image prompt = allegro_pictures::text(PROMPT);

    // An Escape pressed and released during the intro is forgotten.
    std::this_thread::sleep_for(500ms);
    server.holdKey("Escape", 200);

    ASSERT_TRUE(waitFor([&] { return promptShown(server, prompt); }, INTRO_TIMEOUT))
        << "the prompt never appeared, white on black, centred on x=512 with its top at y=758";
    EXPECT_TRUE(game.process().running()) << "an Escape released before the prompt ended the run";

    server.holdKey("space");
    server.holdKey("Return");
    EXPECT_FALSE(waitFor([&] { return !game.process().running(); }, 1s)) << "another key ended the run";

    server.pressKey("Escape");
    const ExitStatus status = game.wait(10s);
    server.keyUp("Escape");
    EXPECT_TRUE(status.exited) << describe(status);
    EXPECT_EQ(0, status.code);
    EXPECT_EQ("", game.standardOutput());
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
    ASSERT_TRUE(std::regex_match(out, line, std::regex(errorLinePattern("(.+)"))))
        << "standard output was: " << out;
    EXPECT_NE(std::string::npos, game.messageBoxArguments().find("\n" + line[1].str() + "\n"))
        << "the box showed other text than the error line: " << game.messageBoxArguments();
}

}  // namespace

#ifndef HARNESS_SCREEN_WAIT_H
#define HARNESS_SCREEN_WAIT_H

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "game_run.h"
#include "process.h"
#include "screen_mark.h"
#include "x_server.h"

// The game that a wait watches: its process, and what it wrote, read only when the wait fails.
struct WatchedGame {
    template <typename Game>
    WatchedGame(Game& game)  // NOLINT(google-explicit-constructor): a GameRun or a WineRun stands for it
        : process(game.process()),
          output([&game] { return game.standardOutput(); }),
          error([&game] { return game.standardError(); }) {}
    // A launch of the game's that writes its standard output and error to these files.
    WatchedGame(Process& launch, const std::string& outputPath, const std::string& errorPath);

    Process& process;
    std::function<std::string()> output, error;
};

// A pace that leaves the processor to the game and the server, and still sees a frame of a
// phase that lasts a tenth of a second.
constexpr std::chrono::milliseconds SCREEN_POLL{40};

// Grabs |mark|'s area every SCREEN_POLL until it shows |mark|, the game has ended or |timeout|
// has passed. A failure says what was waited for, how the game ended and what it wrote; where
// VELMORANDIA_KEEP_SCREENSHOTS names a directory, the last grab, the whole screen and the game's
// output are kept there under the test's name.
::testing::AssertionResult waitToSee(const XServer& server, WatchedGame game, const ScreenMark& mark,
                                     std::chrono::milliseconds timeout);

#endif

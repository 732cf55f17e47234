#ifndef E2E_ESCAPE_END_H
#define E2E_ESCAPE_END_H

#include <gtest/gtest.h>

#include "game_run.h"

// The run that the player's Escape ended: status 0, nothing on standard output.
// |lost| says what failed when it does not end.
inline void expectEndedByEscape(GameRun& game, const char* lost) {
    const ExitStatus status = game.wait(std::chrono::seconds(10));
    EXPECT_TRUE(status.exited) << lost << ": " << describe(status);
    EXPECT_EQ(0, status.code);
    EXPECT_EQ("", game.standardOutput());
}

#endif

// The game's real timeline in this process on the real library, observed
// through link-time seams: no frame of its loops allocates, counting the
// library's own allocations on the main thread.
#include <gtest/gtest.h>

#include "game_in_process.h"
#include "intro_run.h"

namespace {

TEST(FrameLoops, NoFrameOfAnyLoopAllocates) {
    GameInProcess game;
    const IntroReport report = analyse(runIntro().events);

    const PhaseReport& slide = report.phases[1];
    const PhaseReport& burnOut = report.phases[2];
    const PhaseReport& canvas = report.phases[4];
    const PhaseReport& fadeIn = report.phases[5];
    ASSERT_GT(slide.frames, 1);
    ASSERT_EQ(60, burnOut.frames);
    ASSERT_EQ(128, fadeIn.frames);
    // The counter sees the library's allocations: the canvas phase creates two bitmaps.
    EXPECT_GE(canvas.allocations[static_cast<int>(Share::SetUp)], 2);

    for (const PhaseReport* loop : {&slide, &burnOut, &fadeIn}) {
        EXPECT_EQ(0, loop->loopAllocations) << "in the frames of the " << loop->name;
    }
}

}  // namespace

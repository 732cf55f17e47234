// The game's real timeline in this process on the real library, observed
// through link-time seams: no frame of its loops allocates, counting the
// library's own allocations on the main thread, on a screen of the picture's
// size and on one that the picture is scaled up to.
#include <gtest/gtest.h>

#include <utility>

#include "PantallaCompletaX11.h"
#include "game_in_process.h"
#include "intro_run.h"

namespace {

class FrameLoops : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(FrameLoops, NoFrameOfAnyLoopAllocates) {
    GameInProcess game(GetParam().first, GetParam().second);
    ASSERT_NE(0UL, PantallaCompletaX11::ventana()) << "the frames are not the game's full-screen driver's";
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

INSTANTIATE_TEST_SUITE_P(Sizes, FrameLoops, testing::Values(std::pair{1024, 768}, std::pair{3840, 2160}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& screen) {
                             return std::to_string(screen.param.first) + "x" + std::to_string(screen.param.second);
                         });

}  // namespace

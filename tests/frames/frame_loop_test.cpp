// The game's real timeline in this process on the real library, observed
// through link-time seams: no frame of its loops allocates, counting the
// library's own allocations on the main thread, on a screen of the picture's
// size and on one that the picture is scaled up to.
#include <gtest/gtest.h>

#include <chrono>
#include <utility>

#include "PantallaCompletaX.h"
#include "game_in_process.h"
#include "intro_run.h"
#include "intro_switches.h"

using namespace std::chrono_literals;

namespace {

class FrameLoops : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(FrameLoops, NoFrameOfAnyLoopAllocates) {
    GameInProcess game(GetParam().first, GetParam().second);
    ASSERT_NE(0UL, PantallaCompletaX::ventana()) << "the frames are not the game's full-screen driver's";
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

// Alt+Enter in every phase of the intro, from the full screen into a window and back: the
// same calls in the same order, the same waits, the same frames, none allocating.
TEST(FrameLoopsWithSwitches, ASwitchInEachPhaseChangesNoDrawingNoWaitAndAllocatesNothing) {
    GameInProcess game(1920, 1080);
    ASSERT_NE(0UL, PantallaCompletaX::ventana()) << "the frames are not the game's full-screen driver's";
    const std::vector<timed_calls::Event> plain = runIntro().events;
    // The first logo, the slide, its still end, the burn-out, the caption, the fade-in.
    IntroSwitches switches(game.server(), {1000ms, 2150ms, 3500ms, 4900ms, 6700ms, 8500ms});
    const std::vector<timed_calls::Event> switched = runIntro().events;
    EXPECT_EQ(6, switches.seen()) << "not every Alt+Enter switched";

    ASSERT_EQ(plain.size(), switched.size()) << "another number of calls";
    for (size_t i = 0; i < plain.size(); i++) {
        ASSERT_EQ(plain[i].call, switched[i].call) << "another call at " << i;
        ASSERT_EQ(plain[i].argument, switched[i].argument) << "another wait at " << i;
    }
    const IntroReport report = analyse(switched);
    const IntroReport before = analyse(plain);
    for (size_t phase = 0; phase < report.phases.size(); phase++) {
        const PhaseReport& p = report.phases[phase];
        EXPECT_EQ(before.phases[phase].frames, p.frames) << p.name;
        EXPECT_EQ(0, p.loopAllocations) << "in the frames of the " << p.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameLoops, testing::Values(std::pair{1024, 768}, std::pair{3840, 2160}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& screen) {
                             return std::to_string(screen.param.first) + "x" + std::to_string(screen.param.second);
                         });

}  // namespace

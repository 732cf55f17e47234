// The game's real timeline in this process on the real library, observed
// through link-time seams: no frame of its loops allocates, counting the
// library's own allocations on the main thread, on a screen of the picture's
// size and on one that the picture is scaled up to.
#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

#include "PantallaCompletaX11.h"
#include "game_in_process.h"
#include "intro_run.h"
#include "intro_switches.h"

using namespace std::chrono_literals;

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

// The calls up to and including a wait, each with the wait's length, and how many times in a row they came.
struct Frames {
    std::vector<std::pair<timed_calls::Call, unsigned>> calls;
    int count = 0;
};

std::vector<Frames> framesOf(const std::vector<timed_calls::Event>& events) {
    std::vector<Frames> frames;
    Frames frame;
    for (const timed_calls::Event& event : events) {
        frame.calls.emplace_back(event.call, event.call == timed_calls::Call::Rest ? event.argument : 0);
        if (event.call != timed_calls::Call::Rest) continue;
        if (!frames.empty() && frames.back().calls == frame.calls) {
            frames.back().count++;
        } else {
            frame.count = 1;
            frames.push_back(frame);
        }
        frame.calls.clear();
    }
    if (!frame.calls.empty()) frames.push_back(frame);
    return frames;
}

// Alt+Enter in every phase of the intro, from the full screen into a window and back: the
// same calls in the same order, the same waits, the same frames (the slide's as many as its
// random steps make), none allocating.
TEST(FrameLoopsWithSwitches, ASwitchInEachPhaseChangesNoDrawingNoWaitAndAllocatesNothing) {
    GameInProcess game(1920, 1080);
    ASSERT_NE(0UL, PantallaCompletaX11::ventana()) << "the frames are not the game's full-screen driver's";
    const std::vector<timed_calls::Event> plain = runIntro().events;
    // The first logo, the slide, its still end, the burn-out, the caption, the fade-in.
    IntroSwitches switches(game.server(), {1000ms, 2150ms, 3500ms, 4900ms, 6700ms, 8500ms});
    const std::vector<timed_calls::Event> switched = runIntro().events;
    EXPECT_EQ(6, switches.seen()) << "not every Alt+Enter switched";

    const std::vector<Frames> before = framesOf(plain), after = framesOf(switched);
    ASSERT_EQ(before.size(), after.size()) << "another sequence of frames";
    for (size_t i = 0; i < before.size(); i++) {
        EXPECT_EQ(before[i].calls, after[i].calls) << "other calls or waits in run " << i << " of frames";
        // The slide's steps are drawn at random: how many frames it takes varies from run to run.
        if (before[i].calls.front().first != timed_calls::Call::Rand) {
            EXPECT_EQ(before[i].count, after[i].count) << "another number of frames in run " << i;
        }
    }
    for (const PhaseReport& phase : analyse(switched).phases) {
        EXPECT_EQ(0, phase.loopAllocations) << "in the frames of the " << phase.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameLoops, testing::Values(std::pair{1024, 768}, std::pair{3840, 2160}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& screen) {
                             return std::to_string(screen.param.first) + "x" + std::to_string(screen.param.second);
                         });

}  // namespace

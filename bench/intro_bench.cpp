// The whole intro, the game's real timeline run once in this process on the
// real library: each phase's length against its ideal (the sum of its waits),
// where the excess goes, and the allocations of its frame loops.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PantallaCompleta.h"

#include "game_in_process.h"
#include "intro_run.h"
#include "intro_switches.h"

namespace {

double share(const PhaseReport& phase, Share s) {
    return phase.ms[static_cast<int>(s)];
}

void printStartUp(const GameInProcess& game, const IntroRun& run) {
    std::printf("Start-up in this process, ms:");
    for (const auto& [step, ms] : game.startUp()) std::printf("  %s %.1f", step.c_str(), ms);
    double firstWait = 0;
    for (const timed_calls::Event& e : run.events) {
        if (e.call == timed_calls::Call::Rest) {
            firstWait = e.entry;
            break;
        }
    }
    std::printf("\n  Presentacion built (datafile, layout, canvas) %.1f; timeline start to first logo drawn %.1f\n\n",
                run.constructionMs, firstWait - run.events.front().entry);
}

void printPhase(const PhaseReport& p) {
    std::printf("%-12s %9.1f %9.1f %6.3f", p.name.c_str(), p.measuredMs, p.idealMs,
                p.idealMs > 0 ? p.measuredMs / p.idealMs : 0.0);
    if (p.frames > 0 && p.frameWaitMs > 0) {
        const double perFrame = p.drawingMs() / p.frames;
        std::printf(" %6d %7.2f %6.2f", p.frames, perFrame, perFrame / p.frameWaitMs);
    } else {
        std::printf(" %6s %7s %6s", "", "", "");
    }
    for (Share s :
         {Share::Mask, Share::Fill, Share::Sprite, Share::Copy, Share::CopyToScreen, Share::SetUp, Share::Glue}) {
        std::printf(" %7.1f", share(p, s));
    }
    std::printf(" %9.2f %6ld\n", share(p, Share::Wait) - p.idealMs, p.loopAllocations);
}

void printReport(const IntroReport& r) {
    std::printf("%-12s %9s %9s %6s %6s %7s %6s %7s %7s %7s %7s %7s %7s %7s %9s %6s\n", "phase", "measured", "ideal",
                "ratio", "frames", "draw/f", "/wait", "mask", "fill", "sprite", "copy", "screen", "set-up", "glue",
                "overslept", "allocs");
    for (const PhaseReport& p : r.phases) printPhase(p);
    printPhase(r.whole);
    std::printf("(ms; draw/f: drawing per frame outside waits and set-up; allocs: in the frame loops)\n\n");

    const PhaseReport& w = r.whole;
    const double excess = w.measuredMs - w.idealMs;
    const double passes = w.passesMs();
    const double overslept = share(w, Share::Wait) - w.idealMs;
    std::printf("slide calls: %d; ideal = 2000 + 10 x %d + 2000 + 60 x 20 + 2000 + 128 x 10 = %.0f ms\n", r.slideCalls,
                r.slideCalls - 1, w.idealMs);
    std::printf("whole intro / ideal: %.3f (%.1f ms over)\n", w.measuredMs / w.idealMs, excess);
    std::printf(
        "  explained by the prescribed passes: %.1f ms (%.1f %%): mask %.1f, fill %.1f, sprite %.1f, "
        "copy %.1f, copy to screen %.1f\n",
        passes, 100 * passes / excess, share(w, Share::Mask), share(w, Share::Fill), share(w, Share::Sprite),
        share(w, Share::Copy), share(w, Share::CopyToScreen));
    std::printf("  the rest: %.1f ms (%.1f %%): waits overslept %.1f, set-up %.1f, glue %.1f\n", excess - passes,
                100 * (excess - passes) / excess, overslept, share(w, Share::SetUp), share(w, Share::Glue));
    std::printf("whole intro / (ideal + prescribed passes): %.4f (target <= 1.05)\n",
                w.measuredMs / (w.idealMs + passes));
    std::printf("allocations in the frame loops (main thread, library included): %ld (target 0)\n", w.loopAllocations);
}

// What showing the frames cost on this screen: the presenter's thread copies
// each frame's rows and waits for the X server to scale and show them, while
// the intro draws on.
void printPresenter(int width, int height) {
    const PantallaPresentador::Cifras presents = PantallaCompleta::presentaciones();
    const double perPresent = presents.cuantas > 0 ? presents.milisegundos / presents.cuantas : 0;
    const int fitHeight = std::min(height, width * 3 / 4);
    std::printf(
        "presenter on %d x %d (the picture %d x %d): %ld presents, %.3f ms each, %.3f ms per million "
        "pixels shown\n",
        width, height, fitHeight * 4 / 3, fitHeight, presents.cuantas, perPresent,
        perPresent / (fitHeight * 4.0 / 3 * fitHeight / 1e6));
}

}  // namespace

// The screen's size as WIDTHxHEIGHT, 1024x768 by default; "unshared" for a server
// without the shared-memory extension, to which the presenter sends each picture;
// "switches" for Alt+Enter twice during the intro, into a window in the slide and back in the fade-in.
int main(int argc, char** argv) {
    int width = 1024, height = 768;
    const bool unshared = argc > 2 && std::string(argv[2]) == "unshared";
    const bool switched = argc > 2 && std::string(argv[2]) == "switches";
    if ((argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) || (argc > 2 && !unshared && !switched)) {
        std::fprintf(stderr, "usage: intro_bench [WIDTHxHEIGHT [unshared | switches]]\n");
        return 2;
    }
    GameInProcess game(width, height, unshared ? XServer::Kind::XvfbWithoutSharedMemory : XServer::Kind::Xvfb);
    std::unique_ptr<IntroSwitches> switches;
    if (switched) {
        switches = std::make_unique<IntroSwitches>(
            game.server(),
            std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(2150), std::chrono::milliseconds(8500)});
    }
    const IntroRun run = runIntro();
    if (switches) std::printf("switches seen: %d of 2\n", switches->seen());
    printStartUp(game, run);
    printReport(analyse(run.events));
    printPresenter(width, height);
    return 0;
}

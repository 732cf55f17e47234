/*
 * Records the screen while the game plays its intro, ends it with Escape, then finds the phases in
 * the stopped recording.
 */
#include "watched_intro.h"

#include "game_run.h"
#include "screen_recording.h"

using namespace std::chrono_literals;

WatchedIntro WatchedIntro::play(const XServer& server, const IntroPictures& intro,
                                const std::function<Process&()>& start) {
    ScreenRecording recording(server, INTRO_CAPTURE_INTERVAL);
    Process& game = start();
    WatchedIntro run;
    waitFor([&] { return showsPrompt(recording.latest(), intro) || !game.running(); }, INTRO_TIMEOUT);
    // The wait also ends when the game exits or time runs out, so the latest screen is checked
    // again.
    run.promptShown = showsPrompt(recording.latest(), intro);

    server.pressKey("Escape");
    run.status = game.wait(60s);
    server.keyUp("Escape");
    recording.stop();

    run.phases = IntroPhases::find(recording, intro);
    if (run.phases.prompt) run.promptScreen = recording.frame(*run.phases.prompt);
    return run;
}

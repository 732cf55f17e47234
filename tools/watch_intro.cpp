// Watches the intro that plays on $DISPLAY, as scripts/record runs it: waits for
// the prompt, then leaves one screenshot per phase in the output directory and
// prints, as shell assignments, when and where the sound is in the capture.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "file_growth.h"
#include "intro_phases.h"
#include "recorded_sound.h"

using namespace std::chrono_literals;

namespace {

// Steady time has no calendar epoch, so the distance from now is carried over to the wall clock: a
// moment 3 s ago becomes the wall time less 3 s.
double epochSeconds(SteadyTime time) {
    const auto wall = std::chrono::system_clock::now() + (time - std::chrono::steady_clock::now());
    return std::chrono::duration<double>(wall.time_since_epoch()).count();
}

SteadyTime middle(const TimeWindow& window) {
    return window.after + (window.by - window.after) / 2;
}

bool waitForPrompt(const ScreenRecording& recording, const IntroPictures& intro, pid_t game) {
    const auto deadline = std::chrono::steady_clock::now() + INTRO_TIMEOUT;
    // Signal 0 delivers nothing and only tests that the process exists, so a game that ends early
    // stops the wait before the deadline.
    while (kill(game, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
        if (showsPrompt(recording.latest(), intro)) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// The phases' frames, and the midway frames of the slide, the burn-out and the fade-in.
bool savePhases(const ScreenRecording& recording, const IntroPhases& phases, const std::string& directory) {
    // All four must be present before they are dereferenced below.
    if (!phases.firstLogo || !phases.assembled || !phases.caption || !phases.prompt) return false;
    // The + 1 rounds the midpoint up: frames 10 and 15 give 13, and the neighbours 10 and 11 give
    // 11.
    const size_t frames[] = {*phases.firstLogo, (*phases.firstLogo + *phases.assembled + 1) / 2,
                             *phases.assembled, (*phases.assembled + *phases.caption + 1) / 2,
                             *phases.caption,   (*phases.caption + *phases.prompt + 1) / 2,
                             *phases.prompt};
    // The files run from phase-1.ppm to phase-7.ppm in the order of the intro.
    int number = 1;
    for (size_t frame : frames)
        recording.frame(frame).savePpm(directory + "/phase-" + std::to_string(number++) + ".ppm");
    return true;
}

// Links two clocks: the place of the first audible sound in the capture becomes a byte offset, and
// the file's growth tells between which moments that byte was written. A silent capture, or a byte
// with no known window, prints nothing, and main still returns 0.
void printSound(const std::string& capture, const FileGrowth& growth) {
    const std::optional<Audible> audible = recorded_sound::audible(capture);
    const std::optional<TimeWindow> start =
        audible ? growth.written(recorded_sound::byteAt(audible->begin)) : std::nullopt;
    if (!start) return;
    std::printf("sound_start=%.3f\nsound_skip=%.6f\nsound_length=%.6f\n", epochSeconds(middle(*start)), audible->begin,
                audible->seconds());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || !std::getenv("DISPLAY")) {
        std::cerr << "usage: DISPLAY=... watch_intro RUN_DIRECTORY SOUND_CAPTURE OUTPUT_DIRECTORY GAME_PID\n";
        return 2;
    }
    const IntroPictures intro(argv[1]);
    XServer server(std::getenv("DISPLAY"));
    // Both watchers start before the wait, so that the phases and the sound leading up to the
    // prompt are caught.
    ScreenRecording recording(server, INTRO_CAPTURE_INTERVAL);
    FileGrowth growth(argv[2], recorded_sound::POLL_INTERVAL);

    const bool prompt = waitForPrompt(recording, intro, static_cast<pid_t>(std::atol(argv[4])));
    // Both stop before the frames are searched and the growth is read, on the failing path as
    // well.
    recording.stop();
    growth.stop();
    if (!prompt) {
        std::cerr << "watch_intro: the prompt never showed\n";
        return 1;
    }
    if (!savePhases(recording, IntroPhases::find(recording, intro), argv[3])) {
        std::cerr << "watch_intro: a phase of the intro never showed as it should\n";
        return 1;
    }
    printSound(argv[2], growth);
    return 0;
}

#ifndef SEAMS_INTRO_RUN_H
#define SEAMS_INTRO_RUN_H

#include <array>
#include <string>
#include <vector>

#include "timed_calls.h"

// Where the time of the intro goes.
enum class Share {
    Wait,          // inside rest
    Mask,          // the per-pixel alpha pass
    Fill,          // translucent fills and clearing, with their blender and colour
    Sprite,        // sprites drawn onto the canvas or the screen, with the slide's step
    Copy,          // blits between memory bitmaps
    CopyToScreen,  // blits onto the screen
    SetUp,         // loading, starting and freeing the sound, creating and freeing bitmaps
    Glue,          // the rest: loops, text, drawing mode, anything between observed calls
};
const int SHARES = 8;
const char* shareName(Share share);
bool isPrescribedPass(Share share);

using Shares = std::array<double, SHARES>;

struct PhaseReport {
    std::string name;
    double idealMs = 0;
    double measuredMs = 0;
    int frames = 0;  // frames of its loop, 0 for a phase without one
    unsigned frameWaitMs = 0;
    Shares ms{};
    Shares allocations{};
    // Allocations from its loop's first drawing call to its loop's last wait.
    long loopAllocations = 0;
    double drawingMs() const;  // outside waits and set-up
    double passesMs() const;   // in the prescribed passes
};

struct IntroReport {
    std::vector<PhaseReport> phases;
    int slideCalls = 0;
    PhaseReport whole;
};

// The real timeline of the game, on the Presentacion built as the game builds
// it, observed through the seams (timed_calls); the library must be started.
struct IntroRun {
    double constructionMs = 0;  // the Presentacion built: datafile loaded, layout, canvas
    std::vector<timed_calls::Event> events;
};
IntroRun runIntro();

// Splits the observed run into its six phases and each phase's time and
// allocations into shares.
IntroReport analyse(const std::vector<timed_calls::Event>& events);

#endif

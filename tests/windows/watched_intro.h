#ifndef WINDOWS_WATCHED_INTRO_H
#define WINDOWS_WATCHED_INTRO_H

#include <chrono>
#include <functional>

#include "image.h"
#include "intro_phases.h"
#include "intro_pictures.h"
#include "process.h"
#include "x_server.h"

// A run of the game under Wine recorded from its start: nothing is pressed or
// moved until the prompt is on screen or the game has ended; then Escape is held.
struct WatchedIntro {
    bool promptShown = false;
    IntroPhases phases;  // each mark of the intro after the one before, the prompt last
    Image promptScreen;  // the recorded screen that first shows the prompt; empty without one
    ExitStatus status;

    // |start| starts the game and gives its process.
    static WatchedIntro play(const XServer& server, const IntroPictures& intro, const std::function<Process&()>& start);
};

#endif

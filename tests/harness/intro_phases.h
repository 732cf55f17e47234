#ifndef HARNESS_INTRO_PHASES_H
#define HARNESS_INTRO_PHASES_H

#include <optional>

#include "intro_pictures.h"
#include "screen_recording.h"

// Where the phases of the intro lie in a recording of the screen, by the frames
// that mark them, each the first after the one before: the first logo alone, the
// assembled logo, the caption and the prompt. The slide's frames lie between the
// first two, the burn-out's between the assembled logo and the caption, the
// fade-in's between the caption and the prompt.
struct IntroPhases {
    std::optional<size_t> firstLogo, assembled, caption, prompt;

    static IntroPhases find(const ScreenRecording& recording, const IntroPictures& intro);
};

bool showsCaption(const Image& screen, const IntroPictures& intro);
bool showsPrompt(const Image& screen, const IntroPictures& intro);

#endif

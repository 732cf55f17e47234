#ifndef HARNESS_INTRO_PHASES_H
#define HARNESS_INTRO_PHASES_H

#include <chrono>
#include <optional>

#include "intro_pictures.h"
#include "screen_mark.h"
#include "screen_recording.h"

// The intro lasts about 12 s, longer under a loaded Wine; far beyond that the program hangs.
constexpr std::chrono::seconds INTRO_TIMEOUT{180};
// Screenshots of the intro come at this rate at best: the slide's 10 ms frames
// are not all caught, so the checks hold for every frame that is.
constexpr std::chrono::milliseconds INTRO_CAPTURE_INTERVAL{20};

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

// The marks of the phases that the tests wait for on a 1024 x 768 screen: anything drawn
// where the first logo stands, the caption and the prompt in their boxes.
ScreenMark firstLogoMark(const IntroPictures& intro);
ScreenMark captionMark(const IntroPictures& intro);
ScreenMark promptMark(const IntroPictures& intro);

// The title pixels that the fade-in's last level draws in full colour, on screen
// and beside the prompt, and how many of them |screen| does not show where the
// centred title has them: off by more than |tolerance| (the differences of the three
// components summed) there and at every pixel up to |reach| from there. A scaled
// picture comes back near its colours and places, not at them.
struct FullColourTitle {
    long opaque = 0;
    long wrong = 0;
};
FullColourTitle fullColourTitle(const Image& screen, const IntroPictures& intro, int tolerance = 0, int reach = 0);

#endif

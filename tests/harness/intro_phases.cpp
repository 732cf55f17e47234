/*
 * Recognises the moments of the intro by comparing screenshots with the reference pictures of
 * IntroPictures. find runs four tests over a recording in the order of the phases, and the mark
 * functions wrap the same caption and prompt tests for a wait. fullColourTitle counts pixels
 * instead, with a margin for colour and place.
 */
#include "intro_phases.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {
// The last fade-in level: weights of brightness value - 1, full from 256 up.
const int OPAQUE_AT_LAST = 256;
}  // namespace

IntroPhases IntroPhases::find(const ScreenRecording& recording, const IntroPictures& intro) {
    IntroPhases phases;
    // Each entry pairs the field to fill with its test, so the order here is the order of the
    // search.
    const std::pair<std::optional<size_t>*, std::function<bool(const Image&)>> marks[] = {
        {&phases.firstLogo, [&](const Image& s) { return s.contains(intro.firstLogoScreen, 0, 0); }},
        {&phases.assembled, [&](const Image& s) { return s.contains(intro.assembledScreen, 0, 0); }},
        {&phases.caption, [&](const Image& s) { return showsCaption(s, intro); }},
        {&phases.prompt, [&](const Image& s) { return showsPrompt(s, intro); }},
    };
    // A mark never found leaves the next to be looked for after the last one found.
    size_t from = 0;
    for (const auto& [found, test] : marks) {
        for (size_t i = from; i < recording.size() && !*found; i++)
            if (test(recording.frame(i))) *found = i;
        // The next search starts one frame on, so one frame cannot mark two phases: a first logo
        // at frame 3 has the assembled logo looked for from frame 4.
        if (*found) from = **found + 1;
    }
    return phases;
}

bool showsCaption(const Image& screen, const IntroPictures& intro) {
    const Area box = intro.captionBox();
    return screen.contains(intro.caption, box.x, box.y);
}

bool showsPrompt(const Image& screen, const IntroPictures& intro) {
    const Area box = intro.promptBox();
    return screen.contains(intro.prompt, box.x, box.y);
}

ScreenMark firstLogoMark(const IntroPictures& intro) {
    const Area logo{intro.emblemX, intro.posY, intro.emblem.width(), intro.emblem.height()};
    // The rectangle is captured by value because the test outlives this function. |part| must hold
    // all of it, or at throws.
    return {"the first logo", logo, [logo](const Image& part) {
                return part.count(logo.x, logo.y, logo.w, logo.h, [](Rgb c) { return !isBlack(c); }) > 0;
            }};
}

ScreenMark captionMark(const IntroPictures& intro) {
    // The test keeps a reference, so |intro| must outlive the mark.
    return {"the caption", intro.captionBox(), [&intro](const Image& part) { return showsCaption(part, intro); }};
}

ScreenMark promptMark(const IntroPictures& intro) {
    return {"the prompt", intro.promptBox(), [&intro](const Image& part) { return showsPrompt(part, intro); }};
}

namespace {
int difference(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Whether |screen| shows |colour| within |tolerance| at (x, y) or |reach| pixels from it.
bool showsNear(const Image& screen, int x, int y, Rgb colour, int tolerance, int reach) {
    const Area& held = screen.area();
    // Clipped to what |screen| holds, as a grab may end within the reach; with no pixel left the
    // answer is false.
    for (int ny = std::max(held.y, y - reach); ny <= std::min(held.y + held.h - 1, y + reach); ny++)
        for (int nx = std::max(held.x, x - reach); nx <= std::min(held.x + held.w - 1, x + reach); nx++)
            if (difference(screen.at(nx, ny), colour) <= tolerance) return true;
    return false;
}
}  // namespace

FullColourTitle fullColourTitle(const Image& screen, const IntroPictures& intro, int tolerance, int reach) {
    const Image& title = intro.title;
    const Area area = intro.titleArea();
    FullColourTitle pixels;
    for (int y = 0; y < title.height(); y++)
        for (int x = 0; x < title.width(); x++) {
            const int sx = area.x + x;
            const int sy = area.y + y;
            // A value of 256 needs components that sum to 512: (255, 255, 2) counts, while (255,
            // 255, 0) and the mask colour give 255 and are passed over.
            if (brightnessValue(title.at(x, y)) < OPAQUE_AT_LAST || !IntroPictures::screen().contains(sx, sy) ||
                intro.promptBox().contains(sx, sy))
                continue;
            pixels.opaque++;
            if (!showsNear(screen, sx, sy, title.at(x, y), tolerance, reach)) pixels.wrong++;
        }
    return pixels;
}

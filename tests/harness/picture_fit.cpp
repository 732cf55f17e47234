#include "picture_fit.h"

#include <algorithm>
#include <cmath>

#include "intro_phases.h"

namespace {
// Scaled by a smooth filter, a pixel of the picture comes back near its colour, not at it,
// where its neighbours differ: as near as this, its components' differences summed...
const int NEAR_COLOUR = 96;
// ...for this share of the title's full-colour pixels at least;
const double TITLE_IN_PLACE = 0.8;
// and the prompt's letters come back at least this much brighter than the box around them.
const int PROMPT_CONTRAST = 80;

int brightness(Rgb c) {
    return (c.r + c.g + c.b) / 3;
}

bool titleInPlace(const Image& picture, const IntroPictures& intro) {
    const FullColourTitle title = fullColourTitle(picture, intro, NEAR_COLOUR);
    return title.opaque > 0 && title.wrong <= (1 - TITLE_IN_PLACE) * static_cast<double>(title.opaque);
}

// The prompt's letters against the black box they are written on.
bool promptReadable(const Image& picture, const IntroPictures& intro) {
    const Area box = intro.promptBox();
    long letters = 0, letterSum = 0, ground = 0, groundSum = 0;
    for (int y = 0; y < box.h; y++)
        for (int x = 0; x < box.w; x++) {
            const int value = brightness(picture.at(box.x + x, box.y + y));
            if (isWhite(intro.prompt.at(x, y))) {
                letters++;
                letterSum += value;
            } else {
                ground++;
                groundSum += value;
            }
        }
    return letters > 0 && ground > 0 && letterSum / letters - groundSum / ground >= PROMPT_CONTRAST;
}
}  // namespace

PictureFit::PictureFit(int screenWidth, int screenHeight) {
    const double scale = std::min(static_cast<double>(screenWidth) / IntroPictures::SCREEN_WIDTH,
                                  static_cast<double>(screenHeight) / IntroPictures::SCREEN_HEIGHT);
    const int w = static_cast<int>(std::lround(IntroPictures::SCREEN_WIDTH * scale));
    const int h = static_cast<int>(std::lround(IntroPictures::SCREEN_HEIGHT * scale));
    place_ = {(screenWidth - w) / 2, (screenHeight - h) / 2, w, h};
}

Image PictureFit::unfitted(const Image& screen) const {
    Image picture(IntroPictures::SCREEN_WIDTH, IntroPictures::SCREEN_HEIGHT);
    for (int y = 0; y < picture.height(); y++)
        for (int x = 0; x < picture.width(); x++) {
            const int sx = place_.x + (2 * x + 1) * place_.w / (2 * picture.width());
            const int sy = place_.y + (2 * y + 1) * place_.h / (2 * picture.height());
            picture.set(x, y, screen.at(sx, sy));
        }
    return picture;
}

long PictureFit::litAround(const Image& screen) const {
    const Area inner{place_.x - 1, place_.y - 1, place_.w + 2, place_.h + 2};
    long lit = 0;
    for (int y = 0; y < screen.height(); y++)
        for (int x = 0; x < screen.width(); x++)
            if (!inner.contains(x, y) && !isBlack(screen.at(x, y))) lit++;
    return lit;
}

bool PictureFit::showsPrompt(const Image& screen, const IntroPictures& intro) const {
    const Image picture = unfitted(screen);
    return titleInPlace(picture, intro) && promptReadable(picture, intro);
}

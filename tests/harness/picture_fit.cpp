/*
 * Computes where the intro's picture lies on a screen of another size and judges what is shown
 * there. One way, smoothlyScaled makes a reference at the place's size, which nearShare and
 * meanDifference compare with a screen. The other way, unfitted samples the screen back to the
 * picture's own coordinates, where the title and prompt checks read it. The marks grab just the
 * rectangle that this sampling needs, so promptRegion, onScreen and unfitted must agree on it.
 */
#include "picture_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "intro_phases.h"

namespace {
// Scaled by a smooth filter and brought back, a pixel of the picture comes back near its
// colour, not at it, where its neighbours differ, and the fit's place may be rounded
// either way: as near as this, its components' differences summed, within this reach...
const int NEAR_COLOUR = 96;
// promptRegion widens the grab by this too, so both follow a change here.
const int REACH = 1;
// ...for this share of the title's full-colour pixels at least.
const double TITLE_IN_PLACE = 0.9;
// The prompt's letters come back light near where they are, and the box they are written
// on dark away from them, for this share of each.
const int LIGHT = 140;
// A brightness from 61 to 139 is neither light nor dark and counts for neither share.
const int DARK = 60;
const double PROMPT_IN_PLACE = 0.75;

// The mean, 0 to 255, and not the halved sum of brightnessValue, which goes up to 382.
int brightness(Rgb c) {
    return (c.r + c.g + c.b) / 3;
}

bool titleInPlace(const Image& picture, const IntroPictures& intro) {
    const FullColourTitle title = fullColourTitle(picture, intro, NEAR_COLOUR, REACH);
    // Without the first test a title with no full-colour pixels would pass, as 0 <= 0. Of 1005
    // such pixels, 100 may be wrong but not 101.
    return title.opaque > 0 && title.wrong <= (1 - TITLE_IN_PLACE) * static_cast<double>(title.opaque);
}

// The brightest and the darkest pixel of |picture| up to |reach| from (x, y).
std::pair<int, int> brightnessAround(const Image& picture, int x, int y, int reach) {
    // Each starts at the opposite extreme so that the first pixel read replaces it; where nothing
    // is held, brightest stays 0 and no letter counts as light.
    int brightest = 0, darkest = 255;
    const Area& held = picture.area();
    for (int ny = std::max(held.y, y - reach); ny <= std::min(held.y + held.h - 1, y + reach); ny++)
        for (int nx = std::max(held.x, x - reach); nx <= std::min(held.x + held.w - 1, x + reach); nx++) {
            const int value = brightness(picture.at(nx, ny));
            brightest = std::max(brightest, value);
            darkest = std::min(darkest, value);
        }
    return {brightest, darkest};
}

bool promptReadable(const Image& picture, const IntroPictures& intro) {
    const Area box = intro.promptBox();
    long letters = 0, lightLetters = 0, ground = 0, darkGround = 0;
    for (int y = 0; y < box.h; y++)
        for (int x = 0; x < box.w; x++) {
            const int px = box.x + x, py = box.y + y;
            // Only pure white pixels count as letters, and only pixels with nothing but black
            // around them as ground. The letters' edges, which scaling blends, are left out of
            // both.
            if (isWhite(intro.prompt.at(x, y))) {
                letters++;
                // A letter may have moved by a pixel, so a light neighbour will do. The ground is
                // tested at the pixel itself, its surroundings being black already.
                if (brightnessAround(picture, px, py, REACH).first >= LIGHT) lightLetters++;
            } else if (brightnessAround(intro.prompt, x, y, REACH).first == 0) {
                ground++;
                if (brightness(picture.at(px, py)) <= DARK) darkGround++;
            }
        }
    // Both shares are needed: an all-white screen would satisfy the letters and an all-black one
    // the ground.
    return letters > 0 && ground > 0 && lightLetters >= PROMPT_IN_PLACE * static_cast<double>(letters) &&
           darkGround >= PROMPT_IN_PLACE * static_cast<double>(ground);
}

// Where each of |to| samples falls among |from| ones: the first of the two mixed and the
// second's weight.
std::vector<std::pair<int, double>> samples(int from, int to) {
    std::vector<std::pair<int, double>> result;
    for (int i = 0; i < to; i++) {
        // Pixel centres lie at half steps, hence the two 0.5 terms. From 4 samples to 2, the first
        // falls at 0.5 * 4 / 2 - 0.5 = 0.5, an even mix of samples 0 and 1. From 2 to 4 it falls
        // at -0.25 and is clamped to 0, which repeats the edge. |from| must be at least 1, or the
        // clamp's bounds cross.
        const double at = std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
        const int first = static_cast<int>(at);
        result.emplace_back(first, at - first);
    }
    return result;
}

}  // namespace

Image smoothlyScaled(const Image& picture, int width, int height) {
    const auto across = samples(picture.width(), width);
    const auto down = samples(picture.height(), height);
    // Across first, each component kept exact, then down.
    std::vector<std::array<double, 3>> wide(static_cast<size_t>(width) * picture.height());
    // The intermediate has the new width but still the old height. |picture| is read from (0, 0),
    // so it must be a whole picture, not a part placed elsewhere.
    for (int y = 0; y < picture.height(); y++)
        for (int x = 0; x < width; x++) {
            const auto [first, weight] = across[x];
            // At the last column the weight is 0, but the second pixel is still read and so must
            // exist.
            const Rgb a = picture.at(first, y), b = picture.at(std::min(first + 1, picture.width() - 1), y);
            wide[static_cast<size_t>(y) * width + x] = {a.r + (b.r - a.r) * weight, a.g + (b.g - a.g) * weight,
                                                        a.b + (b.b - a.b) * weight};
        }
    Image result(width, height);
    for (int y = 0; y < height; y++) {
        const int first = down[y].first;
        const double weight = down[y].second;
        const int second = std::min(first + 1, picture.height() - 1);
        for (int x = 0; x < width; x++) {
            const auto& a = wide[static_cast<size_t>(first) * width + x];
            const auto& b = wide[static_cast<size_t>(second) * width + x];
            // The one rounding is here; rounding the first pass as well would add an error that
            // meanDifference could take for a shift in brightness.
            const auto mix = [&](int c) { return static_cast<int>(std::lround(a[c] + (b[c] - a[c]) * weight)); };
            result.set(x, y, Rgb{mix(0), mix(1), mix(2)});
        }
    }
    return result;
}

double meanDifference(const Image& actual, const Image& expected) {
    long sum = 0;
    for (int y = 0; y < expected.height(); y++)
        for (int x = 0; x < expected.width(); x++) {
            const Rgb a = actual.at(x, y), b = expected.at(x, y);
            // The signs are kept so that scattered errors cancel and a steady shift remains: +3
            // and -3 add up to 0.
            sum += (a.r - b.r) + (a.g - b.g) + (a.b - b.b);
        }
    return static_cast<double>(sum) / (3.0 * expected.width() * expected.height());
}

PictureFit::PictureFit(int screenWidth, int screenHeight) {
    // The smaller ratio wins, so the picture fits both ways. On 1920 x 1080 the ratios are 1.875
    // and 1.40625, which gives 1440 x 1080 at (240, 0).
    const double scale = std::min(static_cast<double>(screenWidth) / IntroPictures::SCREEN_WIDTH,
                                  static_cast<double>(screenHeight) / IntroPictures::SCREEN_HEIGHT);
    const int w = static_cast<int>(std::lround(IntroPictures::SCREEN_WIDTH * scale));
    const int h = static_cast<int>(std::lround(IntroPictures::SCREEN_HEIGHT * scale));
    place_ = {(screenWidth - w) / 2, (screenHeight - h) / 2, w, h};
}

PictureFit::PictureFit(const Area& place) : place_(place) {
}

Image PictureFit::scaled(const Image& picture) const {
    return smoothlyScaled(picture, place_.w, place_.h);
}

double PictureFit::nearShare(const Image& screen, const Image& expected, int tolerance) const {
    return nearShare(screen, expected, tolerance, {0, 0, place_.w, place_.h});
}

double PictureFit::nearShare(const Image& screen, const Image& expected, int tolerance, const Area& part) const {
    long near = 0;
    for (int y = part.y; y < part.y + part.h; y++)
        for (int x = part.x; x < part.x + part.w; x++) {
            // |screen| is read at the place's offset, |expected| from its own corner. |part| must
            // not be empty, as its size is the divisor.
            const Rgb a = screen.at(place_.x + x, place_.y + y), b = expected.at(x, y);
            if (std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
                std::abs(a.b - b.b) <= tolerance)
                near++;
        }
    return static_cast<double>(near) / (static_cast<double>(part.w) * part.h);
}

double PictureFit::acrossOf(double x) const {
    return x * place_.w / IntroPictures::SCREEN_WIDTH;
}

double PictureFit::downOf(double y) const {
    return y * place_.h / IntroPictures::SCREEN_HEIGHT;
}

Area PictureFit::fitted(const Area& area) const {
    // The result counts from the place's corner, not the screen's. In a place 1440 wide, columns
    // 10 to 15 fall at 14.06 and 21.09, so x is 14 and the width 8.
    const int x0 = static_cast<int>(std::floor(acrossOf(area.x)));
    const int y0 = static_cast<int>(std::floor(downOf(area.y)));
    const int x1 = std::min(place_.w, static_cast<int>(std::ceil(acrossOf(area.x + area.w))));
    const int y1 = std::min(place_.h, static_cast<int>(std::ceil(downOf(area.y + area.h))));
    return {x0, y0, x1 - x0, y1 - y0};
}

int PictureFit::sampledX(int x) const {
    // The half step keeps the sample inside the place: with 1440 columns from 240, column 0 is
    // read at 240 and column 1023 at 240 + 1439 = 1679, the last one.
    return place_.x + static_cast<int>(acrossOf(x + 0.5));
}

int PictureFit::sampledY(int y) const {
    return place_.y + static_cast<int>(downOf(y + 0.5));
}

Image PictureFit::unfitted(const Image& screen, const Area& part) const {
    Image picture(part);
    // The result keeps the picture's coordinates, so a part can be checked by the same code as the
    // whole; |screen| likewise is read in screen coordinates.
    for (int y = part.y; y < part.y + part.h; y++)
        for (int x = part.x; x < part.x + part.w; x++) picture.set(x, y, screen.at(sampledX(x), sampledY(y)));
    return picture;
}

Area PictureFit::onScreen(const Area& part) const {
    const int left = sampledX(part.x), top = sampledY(part.y);
    // Samples move only rightwards and downwards as the picture's pixels do, so the first and the
    // last one bound them all; the 1 added takes in the last.
    return {left, top, sampledX(part.x + part.w - 1) - left + 1, sampledY(part.y + part.h - 1) - top + 1};
}

long PictureFit::litAround(const Image& screen) const {
    // Where the place touches the screen's edge this reaches beyond it, which does no harm as it
    // is only used to leave pixels out.
    const Area inner{place_.x - 1, place_.y - 1, place_.w + 2, place_.h + 2};
    long lit = 0;
    for (int y = 0; y < screen.height(); y++)
        for (int x = 0; x < screen.width(); x++)
            if (!inner.contains(x, y) && !isBlack(screen.at(x, y))) lit++;
    return lit;
}

namespace {
// What titleInPlace and promptReadable read of the picture: the title and the prompt, with
// the reach around them, within the screen.
Area promptRegion(const IntroPictures& intro) {
    const Area title = intro.titleArea(), prompt = intro.promptBox();
    // One rectangle around both areas. The checks clip their reach to what is held, so a missing
    // margin would not throw but would quietly make them stricter.
    const int left = std::max(0, std::min(title.x, prompt.x) - REACH);
    const int top = std::max(0, std::min(title.y, prompt.y) - REACH);
    const int right = std::min(IntroPictures::SCREEN_WIDTH, std::max(title.x + title.w, prompt.x + prompt.w) + REACH);
    const int bottom = std::min(IntroPictures::SCREEN_HEIGHT, std::max(title.y + title.h, prompt.y + prompt.h) + REACH);
    return {left, top, right - left, bottom - top};
}
}  // namespace

bool PictureFit::showsPrompt(const Image& screen, const IntroPictures& intro) const {
    const Image picture = unfitted(screen, promptRegion(intro));
    return titleInPlace(picture, intro) && promptReadable(picture, intro);
}

ScreenMark PictureFit::promptMark(const IntroPictures& intro) const {
    // The test keeps this object and |intro| by reference, so both must outlive the mark.
    return {"the prompt under the title where the fit puts them", onScreen(promptRegion(intro)),
            [this, &intro](const Image& part) { return showsPrompt(part, intro); }};
}

ScreenMark PictureFit::firstLogoMark(const IntroPictures& intro) const {
    const ScreenMark own = ::firstLogoMark(intro);
    // Only the rectangle of the plain mark is reused, since its test counts in the picture's
    // coordinates. This one counts over all that |part| holds, so it must be given just the grab:
    // on a whole screenshot any lit pixel would satisfy it.
    return {"the first logo where the fit puts it", onScreen(own.area), [](const Image& part) {
                const Area& a = part.area();
                return part.count(a.x, a.y, a.w, a.h, [](Rgb c) { return !isBlack(c); }) > 0;
            }};
}

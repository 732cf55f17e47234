#ifndef HARNESS_PICTURE_FIT_H
#define HARNESS_PICTURE_FIT_H

#include "image.h"
#include "intro_pictures.h"
#include "screen_mark.h"

// |picture| at |width| x |height| as a smooth filter should scale it: bilinear between
// pixel centres, the edges repeated, each component computed exactly and rounded once.
Image smoothlyScaled(const Image& picture, int width, int height);

// The mean of the differences of |actual|'s components from |expected|'s, two pictures of
// one size, with their signs: how much darker (below 0) or lighter it is on average.
double meanDifference(const Image& actual, const Image& expected);

// The game's 1024 x 768 picture on a screen of any size, as the player must see it:
// scaled to fill the screen's width or height, whichever limits it, its shape kept,
// centred, black around it.
class PictureFit {
public:
    // A filter that weighs with 7 or 8 bits (the X server's, the game's own on Windows)
    // where the reference computes exactly may differ from it by a few steps in a
    // component, by more where neighbours differ much: within NEAR for MOSTLY of the
    // pixels...
    static constexpr int NEAR = 8;
    static constexpr double MOSTLY = 0.998;
    // ...and, rounding to the nearest as the reference does, no darker or lighter on
    // average than this, in steps of a component.
    static constexpr double EVEN = 0.25;

    // On a screen (or a monitor) of that size.
    PictureFit(int screenWidth, int screenHeight);
    // At |place|, where the screen's monitor puts it.
    explicit PictureFit(const Area& place);

    // Where the picture lies on the screen.
    const Area& place() const { return place_; }
    // |picture| at the place's size, as a smooth filter should scale it (smoothlyScaled).
    Image scaled(const Image& picture) const;
    // The share of the place's pixels on |screen| (of its |part|, in the place's
    // coordinates, where given) that are near those of |expected|, a picture of the
    // place's size, each component within |tolerance|.
    double nearShare(const Image& screen, const Image& expected, int tolerance = NEAR) const;
    double nearShare(const Image& screen, const Image& expected, int tolerance, const Area& part) const;
    // |area| of the 1024 x 768 picture where the fit puts it in the place, rounded outwards.
    Area fitted(const Area& area) const;
    // The place on |screen| brought back to 1024 x 768, each pixel sampled at the middle of
    // where the scale puts it; |part| of the picture alone, where |screen| holds only its grab.
    Image unfitted(const Image& screen, const Area& part = IntroPictures::screen()) const;
    // The rectangle of the screen that |part| of the picture is sampled from.
    Area onScreen(const Area& part) const;
    // Pixels of |screen| around the place that are not black; the one row or column at
    // each edge of the place that a smooth filter may blend is left out.
    long litAround(const Image& screen) const;
    // Whether |screen| shows the prompt under the faded-in title, where the fit puts them:
    // the title's full-colour pixels in place, the prompt's letters light on dark.
    bool showsPrompt(const Image& screen, const IntroPictures& intro) const;
    // The same as a wait's mark: only the screen under the title and the prompt is grabbed.
    ScreenMark promptMark(const IntroPictures& intro) const;
    // Anything drawn where the fit puts the first logo, as a wait's mark.
    ScreenMark firstLogoMark(const IntroPictures& intro) const;

private:
    // Where a column or row of the picture, or a fraction of one, falls in the place.
    double acrossOf(double x) const;
    double downOf(double y) const;
    // The screen's column and row that a pixel of the picture is sampled at.
    int sampledX(int x) const;
    int sampledY(int y) const;

    Area place_;
};

#endif

#ifndef HARNESS_PICTURE_FIT_H
#define HARNESS_PICTURE_FIT_H

#include "image.h"
#include "intro_pictures.h"
#include "screen_mark.h"

// The game's 1024 x 768 picture on a screen of any size, as the player must see it:
// scaled to fill the screen's width or height, whichever limits it, its shape kept,
// centred, black around it.
class PictureFit {
public:
    PictureFit(int screenWidth, int screenHeight);

    // Where the picture lies on the screen.
    const Area& place() const { return place_; }
    // |picture| at the place's size, as a smooth filter should scale it: bilinear between
    // pixel centres, the edges repeated.
    Image scaled(const Image& picture) const;
    // The share of the place's pixels on |screen| that are near those of |expected|, a
    // picture of the place's size, each component within |tolerance|.
    double nearShare(const Image& screen, const Image& expected, int tolerance) const;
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

private:
    int sampledX(int x) const;
    int sampledY(int y) const;

    Area place_;
};

#endif

#ifndef HARNESS_INTRO_PICTURES_H
#define HARNESS_INTRO_PICTURES_H

#include <memory>
#include <string>

#include "allegro_pictures.h"

// The intro as the game's own files make it: the datafile's pictures, the places
// that the layout gives them on the 1024 x 768 screen, and the screens that the
// viewer must see at the fixed moments, drawn by the library.
class IntroPictures {
public:
    static constexpr int SCREEN_WIDTH = 1024;
    static constexpr int SCREEN_HEIGHT = 768;

    explicit IntroPictures(const std::string& runDirectory);

    static Area screen() { return {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}; }
    // Where the slide and the burn-out draw: the assembled logo's size at (posX, posY).
    Area canvas() const { return {posX, posY, assembledLogo.width(), assembledLogo.height()}; }
    // Where the fade-in draws: the title's size, centred.
    Area titleArea() const;
    Area captionBox() const;
    Area promptBox() const;

    // The canvas of a slide frame: black, the left piece at |left|, the right one over it at |right|.
    Image slideCanvas(int left, int right) const;

    // The datafile's objects, in the order of velmorandia_dat.h.
    Image title, leftPiece, assembledLogo, rightPiece, emblem;
    // The layout.
    int posY, posX, rightStart, rightTarget, leftStart;
    int emblemX;  // where the emblem stands alone first, at posY

    Image firstLogoScreen;  // the emblem alone at its place
    Image assembledScreen;  // the same with the assembled logo on the canvas
    Image caption;          // "Presenta...", white on black
    Image prompt;

private:
    // |picture| of the screen with |canvas| copied over the canvas rectangle.
    Image withCanvas(Image picture, const Image& canvas) const;

    std::unique_ptr<allegro_pictures::Datafile> datafile_;
};

// How bright a pixel counts for the fade-in's mask: the sum of its components halved, 0 to 382.
inline int brightnessValue(Rgb c) {
    return (c.r + c.g + c.b) / 2;
}

inline bool isMaskColour(Rgb c) {
    return c.r == 255 && c.g == 0 && c.b == 255;
}

#endif

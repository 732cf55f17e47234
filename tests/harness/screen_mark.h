#ifndef HARNESS_SCREEN_MARK_H
#define HARNESS_SCREEN_MARK_H

#include <functional>
#include <string>

#include "image.h"

// What a test waits to see on the screen: named for the failure, read from |area| alone.
struct ScreenMark {
    std::string what;
    Area area;
    // Told the grab of |area|, in the screen's coordinates.
    std::function<bool(const Image&)> shown;
    // Where not 0, |area| is of what this window holds, in its own coordinates, whatever covers it.
    unsigned long window = 0;

    // The same area once it no longer shows this.
    ScreenMark gone() const {
        return {what + " gone", area, [shown = shown](const Image& part) { return !shown(part); }, window};
    }
    // The same, read from what |held| holds: a mark made for a screen of the window's size.
    ScreenMark in(unsigned long held) const { return {what + " in the window", area, shown, held}; }
};

#endif

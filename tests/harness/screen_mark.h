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

    // The same area once it no longer shows this.
    ScreenMark gone() const {
        return {what + " gone", area, [shown = shown](const Image& part) { return !shown(part); }};
    }
};

#endif

/*
 * Keeps the pixels row by row in one vector and finds them by coordinates counted from the corner
 * of the rectangle held. Reading, painting and comparing all pass through index, which throws for
 * a pixel outside. So fill and contains settle the bounds before any pixel is touched.
 */
#include "image.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

Image::Image(int width, int height) : Image(Area{0, 0, width, height}) {
}

Image::Image(const Area& area) : area_(area), pixels_(static_cast<size_t>(area.w) * area.h, Rgb{0, 0, 0}) {
}

// A pixel outside the rectangle is an error of the caller's, never another pixel of it.
size_t Image::index(int x, int y) const {
    if (!area_.contains(x, y))
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") out of the image");
    // In a rectangle at (10, 20) that is 4 wide, pixel (11, 22) is entry 2 * 4 + 1 = 9.
    return static_cast<size_t>(y - area_.y) * area_.w + (x - area_.x);
}

Rgb Image::at(int x, int y) const {
    return pixels_[index(x, y)];
}

void Image::set(int x, int y, Rgb colour) {
    pixels_[index(x, y)] = colour;
}

void Image::fill(const Area& area, Rgb colour) {
    for (int y = std::max(area.y, area_.y); y < std::min(area.y + area.h, area_.y + area_.h); y++)
        for (int x = std::max(area.x, area_.x); x < std::min(area.x + area.w, area_.x + area_.w); x++)
            set(x, y, colour);
}

bool Image::contains(const Image& part, int x, int y) const {
    // With two opposite corners inside, all of |part| is inside, so at cannot throw in the loops.
    if (!area_.contains(x, y) || !area_.contains(x + part.width() - 1, y + part.height() - 1)) return false;
    for (int py = 0; py < part.height(); py++)
        for (int px = 0; px < part.width(); px++)
            if (at(x + px, y + py) != part.at(part.area().x + px, part.area().y + py)) return false;
    return true;
}

void Image::savePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << area_.w << " " << area_.h << "\n255\n";
    // The vector's order, top row first, is the order P6 wants; the rectangle's place is not
    // written.
    for (const Rgb& p : pixels_) {
        const char bytes[3] = {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
        out.write(bytes, 3);
    }
}

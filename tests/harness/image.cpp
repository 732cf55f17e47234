/*
 * Keeps a picture as one row-major vector of pixels, black at first, with exact sub-picture
 * comparison and binary PPM output.
 */
#include "image.h"

#include <fstream>

Image::Image(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, Rgb{0, 0, 0}) {
}

Rgb Image::at(int x, int y) const {
    // Only the combined index is checked: at width 10, (10, 0) reads the first pixel of row 1,
    // while an index past the last pixel throws.
    return pixels_.at(static_cast<size_t>(y) * width_ + x);
}

void Image::set(int x, int y, Rgb colour) {
    pixels_.at(static_cast<size_t>(y) * width_ + x) = colour;
}

bool Image::contains(const Image& part, int x, int y) const {
    if (x < 0 || y < 0 || x + part.width() > width_ || y + part.height() > height_) return false;
    for (int py = 0; py < part.height(); py++)
        for (int px = 0; px < part.width(); px++)
            if (at(x + px, y + py) != part.at(px, py)) return false;
    return true;
}

void Image::savePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width_ << " " << height_ << "\n255\n";
    for (const Rgb& p : pixels_) {
        const char bytes[3] = {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
        out.write(bytes, 3);
    }
}

#ifndef HARNESS_IMAGE_H
#define HARNESS_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// A rectangle of a screen or a picture.
struct Area {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// A screenshot or a picture in plain 8-bit RGB; or only |area| of one, its pixels read and
// written where they lie in the whole, so that what reads a screen reads a part of it alike.
class Image {
public:
    Image() = default;
    Image(int width, int height);
    explicit Image(const Area& area);

    // The rectangle held: at (0, 0) for a whole picture.
    const Area& area() const { return area_; }
    int width() const { return area_.w; }
    int height() const { return area_.h; }
    Rgb at(int x, int y) const;
    void set(int x, int y, Rgb colour);
    // Paints the part of |area| that the image holds.
    void fill(const Area& area, Rgb colour);

    // True when every pixel of the rectangle satisfies |test|.
    template <typename Test>
    bool all(int x0, int y0, int w, int h, Test test) const {
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++)
                if (!test(at(x, y))) return false;
        return true;
    }
    // Number of pixels of the rectangle that satisfy |test|.
    template <typename Test>
    long count(int x0, int y0, int w, int h, Test test) const {
        long n = 0;
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++)
                if (test(at(x, y))) n++;
        return n;
    }

    // True when |part| appears at (x, y), pixel for pixel.
    bool contains(const Image& part, int x, int y) const;

    void savePpm(const std::string& path) const;

private:
    size_t index(int x, int y) const;

    Area area_{0, 0, 0, 0};
    std::vector<Rgb> pixels_;
};

inline bool isBlack(Rgb c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}
inline bool isWhite(Rgb c) {
    return c.r == 255 && c.g == 255 && c.b == 255;
}

#endif

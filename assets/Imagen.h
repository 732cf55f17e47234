#ifndef IMAGEN_H
#define IMAGEN_H

#include "Mascara.h"

#include <allegro.h>

#include <functional>
#include <vector>

struct Color {
    float r, g, b;  // 0..255, may run over while layers add up

    Color operator*(float f) const { return {r * f, g * f, b * f}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b}; }
    // From this colour towards `otro` by t (0..1).
    Color hacia(const Color& otro, float t) const { return *this + (otro + *this * -1.0f) * t; }
};

// A picture being composed in floating point, layer on layer, before it becomes a
// 32-bit bitmap of the library.
class Imagen {
public:
    // All black.
    Imagen(int ancho, int alto);

    int ancho() const { return w; }
    int alto() const { return h; }
    Color& operator()(int x, int y) { return pixeles[y * w + x]; }
    const Color& operator()(int x, int y) const { return pixeles[y * w + x]; }

    // Covers the picture with `color` as far as the mask covers each pixel.
    void cubrir(const Mascara& forma, const Color& color);
    // The same with a colour of its own for each pixel.
    void cubrir(const Mascara& forma, const std::function<Color(int x, int y)>& color);
    // Adds light: a glow or a highlight.
    void sumar(const Mascara& forma, const Color& color);

    // Every pixel opaque.
    BITMAP* bitmap() const;
    // A sprite to be drawn on black: pixels that would show as black hold the
    // library's mask colour, so they are left out.
    BITMAP* sprite() const;

private:
    int w;
    int h;
    std::vector<Color> pixeles;
};

#endif

/*
 * Composes a picture in floating-point colours and converts it to a bitmap. Layers change the
 * pixels in the order of the calls, by covering them or by adding light. Values are clamped to
 * 0..255 only on conversion, so overlapping glows keep their full strength until then.
 */
#include "Imagen.h"

#include <algorithm>

Imagen::Imagen(int ancho, int alto) : w(ancho), h(alto), pixeles(static_cast<size_t>(ancho) * alto, Color{0, 0, 0}) {
}

void Imagen::cubrir(const Mascara& forma, const Color& color) {
    cubrir(forma, [&](int, int) { return color; });
}

void Imagen::cubrir(const Mascara& forma, const std::function<Color(int x, int y)>& color) {
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const float cubierto = forma.en(x, y);
            if (cubierto > 0) {
                Color& p = (*this)(x, y);
                p = p.hacia(color(x, y), cubierto);
            }
        }
    }
}

void Imagen::sumar(const Mascara& forma, const Color& color) {
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            Color& p = (*this)(x, y);
            p = p + color * forma.en(x, y);
        }
    }
}

namespace {
// Adding 0.5 before the cast rounds: 254.6 becomes 255, and 300 is clamped to 255.
int canal(float v) {
    return std::clamp(static_cast<int>(v + 0.5f), 0, 255);
}

int colorDe(const Color& c) {
    return makecol32(canal(c.r), canal(c.g), canal(c.b));
}
}  // namespace

BITMAP* Imagen::bitmap() const {
    BITMAP* destino = create_bitmap_ex(32, w, h);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            putpixel(destino, x, y, colorDe((*this)(x, y)));
        }
    }
    return destino;
}

BITMAP* Imagen::sprite() const {
    BITMAP* destino = bitmap();
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const int c = getpixel(destino, x, y);
            // Near-black counts as black: (2, 2, 1) sums to 5 and is left out, (2, 2, 2) stays.
            if (getr32(c) + getg32(c) + getb32(c) < 6) {
                putpixel(destino, x, y, bitmap_mask_color(destino));
            }
        }
    }
    return destino;
}

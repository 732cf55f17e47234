#ifndef MASCARA_H
#define MASCARA_H

#include <allegro.h>

#include <functional>
#include <vector>

// How much of each pixel a shape covers, from 0 to 1. Shapes are drawn with the
// library's primitives on a bitmap `escala` times as large and averaged down, which
// gives them smooth edges.
class Mascara {
public:
    using Dibujo = std::function<void(BITMAP* lienzo, double escala)>;

    Mascara(int ancho, int alto);
    static Mascara dibujada(int ancho, int alto, const Dibujo& dibujo, int escala = 5);

    int ancho() const { return w; }
    int alto() const { return h; }
    float en(int x, int y) const;  // 0 outside
    float& operator()(int x, int y) { return valores[y * w + x]; }

    // Gaussian-like blur of about `radio` pixels: three box passes each way.
    Mascara desenfocada(int radio) const;
    // The shape grown by about `radio` pixels, with soft edges.
    Mascara engrosada(int radio) const;

private:
    int w;
    int h;
    std::vector<float> valores;
};

#endif

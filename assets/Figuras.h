#ifndef FIGURAS_H
#define FIGURAS_H

#include <allegro.h>

// Shapes for the drawings of a Mascara: coordinates in picture pixels, drawn on a
// bitmap `escala` times as large.
class Figuras {
public:
    static void circulo(BITMAP* lienzo, double escala, double x, double y, double radio, int color);
    // A four-pointed star; `cintura` is how far its sides come in between the points.
    static void estrella(BITMAP* lienzo, double escala, double x, double y, double radio, double cintura);
};

#endif

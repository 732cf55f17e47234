#ifndef TIPOGRAFIA_H
#define TIPOGRAFIA_H

#include <allegro.h>

#include <string>

// Roman capitals with serifs and thick and thin strokes, drawn with the library's
// polygons and triangles. Letters are designed 100 units high; `altura` is the
// height of the capitals in pixels and `espaciado` the extra room between letters
// in the same units.
class Tipografia {
public:
    Tipografia(double alturaCapitales, double espacio) : altura(alturaCapitales), espaciado(espacio) {}

    double medir(const std::string& texto) const;
    // Writes `texto` in colour 255 with its left end at x and its baseline at y,
    // both in picture pixels; the bitmap is `escala` times the picture.
    void escribir(BITMAP* lienzo, double escala, const std::string& texto, double x, double y) const;

private:
    double altura;
    double espaciado;
};

#endif

/*
 * Draws filled discs and stars on the enlarged bitmap, scaling picture coordinates before cutting
 * them to whole pixels.
 */
#include "Figuras.h"

void Figuras::circulo(BITMAP* lienzo, double escala, double x, double y, double radio, int color) {
    circlefill(lienzo, int(x * escala), int(y * escala), int(radio * escala), color);
}

void Figuras::estrella(BITMAP* lienzo, double escala, double x, double y, double radio, double cintura) {
    const double r = radio * escala, c = cintura * escala, cx = x * escala, cy = y * escala;
    // Clockwise from the top, tips at distance r alternate with notches offset by c on both axes.
    const int puntos[] = {int(cx),     int(cy - r), int(cx + c), int(cy - c), int(cx + r), int(cy),
                          int(cx + c), int(cy + c), int(cx),     int(cy + r), int(cx - c), int(cy + c),
                          int(cx - r), int(cy),     int(cx - c), int(cy - c)};
    polygon(lienzo, 8, puntos, 255);
}

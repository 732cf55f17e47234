/*
 * Joins and intersects rectangles, and works out in whole numbers where a picture goes in a window
 * or on a monitor.
 */
#include "PantallaRectangulo.h"

#include <algorithm>

PantallaRectangulo PantallaRectangulo::unido(const PantallaRectangulo& o) const {
    // An empty rectangle's position must not count: {0, 0, 0, 0} joined with {5, 5, 2, 2} would
    // otherwise stretch to the origin.
    if (o.vacio()) return *this;
    if (vacio()) return o;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    return {x0, y0, std::max(x + ancho, o.x + o.ancho) - x0, std::max(y + alto, o.y + o.alto) - y0};
}

PantallaRectangulo PantallaRectangulo::cortado(const PantallaRectangulo& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    // Rectangles that do not meet give a side of zero or less, which vacio reports as empty.
    return {x0, y0, std::min(x + ancho, o.x + o.ancho) - x0, std::min(y + alto, o.y + o.alto) - y0};
}

PantallaRectangulo PantallaRectangulo::ajustado(int anchoImagen, int altoImagen, int anchoVentana, int altoVentana) {
    PantallaRectangulo r{0, 0, anchoVentana, altoVentana};
    // Compares the shapes without dividing. For 640 × 480 in 1001 × 800 the width limits: the
    // height is 750.75, rounded to 751, and y becomes 24.
    if (static_cast<long>(anchoVentana) * altoImagen <= static_cast<long>(altoVentana) * anchoImagen) {
        r.alto = static_cast<int>((static_cast<long>(anchoVentana) * altoImagen + anchoImagen / 2) / anchoImagen);
    } else {
        r.ancho = static_cast<int>((static_cast<long>(altoVentana) * anchoImagen + altoImagen / 2) / altoImagen);
    }
    r.x = (anchoVentana - r.ancho) / 2;
    r.y = (altoVentana - r.alto) / 2;
    return r;
}

PantallaRectangulo PantallaRectangulo::enVentana(int anchoImagen, int altoImagen, const PantallaRectangulo& monitor,
                                                 const PantallaRectangulo& areaDeTrabajo) {
    const PantallaRectangulo& libre = areaDeTrabajo;
    // The division drops the remainder: 640 × 480 in 1920 × 1000 gives min(3, 2) = 2, and 0 means
    // that the picture does not fit.
    const int veces = std::min(libre.ancho / anchoImagen, libre.alto / altoImagen);
    PantallaRectangulo r = veces > 0 ? PantallaRectangulo{0, 0, anchoImagen * veces, altoImagen * veces}
                                     : ajustado(anchoImagen, altoImagen, libre.ancho, libre.alto);
    r.x = std::max(libre.x, std::min(monitor.x + (monitor.ancho - r.ancho) / 2, libre.x + libre.ancho - r.ancho));
    // With that height of 960 on a monitor 1080 high, centring gives 60; a free part that starts
    // at 80 moves it to 80.
    r.y = std::max(libre.y, std::min(monitor.y + (monitor.alto - r.alto) / 2, libre.y + libre.alto - r.alto));
    return r;
}

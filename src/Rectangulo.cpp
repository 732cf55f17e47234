/*
 * Stateless integer arithmetic on pixel rectangles: union, intersection and the fit of a picture,
 * where enVentana turns to ajustado once no whole multiple fits.
 */
#include "Rectangulo.h"

#include <algorithm>

Rectangulo Rectangulo::unido(const Rectangulo& o) const {
    // An empty operand is left out, as its position would still stretch the union.
    if (o.vacio()) return *this;
    if (vacio()) return o;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    return {x0, y0, std::max(x + ancho, o.x + o.ancho) - x0, std::max(y + alto, o.y + o.alto) - y0};
}

// Disjoint spans give a negative side, which vacio() counts as empty: 0 to 10 against 20 to 30
// gives 10 - 20 = -10.
Rectangulo Rectangulo::cortado(const Rectangulo& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    return {x0, y0, std::min(x + ancho, o.x + o.ancho) - x0, std::min(y + alto, o.y + o.alto) - y0};
}

Rectangulo Rectangulo::ajustado(int anchoImagen, int altoImagen, int anchoVentana, int altoVentana) {
    Rectangulo r{0, 0, anchoVentana, altoVentana};
    // Cross-multiplying compares the shapes without division: 1024 × 768 in 1920 × 1080 gives
    // 1474560 > 1105920, so the height fills and the width becomes 1440.
    if (static_cast<long>(anchoVentana) * altoImagen <= static_cast<long>(altoVentana) * anchoImagen) {
        r.alto = static_cast<int>((static_cast<long>(anchoVentana) * altoImagen + anchoImagen / 2) / anchoImagen);
    } else {
        r.ancho = static_cast<int>((static_cast<long>(altoVentana) * anchoImagen + altoImagen / 2) / altoImagen);
    }
    r.x = (anchoVentana - r.ancho) / 2;
    r.y = (altoVentana - r.alto) / 2;
    return r;
}

Rectangulo Rectangulo::enVentana(int anchoImagen, int altoImagen, const Rectangulo& monitor,
                                 const Rectangulo& areaDeTrabajo) {
    const Rectangulo& libre = areaDeTrabajo;
    const int veces = std::min(libre.ancho / anchoImagen, libre.alto / altoImagen);
    Rectangulo r = veces > 0 ? Rectangulo{0, 0, anchoImagen * veces, altoImagen * veces}
                             : ajustado(anchoImagen, altoImagen, libre.ancho, libre.alto);
    // Centred first, then clamped: with the free part starting at y = 40, a centred y of 28
    // becomes 40.
    r.x = std::max(libre.x, std::min(monitor.x + (monitor.ancho - r.ancho) / 2, libre.x + libre.ancho - r.ancho));
    r.y = std::max(libre.y, std::min(monitor.y + (monitor.alto - r.alto) / 2, libre.y + libre.alto - r.alto));
    return r;
}

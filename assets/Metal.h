#ifndef METAL_H
#define METAL_H

#include "Imagen.h"
#include "Mascara.h"

// Lettering and emblems cast in polished metal: a dark rim, a bevel lit from the
// upper left, the colour running from a pale top through a dark band at the middle
// (the horizon that polished metal mirrors) to a deep lower edge, and a glow around.
struct Metal {
    Color claro;  // the top
    Color medio;  // just above the middle band
    Color banda;  // the middle band
    Color hondo;  // the lower edge
    Color borde;  // the rim
    Color halo;   // the glow, added to what lies beneath

    // Casts `forma` into the picture; `arriba` and `abajo` are the rows the colour
    // runs between, `radioHalo` the size of the glow.
    void fundir(Imagen& imagen, const Mascara& forma, int arriba, int abajo, int radioHalo) const;
};

#endif

#ifndef LOGO_H
#define LOGO_H

#include "Imagen.h"

// The studio's logo, "LUNA ROTA": the two words in silver, each in its own half so
// that the halves can slide apart and meet again with room between them, and the
// studio's emblem, a broken crescent in gold within a silver ring, shown before them.
// Both are drawn on black, which is what the intro shows around them.
class Logo {
public:
    static const int ANCHO = 860;
    static const int ALTO = 250;
    static const int EMBLEMA = 250;

    static Imagen completo();
    static Imagen emblema();
};

#endif

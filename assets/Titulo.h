#ifndef TITULO_H
#define TITULO_H

#include "Imagen.h"

// The title picture: the game's name in gold over a moonlit valley with a castle
// and a lake. It covers the screen and holds everything from the bright moon and
// lettering through the sky's mid-tones to the dark shore, so that a fade which
// shows the brightest parts first builds it up in visible steps.
class Titulo {
public:
    static const int ANCHO = 1024;
    static const int ALTO = 768;

    static Imagen dibujar();
};

#endif

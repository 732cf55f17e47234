#ifndef PARTIDAUNICAX11_H
#define PARTIDAUNICAX11_H

#include "Plataforma.h"

// One game a display. A second launch (a double-click makes one) would put a
// second full-screen game over the first; instead it brings the running game
// to the front and ends with 0, which is what the player asked for: the game
// on the screen, with no message to dismiss, and nothing failed. Where the
// desktop does not bring it, the launch says so and how to reach it. The running
// game owns a selection of the display on a connection of its own. The X
// server gives it up when that connection closes, however the process ends
// (kill -9 too), so nothing outlives the game; it is taken under a server
// grab, so that of two launches at the same moment only one plays.
class PartidaUnicaX11 {
public:
    // Before the library's start-up. Where another game plays on this display,
    // asks for it at the front and says whether it came. Free, and nothing
    // done, when there is no display to ask.
    static Plataforma::Partida reservar();
    // Once the graphics mode is set: names the window that a later launch
    // brings to the front.
    static void anunciarVentana();
    // Before a failure's box: no window to bring over it.
    static void retirarVentana();
};

#endif

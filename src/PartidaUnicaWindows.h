#ifndef PARTIDAUNICAWINDOWS_H
#define PARTIDAUNICAWINDOWS_H

// The system's headers as the library includes them, so that a window is of the same type in both.
#include <allegro.h>
#include <winalleg.h>

#include "Plataforma.h"

// One game a session on Windows. A second launch (a double-click on the
// shortcut makes one) would play a second copy over the first; instead it
// brings the playing game to the front and ends with 0. The playing game
// holds a named shared memory of the session: the system makes it for one
// launch alone, so that of two launches at the same moment only one plays,
// and removes it with the last handle, however the process ends. It names the
// game's window once there is one.
class PartidaUnicaWindows {
public:
    // Before the library's start-up. Where another game plays, brings it to
    // the front. Free, and nothing done, when the system gives no shared memory.
    static Plataforma::Partida reservar();
    // Once the graphics mode is set: the window that a later launch brings to the front.
    static void anunciarVentana(HWND ventana);
    // As the game begins to end: a later launch waits for its end and plays.
    static void anunciarSalida();
};

#endif

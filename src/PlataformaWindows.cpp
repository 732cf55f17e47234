#include "Plataforma.h"

#include <allegro.h>
#include <winalleg.h>

#include <cstdio>

#include "CajaDeMensajeWindows.h"
#include "PantallaCompletaWindows.h"
#include "PartidaUnicaWindows.h"

// The game's own full screen, one game a session; the standard descriptors of a windowed program are the system's.
Plataforma::Partida Plataforma::reservar() {
    return PartidaUnicaWindows::reservar();
}

// The library names its window after the executable, in lower case.
void Plataforma::prepararPantalla(void (* /*informarPantallaPerdida*/)()) {
    set_window_title("Velmorandia");
    CajaDeMensajeWindows::registrar();
    PantallaCompletaWindows::registrar();
}

void Plataforma::prepararSonido() {
}

void Plataforma::anunciarVentana() {
    PartidaUnicaWindows::anunciarVentana(win_get_window());
}

// The box is a dialog of the game's window, over it and brought with it. On the game's own full
// screen no text mode is set first: it would move the window back off the screen, which Wine holds
// 2 s where no window manager runs.
void Plataforma::prepararCaja() {
    if (!PantallaCompletaWindows::enUso()) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    }
}

// The library's shutdown moves its window back off the screen and then hides it, which Wine holds
// until a window manager has acknowledged it: 2 s where none runs (and it waits for a failure's box
// as Wine hides it). The game's own full screen changed no display mode, nor does a run without
// one, so the process ends at once, and its windows, its sound and its input go with it; after the
// library's DirectDraw full screen, whose mode the shutdown restores, the shutdown runs.
void Plataforma::terminar(int estado) {
    PartidaUnicaWindows::anunciarSalida();
    if (!gfx_driver || PantallaCompletaWindows::enUso()) {
        std::fflush(nullptr);
        ExitProcess(static_cast<UINT>(estado));
    }
    allegro_exit();
}

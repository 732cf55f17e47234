#include "Plataforma.h"

#include <allegro.h>
#include <winalleg.h>

#include "PartidaUnicaWindows.h"

// The library's DirectDraw full screen; the standard descriptors of a windowed program are the system's.
Plataforma::Partida Plataforma::reservar() {
    return PartidaUnicaWindows::reservar();
}

void Plataforma::prepararPantalla(void (* /*informarPantallaPerdida*/)()) {
}

void Plataforma::anunciarVentana() {
    PartidaUnicaWindows::anunciarVentana(win_get_window());
}

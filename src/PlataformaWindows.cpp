#include "Plataforma.h"

#include <allegro.h>
#include <winalleg.h>

#include "PantallaCompletaWindows.h"
#include "PartidaUnicaWindows.h"

// The game's own full screen, one game a session; the standard descriptors of a windowed program are the system's.
Plataforma::Partida Plataforma::reservar() {
    return PartidaUnicaWindows::reservar();
}

void Plataforma::prepararPantalla(void (* /*informarPantallaPerdida*/)()) {
    PantallaCompletaWindows::registrar();
}

void Plataforma::prepararSonido() {
}

void Plataforma::anunciarVentana() {
    PartidaUnicaWindows::anunciarVentana(win_get_window());
}

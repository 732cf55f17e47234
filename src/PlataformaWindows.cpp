#include "Plataforma.h"

#include "PantallaCompletaWindows.h"

// The library's DirectDraw full screen; the standard descriptors of a windowed program are the system's.
Plataforma::Partida Plataforma::reservar() {
    return Partida::libre;
}

void Plataforma::prepararPantalla(void (* /*informarPantallaPerdida*/)()) {
    PantallaCompletaWindows::registrar();
}

void Plataforma::anunciarVentana() {
}

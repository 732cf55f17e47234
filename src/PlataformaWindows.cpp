#include "Plataforma.h"

// The library's DirectDraw full screen; the standard descriptors of a windowed program are the system's.
Plataforma::Partida Plataforma::reservar() {
    return Partida::libre;
}

void Plataforma::prepararPantalla(void (* /*informarPantallaPerdida*/)()) {
}

void Plataforma::prepararSonido() {
}

void Plataforma::anunciarVentana() {
}

#include "Plataforma.h"

#include "PantallaCompletaWindows.h"

// The standard descriptors of a windowed program are the system's.
Plataforma::Partida Plataforma::reservar() {
    return Partida::libre;
}

void Plataforma::prepararPantalla(void (* /*informarPantallaPerdida*/)()) {
    PantallaCompletaWindows::registrar();
}

void Plataforma::anunciarVentana() {
}

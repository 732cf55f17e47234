#include "Plataforma.h"

#include <allegro.h>
#include <xalleg.h>

#include "ConexionX.h"
#include "DescriptoresEstandar.h"
#include "ErroresDeAlsa.h"
#include "PantallaCompletaX.h"
#include "PartidaUnica.h"

Plataforma::Partida Plataforma::reservar() {
    DescriptoresEstandar::asegurar();
    const Partida partida = PartidaUnica::reservar();
    if (partida != Partida::Libre) {
        return partida;
    }
    // Otherwise the window carries the class that every program on the library shares, and a
    // desktop cannot match it to the game's entry. Only the start-up applies it to the window
    // that the window manager sees; it merely keeps the names until then.
    xwin_set_window_name("velmorandia", "Velmorandia");
    return Partida::Libre;
}

void Plataforma::prepararPantalla(void (*informarPantallaPerdida)()) {
    PantallaCompletaX::registrar("Velmorandia");
    ConexionX::vigilar(informarPantallaPerdida);
}

void Plataforma::prepararSonido() {
    ErroresDeAlsa::silenciar();
}

void Plataforma::anunciarVentana() {
    PartidaUnica::anunciarVentana();
}

void Plataforma::terminar(int /*estado*/) {
    allegro_exit();
}

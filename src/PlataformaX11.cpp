#include "Plataforma.h"

#include <allegro.h>
#include <xalleg.h>

#include "ConexionX11.h"
#include "DescriptoresEstandarPosix.h"
#include "ErroresDeAlsa.h"
#include "PantallaCompletaX11.h"
#include "PartidaUnicaX11.h"

Plataforma::Partida Plataforma::reservar() {
    DescriptoresEstandarPosix::asegurar();
    const Partida partida = PartidaUnicaX11::reservar();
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
    PantallaCompletaX11::registrar("Velmorandia");
    ConexionX11::vigilar(informarPantallaPerdida);
}

void Plataforma::prepararSonido() {
    ErroresDeAlsa::silenciar();
}

void Plataforma::anunciarVentana() {
    PartidaUnicaX11::anunciarVentana();
}

// The box is another program's window, which the full screen would cover; the game's window,
// left empty, is no more the one to bring.
void Plataforma::prepararCaja() {
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    PartidaUnicaX11::retirarVentana();
}

void Plataforma::terminar(int /*estado*/) {
    allegro_exit();
}

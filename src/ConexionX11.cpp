#include "ConexionX11.h"

#include <allegro.h>
#include <unistd.h>
#include <xalleg.h>

namespace {
void (*informarDeLaPerdida)() = nullptr;
XErrorHandler deOtrasConexiones = nullptr;

// The X library's handler of a lost connection must not return.
int alPerderse(Display* /*pantalla*/) {
    ConexionX11::perdida();
}

// A window or picture of the game's gone, or a request refused: the game can no longer show what it draws.
int alFallar(Display* pantalla, XErrorEvent* error) {
    if (pantalla != _xwin.display) {
        return deOtrasConexiones(pantalla, error);
    }
    ConexionX11::perdida();
}
}  // namespace

void ConexionX11::vigilar(void (*informar)()) {
    informarDeLaPerdida = informar;
    XSetIOErrorHandler(alPerderse);
    deOtrasConexiones = XSetErrorHandler(alFallar);
}

void ConexionX11::perdida() {
    if (informarDeLaPerdida) {
        informarDeLaPerdida();
    }
    _exit(-1);
}

#include "ConexionX.h"

#include <X11/Xlib.h>
#include <unistd.h>

namespace {
void (*informarDeLaPerdida)() = nullptr;

// The X library's handler of a lost connection must not return.
int terminar(Display* /*pantalla*/) {
    informarDeLaPerdida();
    _exit(-1);
}
}  // namespace

void ConexionX::vigilar(void (*informar)()) {
    informarDeLaPerdida = informar;
    XSetIOErrorHandler(terminar);
}

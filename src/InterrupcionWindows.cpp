#include "Interrupcion.h"

#include <allegro.h>

// Windows has neither alarm() nor sigsetjmp(): a signal waits for the next wait,
// and the close for the end of the one it came in.
void Interrupcion::prepararPlataforma() {
}

void Interrupcion::alRecibirSenal() {
}

void Interrupcion::alPedirCierre() {
}

void Interrupcion::dormir(unsigned int milisegundos) {
    if (!cierrePedido) {
        rest(milisegundos);
    }
}

#include "Interrupcion.h"

#include <allegro.h>
#include <winalleg.h>

// Windows has neither alarm() nor sigsetjmp(): a signal waits for the next wait.
// The library's rest() is a Sleep() there that nothing cuts short: its timer
// driver's rest is a wait of the same length on an event that the close sets.
namespace {
HANDLE cierre = nullptr;
// The library's own, kept for a rest with a callback, which it spends calling it.
void (*restDeLaBiblioteca)(unsigned int, void (*)()) = nullptr;

void esperarAlCierre(unsigned int milisegundos, void (*llamada)()) {
    if (llamada) {
        restDeLaBiblioteca(milisegundos, llamada);
    } else {
        WaitForSingleObject(cierre, milisegundos);
    }
}
}  // namespace

// The timer is installed here, before the program's own install_timer(), which then does nothing.
void Interrupcion::prepararPlataforma() {
    cierre = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (cierre && install_timer() == 0 && timer_driver->rest) {
        restDeLaBiblioteca = timer_driver->rest;
        timer_driver->rest = esperarAlCierre;
    }
}

void Interrupcion::alRecibirSenal() {
}

void Interrupcion::alPedirCierre() {
    if (cierre) {
        SetEvent(cierre);
    }
}

void Interrupcion::dormir(unsigned int milisegundos) {
    if (!cierrePedido) {
        rest(milisegundos);
    }
}

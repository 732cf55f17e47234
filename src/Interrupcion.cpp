/*
 * The handlers note what came and call the platform's hook; esperar() acts on the notes once its
 * sleep ends.
 */
#include "Interrupcion.h"

#include <allegro.h>

volatile std::sig_atomic_t Interrupcion::senalRecibida = 0;
std::atomic<bool> Interrupcion::cierrePedido{false};

void Interrupcion::terminarPor(int senal) {
    // The default action has to be back first, or raise() would run the handler again and return.
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

void Interrupcion::instalar() {
    prepararPlataforma();
    void (*anotar)(int) = [](int senal) {
        if (!senalRecibida) {
            senalRecibida = senal;
            alRecibirSenal();
        }
    };
    std::signal(SIGTERM, anotar);
    std::signal(SIGINT, anotar);
    set_close_button_callback([] {
        cierrePedido = true;
        alPedirCierre();
    });
}

void Interrupcion::esperar(unsigned int milisegundos) {
    dormir(milisegundos);
    // Tested before the close, so the signal wins when both came.
    if (senalRecibida) {
        const int senal = senalRecibida;
        allegro_exit();
        terminarPor(senal);
    }
    if (cierrePedido) {
        throw Cierre();
    }
}

#include "Interrupcion.h"

#include <allegro.h>

#include <csignal>

namespace {
volatile std::sig_atomic_t senalRecibida = 0;

void anotar(int senal) {
    senalRecibida = senal;
}
}  // namespace

void Interrupcion::instalar() {
    std::signal(SIGTERM, anotar);
    std::signal(SIGINT, anotar);
}

void Interrupcion::esperar(unsigned int milisegundos) {
    rest(milisegundos);
    if (senalRecibida) {
        const int senal = senalRecibida;
        allegro_exit();
        std::signal(senal, SIG_DFL);
        std::raise(senal);
    }
}

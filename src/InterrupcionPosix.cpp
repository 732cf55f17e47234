#include "Interrupcion.h"

#include <allegro.h>
#include <pthread.h>
#include <setjmp.h>
#include <unistd.h>

namespace {
// A watchdog where the process can block outside a wait: a second after the
// signal, the same signal ends it without the library's shutdown.
const unsigned int PLAZO_SEGUNDOS = 1;
// Sent to the main thread when the desktop closes the game, to wake it from its wait.
const int SENAL_DE_CIERRE = SIGUSR1;

pthread_t hiloPrincipal;
sigjmp_buf finDeLaEspera;
volatile std::sig_atomic_t esperando = 0;

// The library's rest() sleeps on after a signal; inside it the main thread
// holds nothing of the library's, so the wait is left at once (docs/threads.md).
void salirDeLaEspera() {
    if (esperando && pthread_equal(pthread_self(), hiloPrincipal)) {
        siglongjmp(finDeLaEspera, 1);
    }
}
}  // namespace

void Interrupcion::prepararPlataforma() {
    hiloPrincipal = pthread_self();
    std::signal(SIGALRM, [](int /*senal*/) { terminarPor(senalRecibida); });
    // Only for the close: the same signal from another process must not cut a wait short.
    std::signal(SENAL_DE_CIERRE, [](int /*senal*/) {
        if (cierrePedido) {
            salirDeLaEspera();
        }
    });
}

void Interrupcion::alRecibirSenal() {
    alarm(PLAZO_SEGUNDOS);
    salirDeLaEspera();
}

void Interrupcion::alPedirCierre() {
    pthread_kill(hiloPrincipal, SENAL_DE_CIERRE);
}

void Interrupcion::dormir(unsigned int milisegundos) {
    if (sigsetjmp(finDeLaEspera, 1) == 0) {
        esperando = 1;
        // What came before the wait began must not sleep through it.
        if (!senalRecibida && !cierrePedido) {
            rest(milisegundos);
        }
    }
    esperando = 0;
}

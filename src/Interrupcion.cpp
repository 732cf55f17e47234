#include "Interrupcion.h"

#include <allegro.h>

#include <atomic>
#include <csignal>

#ifndef _WIN32
#include <pthread.h>
#include <setjmp.h>
#include <unistd.h>
#else
#include <winalleg.h>
#endif

namespace {
volatile std::sig_atomic_t senalRecibida = 0;
std::atomic<bool> cierrePedido{false};

void terminarPor(int senal) {
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

// A watchdog where the process can block outside a wait: a second after the
// signal, the same signal ends it without the library's shutdown. Windows has
// neither alarm() nor sigsetjmp(): there the signal waits for the next wait.
#ifndef _WIN32
const unsigned int PLAZO_SEGUNDOS = 1;
// Sent to the main thread when the desktop closes the game, to wake it from its wait.
const int SENAL_DE_CIERRE = SIGUSR1;

pthread_t hiloPrincipal;
sigjmp_buf finDeLaEspera;
volatile std::sig_atomic_t esperando = 0;

void vencerPlazo(int /*senal*/) {
    terminarPor(senalRecibida);
}

// The library's rest() sleeps on after a signal; inside it the main thread
// holds nothing of the library's, so the wait is left at once.
void salirDeLaEspera() {
    if (esperando && pthread_equal(pthread_self(), hiloPrincipal)) {
        siglongjmp(finDeLaEspera, 1);
    }
}

// Only for the close: the same signal from another process must not cut a wait short.
void despertar(int /*senal*/) {
    if (cierrePedido) {
        salirDeLaEspera();
    }
}
#else
// The library's rest() is a Sleep() there that nothing cuts short: its timer driver's rest is a
// wait of the same length on an event that the close sets. The library's own is kept for a rest
// with a callback, which it spends calling it.
HANDLE cierre = nullptr;
void (*restDeLaBiblioteca)(unsigned int, void (*)()) = nullptr;

void esperarAlCierre(unsigned int milisegundos, void (*llamada)()) {
    if (llamada) {
        restDeLaBiblioteca(milisegundos, llamada);
    } else {
        WaitForSingleObject(cierre, milisegundos);
    }
}

// The timer is installed here, before the program's own install_timer(), which then does nothing.
void cortarLaEsperaAlCierre() {
    cierre = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (cierre && install_timer() == 0 && timer_driver->rest) {
        restDeLaBiblioteca = timer_driver->rest;
        timer_driver->rest = esperarAlCierre;
    }
}
#endif

void anotar(int senal) {
    if (senalRecibida) {
        return;
    }
    senalRecibida = senal;
#ifndef _WIN32
    alarm(PLAZO_SEGUNDOS);
    salirDeLaEspera();
#endif
}

// On the library's input thread (X11) or its window's thread (Windows).
void pedirCierre() {
    cierrePedido = true;
#ifndef _WIN32
    pthread_kill(hiloPrincipal, SENAL_DE_CIERRE);
#else
    if (cierre) {
        SetEvent(cierre);
    }
#endif
}
}  // namespace

void Interrupcion::instalar() {
#ifndef _WIN32
    hiloPrincipal = pthread_self();
    std::signal(SIGALRM, vencerPlazo);
    std::signal(SENAL_DE_CIERRE, despertar);
#else
    cortarLaEsperaAlCierre();
#endif
    std::signal(SIGTERM, anotar);
    std::signal(SIGINT, anotar);
    set_close_button_callback(pedirCierre);
}

void Interrupcion::esperar(unsigned int milisegundos) {
#ifndef _WIN32
    if (sigsetjmp(finDeLaEspera, 1) == 0) {
        esperando = 1;
        // What came before the wait began must not sleep through it.
        if (!senalRecibida && !cierrePedido) {
            rest(milisegundos);
        }
    }
    esperando = 0;
#else
    if (!cierrePedido) {
        rest(milisegundos);
    }
#endif
    if (senalRecibida) {
        const int senal = senalRecibida;
        allegro_exit();
        terminarPor(senal);
    }
    if (cierrePedido) {
        throw Cierre();
    }
}

#include "PantallaPresentador.h"

#include <pthread.h>

#include <csignal>

// With every signal blocked, which are the main thread's to take, and named for a debugger.
std::thread PantallaPresentador::lanzarHilo(const std::shared_ptr<Estado>& estado) {
    sigset_t todas, antes;
    sigfillset(&todas);
    pthread_sigmask(SIG_BLOCK, &todas, &antes);
    // Put back whether the thread starts or not.
    struct Restaurar {
        const sigset_t& mascara;
        ~Restaurar() { pthread_sigmask(SIG_SETMASK, &mascara, nullptr); }
    } restaurar{antes};
    return std::thread([estado] {
        pthread_setname_np(pthread_self(), "presentador");
        presentarMientrasDure(estado);
    });
}

#include "PantallaPresentador.h"

// Windows keeps no signal mask for a thread; there the signals are only noted (docs/threads.md).
std::thread PantallaPresentador::lanzarHilo(const std::shared_ptr<Estado>& estado) {
    return std::thread(presentarMientrasDure, estado);
}

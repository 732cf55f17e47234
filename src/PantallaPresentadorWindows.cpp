#include "PantallaPresentador.h"

// Windows keeps no signal mask for a thread; there the signals are only noted (docs/threads.md).
std::thread PantallaPresentador::lanzarHilo(std::shared_ptr<Estado> estado) {
    return std::thread(presentarMientrasDure, std::move(estado));
}

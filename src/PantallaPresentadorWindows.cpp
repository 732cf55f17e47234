#include "PantallaPresentador.h"

// Signals are not delivered to threads there.
std::thread PantallaPresentador::lanzarHilo(std::shared_ptr<Estado> estado) {
    return std::thread(presentarMientrasDure, std::move(estado));
}

/*
 * Supplies the root destructor and a fixed description that subclasses may override.
 */
#include "Objeto.h"

Objeto::~Objeto() {
}

std::string Objeto::toString() {
    return "<clase-Objecto>";
}

/*
 * Keeps an error's text from its construction until the code that catches it calls toString().
 */
#include "Excepcion.h"

#include <utility>

Excepcion::Excepcion() : mensaje("Excepcion: error genérico") {
}

Excepcion::Excepcion(const char* texto) : mensaje(texto) {
}

Excepcion::Excepcion(std::string texto) : mensaje(std::move(texto)) {
}

Excepcion::~Excepcion() {
}

std::string Excepcion::toString() {
    return mensaje;
}

/*
 * Hands out a bounded run of the parent's bytes, charging each request to the remaining count
 * before the parent moves.
 */
#include "FlujoTrozo.h"

FlujoTrozo::FlujoTrozo(Flujo& fuente, long long tamano) : padre(fuente), restantes(tamano) {
}

int FlujoTrozo::leerByte() {
    if (restantes == 0) {
        return -1;
    }
    restantes--;
    return padre.leerByte();
}

void FlujoTrozo::leer(unsigned char* destino, long long bytes) {
    gastar(bytes);
    padre.leer(destino, bytes);
}

void FlujoTrozo::saltar(long long bytes) {
    gastar(bytes);
    padre.saltar(bytes);
}

void FlujoTrozo::terminar() {
    saltar(restantes);
}

void FlujoTrozo::gastar(long long bytes) {
    // With 10 bytes left, a request for 11 throws here, leaving count and parent untouched.
    if (bytes > restantes) {
        throw Fallo{"está truncado"};
    }
    restantes -= bytes;
}

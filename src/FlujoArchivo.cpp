/*
 * Serves a file's bytes through a buffer that is filled only when a read needs it. posicion is the
 * reader's place, apart from the file's own; leer() and saltar() check it against the size taken
 * at opening before they move it.
 */
#include "FlujoArchivo.h"

#include <algorithm>
#include <cstring>

namespace {
const char* const TRUNCADO = "está truncado";
const char* const ILEGIBLE = "no se puede leer";
}  // namespace

FlujoArchivo::FlujoArchivo(const std::string& ruta) : archivo(ruta, std::ios::binary | std::ios::ate) {
    if (!archivo) {
        throw Fallo{ILEGIBLE};
    }
    // Opened at its end by std::ios::ate, the file gives its size as the position.
    bytes = archivo.tellg();
}

int FlujoArchivo::leerByte() {
    if (posicion == bytes) {
        return -1;
    }
    // posicion only moves forward, so it is never below inicio and the upper bound is enough.
    if (posicion < inicio + llenos) {
        return bufer[posicion++ - inicio];
    }
    unsigned char byte;
    leer(&byte, 1);
    return byte;
}

void FlujoArchivo::leer(unsigned char* destino, long long cuantos) {
    if (cuantos > bytes - posicion) {
        throw Fallo{TRUNCADO};
    }
    while (cuantos > 0) {
        if (posicion >= inicio + llenos) {
            llenar();
        }
        const long long parte = std::min(cuantos, inicio + llenos - posicion);
        std::memcpy(destino, bufer + (posicion - inicio), static_cast<size_t>(parte));
        destino += parte;
        posicion += parte;
        cuantos -= parte;
    }
}

void FlujoArchivo::saltar(long long cuantos) {
    if (cuantos > bytes - posicion) {
        throw Fallo{TRUNCADO};
    }
    // The buffer is left alone: a later read that finds posicion past its end refills it.
    posicion += cuantos;
}

// What follows the datafile's last object is never read.
void FlujoArchivo::terminar() {
}

// The buffer from |posicion| on.
void FlujoArchivo::llenar() {
    const long long pedidos = std::min<long long>(sizeof bufer, bytes - posicion);
    archivo.seekg(posicion);
    archivo.read(reinterpret_cast<char*>(bufer), pedidos);
    if (archivo.gcount() != pedidos) {
        // No more than the size at opening is asked for, so an end met here means the file has
        // shrunk since.
        throw Fallo{archivo.eof() ? TRUNCADO : ILEGIBLE};
    }
    inicio = posicion;
    llenos = pedidos;
}

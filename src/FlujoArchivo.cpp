#include "FlujoArchivo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {
const char* const TRUNCADO = "está truncado";
const char* const ILEGIBLE = "no se puede leer";
}  // namespace

FlujoArchivo::FlujoArchivo(const std::string& ruta) : descriptor(open(ruta.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat estado;
    if (descriptor < 0 || fstat(descriptor, &estado) != 0) {
        close(descriptor);
        throw Fallo{ILEGIBLE};
    }
    bytes = estado.st_size;
}

FlujoArchivo::~FlujoArchivo() {
    close(descriptor);
}

int FlujoArchivo::leerByte() {
    if (posicion == bytes) {
        return -1;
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
    posicion += cuantos;
}

// What follows the datafile's last object is never read.
void FlujoArchivo::terminar() {
}

// The buffer from |posicion| on.
void FlujoArchivo::llenar() {
    const long long pedidos = std::min<long long>(sizeof bufer, bytes - posicion);
    long long leidos = 0;
    while (leidos < pedidos) {
        const ssize_t n = pread(descriptor, bufer + leidos, static_cast<size_t>(pedidos - leidos), posicion + leidos);
        if (n <= 0) {
            throw Fallo{n == 0 ? TRUNCADO : ILEGIBLE};
        }
        leidos += n;
    }
    inicio = posicion;
    llenos = leidos;
}

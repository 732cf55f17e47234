#ifndef FLUJO_ARCHIVO_H
#define FLUJO_ARCHIVO_H

#include <fstream>
#include <string>

#include "Flujo.h"

// A file's bytes by position: passing over them costs a comparison with the
// file's size, not a read.
class FlujoArchivo final : public Flujo {
public:
    explicit FlujoArchivo(const std::string& ruta);

    long long tamano() const { return bytes; }

    int leerByte() override;
    void leer(unsigned char* destino, long long cuantos) override;
    void saltar(long long cuantos) override;
    void terminar() override;

private:
    void llenar();

    std::ifstream archivo;
    long long bytes;
    long long posicion = 0;
    // What the buffer holds: the file's bytes from |inicio| on, |llenos| of them.
    long long inicio = 0;
    long long llenos = 0;
    unsigned char bufer[4096];
};

#endif

#ifndef FLUJO_ARCHIVO_H
#define FLUJO_ARCHIVO_H

#include <string>

#include "Flujo.h"

// A file's bytes by position: passing over them costs a comparison with the
// file's size, not a read.
class FlujoArchivo : public Flujo {
public:
    explicit FlujoArchivo(const std::string& ruta);
    ~FlujoArchivo() override;
    FlujoArchivo(const FlujoArchivo&) = delete;
    FlujoArchivo& operator=(const FlujoArchivo&) = delete;

    long long tamano() const { return bytes; }

    int leerByte() override;
    void leer(unsigned char* destino, long long cuantos) override;
    void saltar(long long cuantos) override;
    void terminar() override;

private:
    void llenar();

    int descriptor;
    long long bytes;
    long long posicion = 0;
    // What the buffer holds: the file's bytes from |inicio| on, |llenos| of them.
    long long inicio = 0;
    long long llenos = 0;
    unsigned char bufer[1 << 16];
};

#endif

#ifndef FLUJO_COMPRIMIDO_H
#define FLUJO_COMPRIMIDO_H

#include "Flujo.h"

// What the library's LZSS unpacker makes of its parent's bytes, decoded here
// the same way. Its 4096-byte window starts with the first 4078 bytes zeroed
// and the last 18 as the heap left them; a reference to one of those before
// it has been written would read something else in each pass, so it is
// refused. The library's own packer never makes one.
class FlujoComprimido final : public Flujo {
public:
    static const long long SIN_LIMITE = -1;

    // Ends after |limite| bytes, a packed object's size, or where the parent
    // ends when it is SIN_LIMITE, a packed file.
    FlujoComprimido(Flujo& fuente, long long limite);

    int leerByte() override;
    void leer(unsigned char* destino, long long bytes) override;
    void saltar(long long bytes) override;
    // Decodes to the end: all that the library's unpacker may decode ahead.
    void terminar() override;

private:
    static const int VENTANA = 4096;
    static const int COPIA_MAXIMA = 18;
    static const int INICIO = VENTANA - COPIA_MAXIMA;

    int siguiente();
    int copiar();
    unsigned char byteSeguro();

    Flujo& padre;
    long long restantes;
    unsigned char ventana[VENTANA] = {};
    int escritura = INICIO;
    // Bytes written to the window so far, counted up to COPIA_MAXIMA.
    int escritos = 0;
    // Eight flags, each telling a literal from a reference, above a marker bit that counts them.
    unsigned banderas = 0;
    int origen = 0;
    int copiaPendiente = 0;
};

#endif

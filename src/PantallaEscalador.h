#ifndef PANTALLAESCALADOR_H
#define PANTALLAESCALADOR_H

#include <cstdint>
#include <memory>

#include "PantallaRectangulo.h"

// Scales a 32-bit picture to another size with a bilinear filter between pixel
// centres, the edges repeated, on the processor: the system's own smooth
// stretch (GDI's HALFTONE) is far too slow under Wine, and the graphics card
// cannot be counted on there. Only the rows that changed are scaled again,
// first across into a picture of the destination's width, then down; every
// buffer is made once, so scaling allocates nothing.
class PantallaEscalador {
public:
    PantallaEscalador(int anchoDeOrigen, int altoDeOrigen, int anchoDeDestino, int altoDeDestino);

    // Scales again what rows [arriba, abajo) of |origen| (|paso| pixels a row)
    // reach; returns the part of the destination made anew, whole rows.
    PantallaRectangulo escalar(const uint32_t* origen, int paso, int arriba, int abajo);
    const uint32_t* destino() const { return resultado.get(); }

private:
    struct Muestra {
        int primera;    // the first of the two source pixels (or rows) mixed
        uint32_t peso;  // of the second, in 256ths
    };
    // Where each of |destino| samples falls among |origen| ones.
    static std::unique_ptr<Muestra[]> muestrear(int origen, int destino);

    int anchoOrigen, altoOrigen, anchoDestino, altoDestino;
    std::unique_ptr<Muestra[]> columnas, filas;
    std::unique_ptr<uint32_t[]> intermedia;  // each source row scaled across
    std::unique_ptr<uint32_t[]> resultado;   // the result
};

#endif

/*
 * Scales a picture in two passes driven by sample tables that the constructor fills. escalar
 * blends the changed source rows across into intermedia, then blends neighbouring rows of that
 * down into resultado. Both buffers last between calls, so a destination row that mixes a changed
 * source row with an unchanged one finds the latter as an earlier call left it; a row not passed
 * in yet counts as zeros.
 */
#include "PantallaEscalador.h"

#include <algorithm>
#include <cmath>

namespace {
// Both pixels' components weighed at once: red and blue in one word, green in another.
uint32_t mezclar(uint32_t a, uint32_t b, uint32_t peso) {
    // The weights add up to 256, so a weighted component stays within 16 bits and never carries
    // into its neighbour; the added halves round. Components 10 and 20 at peso 64 give (1920 +
    // 1280 + 128) >> 8 = 13.
    const uint32_t resto = 256 - peso;
    const uint32_t rojoAzul = ((a & 0xff00ffU) * resto + (b & 0xff00ffU) * peso + 0x800080U) >> 8;
    const uint32_t verde = ((a & 0x00ff00U) * resto + (b & 0x00ff00U) * peso + 0x008000U) >> 8;
    return (rojoAzul & 0xff00ffU) | (verde & 0x00ff00U);
}
}  // namespace

// Between pixel centres, the edges repeated.
std::unique_ptr<PantallaEscalador::Muestra[]> PantallaEscalador::muestrear(int origen, int destino) {
    auto muestras = std::make_unique<Muestra[]>(static_cast<size_t>(destino));
    const double escala = static_cast<double>(origen) / destino;
    for (int d = 0; d < destino; d++) {
        // From 4 pixels to 8, d = 1 falls at 0.25, so primera is 0 and peso 64; d = 0 would fall
        // at -0.25 and is held at 0.
        const double lugar = std::clamp((d + 0.5) * escala - 0.5, 0.0, origen - 1.0);
        const int primera = static_cast<int>(lugar);
        const auto peso = static_cast<uint32_t>(std::lround((lugar - primera) * 256));
        // A fraction that rounds up to 256 is wholly the next pixel. Stored with weight 0, it
        // keeps escalar from counting a row that adds nothing.
        muestras[d] = peso == 256 ? Muestra{primera + 1, 0} : Muestra{primera, peso};
    }
    return muestras;
}

PantallaEscalador::PantallaEscalador(int anchoDeOrigen, int altoDeOrigen, int anchoDeDestino, int altoDeDestino)
    : anchoOrigen(anchoDeOrigen),
      altoOrigen(altoDeOrigen),
      anchoDestino(anchoDeDestino),
      altoDestino(altoDeDestino),
      columnas(muestrear(anchoDeOrigen, anchoDeDestino)),
      filas(muestrear(altoDeOrigen, altoDeDestino)),
      intermedia(std::make_unique<uint32_t[]>(static_cast<size_t>(anchoDeDestino) * altoDeOrigen)),
      resultado(std::make_unique<uint32_t[]>(static_cast<size_t>(anchoDeDestino) * altoDeDestino)) {
}

PantallaRectangulo PantallaEscalador::escalar(const uint32_t* origen, int paso, int arriba, int abajo) {
    for (int y = arriba; y < abajo; y++) {
        const uint32_t* fila = origen + static_cast<ptrdiff_t>(y) * paso;
        uint32_t* salida = intermedia.get() + static_cast<ptrdiff_t>(y) * anchoDestino;
        for (int x = 0; x < anchoDestino; x++) {
            const Muestra& m = columnas[x];
            // The last column's neighbour is read even at weight 0, so its index must stay inside
            // the row.
            salida[x] = mezclar(fila[m.primera], fila[std::min(m.primera + 1, anchoOrigen - 1)], m.peso);
        }
    }
    // The destination rows that mix one of those.
    int desde = 0;
    while (desde < altoDestino && filas[desde].primera + (filas[desde].peso > 0 ? 1 : 0) < arriba) desde++;
    // One run is enough because primera never decreases down the table. From 4 rows to 8, a change
    // in source row 1 alone remakes rows 1 to 4.
    int hasta = desde;
    while (hasta < altoDestino && filas[hasta].primera < abajo) hasta++;
    for (int y = desde; y < hasta; y++) {
        const Muestra& m = filas[y];
        const uint32_t* una = intermedia.get() + static_cast<ptrdiff_t>(m.primera) * anchoDestino;
        const uint32_t* otra =
            intermedia.get() + static_cast<ptrdiff_t>(std::min(m.primera + 1, altoOrigen - 1)) * anchoDestino;
        uint32_t* salida = resultado.get() + static_cast<ptrdiff_t>(y) * anchoDestino;
        for (int x = 0; x < anchoDestino; x++) salida[x] = mezclar(una[x], otra[x], m.peso);
    }
    return {0, desde, anchoDestino, hasta - desde};
}

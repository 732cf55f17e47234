/*
 * Turns shapes drawn on an enlarged 8-bit bitmap into coverage per pixel, and blurs or thickens
 * the result. The enlarged bitmap lives only while its samples are counted. Blurring works on a
 * copy and thickening builds on that blur, so the source mask stays unchanged.
 */
#include "Mascara.h"

#include <algorithm>

Mascara::Mascara(int ancho, int alto) : w(ancho), h(alto), valores(static_cast<size_t>(ancho) * alto, 0.0f) {
}

Mascara Mascara::dibujada(int ancho, int alto, const Dibujo& dibujo, int escala) {
    BITMAP* grande = create_bitmap_ex(8, ancho * escala, alto * escala);
    clear_bitmap(grande);
    dibujo(grande, escala);

    Mascara mascara(ancho, alto);
    // At the default scale of 5 a pixel has 25 samples, so 10 covered ones give 0.4.
    const float porMuestra = 1.0f / (escala * escala);
    for (int y = 0; y < alto; y++) {
        for (int x = 0; x < ancho; x++) {
            int cubiertas = 0;
            for (int sy = 0; sy < escala; sy++) {
                const unsigned char* fila = grande->line[y * escala + sy] + x * escala;
                for (int sx = 0; sx < escala; sx++) {
                    cubiertas += fila[sx] != 0;
                }
            }
            mascara(x, y) = cubiertas * porMuestra;
        }
    }
    destroy_bitmap(grande);
    return mascara;
}

float Mascara::en(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) {
        return 0.0f;
    }
    return valores[y * w + x];
}

namespace {
// One box pass of width 2r+1 along a row or column of n values `paso` apart.
void caja(float* datos, int n, int paso, int r, std::vector<float>& copia) {
    // The running sum still has to subtract original values after their places in `datos` have
    // been overwritten.
    copia.resize(n);
    for (int i = 0; i < n; i++) {
        copia[i] = datos[i * paso];
    }
    float suma = 0;
    for (int i = -r; i <= r; i++) {
        suma += (i >= 0 && i < n) ? copia[i] : 0.0f;
    }
    for (int i = 0; i < n; i++) {
        // Samples outside the line count as 0 but the divisor stays 2r+1, so shapes fade at the
        // border.
        datos[i * paso] = suma / (2 * r + 1);
        const int sale = i - r, entra = i + r + 1;
        suma += (entra < n ? copia[entra] : 0.0f) - (sale >= 0 ? copia[sale] : 0.0f);
    }
}
}  // namespace

Mascara Mascara::desenfocada(int radio) const {
    Mascara borrosa = *this;
    std::vector<float> copia;
    const int r = std::max(1, radio / 2);
    for (int pasada = 0; pasada < 3; pasada++) {
        for (int y = 0; y < h; y++) {
            caja(&borrosa.valores[y * w], w, 1, r, copia);
        }
        for (int x = 0; x < w; x++) {
            caja(&borrosa.valores[x], h, w, r, copia);
        }
    }
    return borrosa;
}

Mascara Mascara::engrosada(int radio) const {
    Mascara gruesa = desenfocada(radio);
    for (float& v : gruesa.valores) {
        // Coverage up to 0.04 drops to 0 and from 0.29 on it is full; 0.165 gives 0.5.
        v = std::clamp((v - 0.04f) * 4.0f, 0.0f, 1.0f);
    }
    return gruesa;
}

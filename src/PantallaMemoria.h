#ifndef PANTALLAMEMORIA_H
#define PANTALLAMEMORIA_H

#include <allegro.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>

#include "PantallaRectangulo.h"

// The screen of a full-screen driver of the game's own: a 32-bit memory bitmap
// that the library's memory routines draw on, over memory of this class's.
// Through the bitmap's bank hooks every drawing marks the rows it writes, and
// holds the drawing lock from its first row to its end (or from acquire to
// release), so that what is copied out of it is always a whole frame.
class PantallaMemoria {
public:
    // |alDibujar| is called on the drawing thread when a drawing ends with rows drawn.
    explicit PantallaMemoria(void (*alDibujar)());
    PantallaMemoria(const PantallaMemoria&) = delete;
    PantallaMemoria& operator=(const PantallaMemoria&) = delete;
    ~PantallaMemoria();

    // |controlador| described as a full-screen driver on such a screen, under |id| and |nombre|.
    static void describir(GFX_DRIVER& controlador, int id, const char* nombre,
                          BITMAP* (*iniciar)(int, int, int, int, int), void (*terminar)(BITMAP*));

    // The library's screen of |columnas| × |filas| for |controlador|, whose size it
    // sets, or null. One at a time, as the library has one screen; the library
    // destroys it when the mode ends.
    BITMAP* crear(GFX_DRIVER* controlador, int columnas, int filas);

    // Copies into the image at |destino|, |bytesPorLinea| a row, the part of the
    // rows drawn since the last copy that differs from what it holds; returns that part.
    PantallaRectangulo copiarLoCambiado(unsigned char* destino, int bytesPorLinea);

private:
    static uintptr_t escribirFila(BITMAP* bitmap, int linea);
    static void terminarEscritura(BITMAP* bitmap);
    static void adquirir(BITMAP* bitmap);
    static void soltar(BITMAP* bitmap);
    void empezarDibujo();
    void terminarDibujo();

    void (*avisar)();
    int ancho = 0, alto = 0;
    std::unique_ptr<uint32_t[]> memoria;
    // Held by the drawing thread from the first line of a drawing to its end,
    // or from acquire_bitmap to release_bitmap.
    std::mutex dibujo;
    int profundidad = 0;
    bool enOperacion = false;
    int filaSuperior = INT_MAX, filaInferior = 0;  // the rows drawn since the last copy
};

#endif

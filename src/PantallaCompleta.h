#ifndef PANTALLACOMPLETA_H
#define PANTALLACOMPLETA_H

#include <allegro.h>

#include "PantallaMemoria.h"
#include "PantallaPresentador.h"
#include "PantallaRectangulo.h"

// What the two full-screen drivers of the game's own share (PantallaCompletaX11,
// PantallaCompletaWindows): the library's driver they are listed as, the mode's
// checks, and of the mode that is set its memory screen and its presenter. Each
// driver's mode derives from it with what its window system needs; one mode at a
// time, as the library has one screen. Who runs what: docs/threads.md.
class PantallaCompleta {
public:
    // The library's driver, described once under |id| and |nombre|, before it is listed.
    static GFX_DRIVER& describir(int id, const char* nombre, BITMAP* (*iniciar)(int, int, int, int, int),
                                 void (*terminar)(BITMAP*));
    // Whether the library's asking, as its driver's init hook receives it, is for such a mode:
    // 32-bit colour, a virtual screen no larger than the screen.
    static bool admite(int ancho, int alto, int anchoVirtual, int altoVirtual, int profundidad);
    // A mode not set: the library's reason, as its own drivers word it; null for the hook to return.
    static BITMAP* rechazar(const char* motivo);

    // What the presenter of the mode that is set did since it was set, for the benchmarks:
    // how many presents, and their time (on X11 from the copy to the server's answer, on
    // Windows to the system's taking it); none without a mode.
    static PantallaPresentador::Cifras presentaciones();

    // The mode of |columnas| × |filas|, whose presenter calls |presentar| on its thread.
    PantallaCompleta(int columnas, int filas, void (*presentar)(const PantallaRectangulo& expuesto));
    PantallaCompleta(const PantallaCompleta&) = delete;
    PantallaCompleta& operator=(const PantallaCompleta&) = delete;
    ~PantallaCompleta();

    // The library's screen for the driver, or null, its pixels in the order both systems
    // take 32-bit pictures in (x8r8g8b8).
    BITMAP* crearPantalla();

    const int ancho, alto;
    // Its drawings, when they end, ask the presenter for a present.
    PantallaMemoria pantalla;
    PantallaPresentador presentador;

private:
    static GFX_DRIVER controlador;
    // The bank hooks' and the drawing's callback have no room for a context: the mode that is set.
    static PantallaCompleta* actual;
};

#endif

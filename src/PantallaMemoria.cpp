/*
 * Gives the library a bitmap over this class's memory and tracks which rows are drawn on it. The
 * hooks that crear installs reach the object through activa, widen the range of drawn rows and
 * hold the mutex dibujo while a drawing lasts. When the outermost level ends, avisar is called;
 * copiarLoCambiado takes the same mutex, copies what differs and empties the range.
 */
#include "PantallaMemoria.h"

#include <allegro/internal/aintern.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {
// The bank hooks have no room for a context: the one screen there is.
PantallaMemoria* activa = nullptr;
}  // namespace

PantallaMemoria::PantallaMemoria(void (*alDibujar)()) : avisar(alDibujar) {
}

PantallaMemoria::~PantallaMemoria() {
    // An object that is not the active one must leave the other's hooks working.
    if (activa == this) {
        activa = nullptr;
    }
}

void PantallaMemoria::describir(GFX_DRIVER& controlador, int id, const char* nombre,
                                BITMAP* (*iniciar)(int, int, int, int, int), void (*terminar)(BITMAP*)) {
    controlador.id = id;
    controlador.name = controlador.desc = controlador.ascii_name = nombre;
    controlador.init = iniciar;
    controlador.exit = terminar;
    controlador.linear = TRUE;
    controlador.windowed = FALSE;
}

BITMAP* PantallaMemoria::crear(GFX_DRIVER* controlador, int columnas, int filas) {
    ancho = columnas;
    alto = filas;
    memoria = std::make_unique<uint32_t[]>(static_cast<size_t>(ancho) * alto);
    BITMAP* pantalla = _make_bitmap(ancho, alto, reinterpret_cast<uintptr_t>(memoria.get()), controlador, 32,
                                    ancho * static_cast<int>(sizeof(uint32_t)));
    if (!pantalla) {
        return nullptr;
    }
    activa = this;
    // The screen's vtable is the library's copy for the screen alone.
    pantalla->write_bank = reinterpret_cast<void*>(escribirFila);
    pantalla->vtable->unwrite_bank = reinterpret_cast<void*>(terminarEscritura);
    pantalla->vtable->acquire = adquirir;
    pantalla->vtable->release = soltar;
    controlador->w = ancho;
    controlador->h = alto;
    controlador->vid_mem = static_cast<long>(ancho) * alto * static_cast<long>(sizeof(uint32_t));
    return pantalla;
}

PantallaRectangulo PantallaMemoria::copiarLoCambiado(unsigned char* destino, int bytesPorLinea) {
    // Waits for a drawing under way, and keeps the next from marking rows between the copy and the
    // reset of the range.
    std::lock_guard<std::mutex> frameEntero(dibujo);
    PantallaRectangulo cambiado{};
    for (int fila = filaSuperior; fila < filaInferior; fila++) {
        const uint32_t* nueva = memoria.get() + static_cast<ptrdiff_t>(fila) * ancho;
        auto* vista = reinterpret_cast<uint32_t*>(destino + static_cast<ptrdiff_t>(fila) * bytesPorLinea);
        int desde = 0;
        while (desde < ancho && nueva[desde] == vista[desde]) desde++;
        if (desde == ancho) continue;
        // Needs no lower bound, since the pixel at desde is known to differ. In a row that differs
        // at 2 and 5, desde is 2 and hasta 6: four pixels are copied, the equal ones between them
        // included.
        int hasta = ancho;
        while (nueva[hasta - 1] == vista[hasta - 1]) hasta--;
        std::memcpy(vista + desde, nueva + desde, static_cast<size_t>(hasta - desde) * sizeof(uint32_t));
        cambiado = cambiado.unido({desde, fila, hasta - desde, 1});
    }
    // The empty range: the first row drawn afterwards replaces both ends through min and max.
    filaSuperior = INT_MAX;
    filaInferior = 0;
    return cambiado;
}

void PantallaMemoria::empezarDibujo() {
    // Drawings nest inside acquire and release, and the mutex is not recursive, so only the
    // outermost level locks it.
    if (profundidad++ == 0) {
        dibujo.lock();
    }
}

void PantallaMemoria::terminarDibujo() {
    if (--profundidad == 0) {
        // Read before unlocking, as a copy on another thread may empty the range right after.
        // avisar runs unlocked, so that it can lead to a copy without blocking on this drawing.
        const bool dibujado = filaInferior > filaSuperior;
        dibujo.unlock();
        if (dibujado) {
            avisar();
        }
    }
}

uintptr_t PantallaMemoria::escribirFila(BITMAP* bitmap, int linea) {
    // Called for row after row, but only the first call of a drawing adds a level, which
    // terminarEscritura takes off. Within an acquire the depth goes from 1 to 2 and back, and the
    // lock stays held.
    if (!activa->enOperacion) {
        activa->enOperacion = true;
        activa->empezarDibujo();
    }
    const int fila = linea + bitmap->y_ofs;
    activa->filaSuperior = std::min(activa->filaSuperior, fila);
    activa->filaInferior = std::max(activa->filaInferior, fila + 1);
    return reinterpret_cast<uintptr_t>(bitmap->line[linea]);
}

// The library ends every drawing on a bitmap with this.
void PantallaMemoria::terminarEscritura(BITMAP* /*bitmap*/) {
    // An end with no row written before it took no level, so it must not remove one.
    if (activa->enOperacion) {
        activa->enOperacion = false;
        activa->terminarDibujo();
    }
}

void PantallaMemoria::adquirir(BITMAP* /*bitmap*/) {
    activa->empezarDibujo();
}

void PantallaMemoria::soltar(BITMAP* /*bitmap*/) {
    activa->terminarDibujo();
}

/*
 * Gives tests a view of a Presentacion's layout numbers and bitmaps; the pointers returned are the
 * stored ones, so drawing on lienzo changes the intro's own canvas.
 */
#ifndef INTRO_ACCESO_PRESENTACION_H
#define INTRO_ACCESO_PRESENTACION_H

#include "Presentacion.h"

// Reads the private members of a Presentacion, by the friendship it grants.
class AccesoPresentacion {
public:
    struct Disposicion {
        int posY, posX, xDerecha, xDerechaDestino, xIzquierda, xIzquierdaDestino;
    };

    // A copy of this moment, unaffected by later moves. The list fills Disposicion by position, so
    // both orders must agree.
    static Disposicion disposicion(const Presentacion& p) {
        return {p.posY, p.posX, p.xDerecha, p.xDerechaDestino, p.xIzquierda, p.xIzquierdaDestino};
    }
    static DATAFILE* datos(const Presentacion& p) { return p.datos; }
    static BITMAP* imagenCompleta(const Presentacion& p) { return p.imagenCompleta; }
    static BITMAP* piezaIzquierda(const Presentacion& p) { return p.piezaIzquierda; }
    static BITMAP* piezaDerecha(const Presentacion& p) { return p.piezaDerecha; }
    static BITMAP* imagenInicial(const Presentacion& p) { return p.imagenInicial; }
    static BITMAP* lienzo(const Presentacion& p) { return p.lienzo; }
};

#endif

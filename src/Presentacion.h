#ifndef PRESENTACION_H
#define PRESENTACION_H

#include <allegro.h>

// The intro: owns the datafile with its pictures and the canvas that every
// frame of the logo slide and of the burn-out is composed on.
class Presentacion {
public:
    Presentacion();
    ~Presentacion();
    Presentacion(const Presentacion&) = delete;
    Presentacion& operator=(const Presentacion&) = delete;

    void mostrar();
    bool moverImagenesSJ();
    static void hacerImagenTransparente(BITMAP* imagen, int nivel);

private:
    friend class AccesoPresentacion;  // lets tests read the layout

    DATAFILE* datos;
    BITMAP* imagenCompleta;
    BITMAP* piezaIzquierda;
    BITMAP* piezaDerecha;
    BITMAP* imagenInicial;
    int posY;
    int posX;
    int xDerecha;
    int xDerechaDestino;
    int xIzquierda;
    int xIzquierdaDestino;
    BITMAP* lienzo;
};

#endif

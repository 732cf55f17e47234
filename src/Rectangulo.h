#ifndef RECTANGULO_H
#define RECTANGULO_H

// A rectangle of pixels, and the picture's fit into a window of another size.
struct Rectangulo {
    int x, y, ancho, alto;

    bool vacio() const { return ancho <= 0 || alto <= 0; }
    // The smallest rectangle that holds both.
    Rectangulo unido(const Rectangulo& o) const;
    Rectangulo cortado(const Rectangulo& o) const;

    // The largest rectangle of the picture's shape inside the window, centred,
    // its sides rounded to the nearest pixel.
    static Rectangulo ajustado(int anchoImagen, int altoImagen, int anchoVentana, int altoVentana);
    // The game's window when it leaves the full screen for |monitor|, whose free part is
    // |areaDeTrabajo|: the largest whole multiple of the picture that fits there (each pixel
    // then a square of whole pixels), or the largest rectangle of its shape where even the
    // picture does not fit; centred on the monitor, kept inside the free part.
    static Rectangulo enVentana(int anchoImagen, int altoImagen, const Rectangulo& monitor,
                                const Rectangulo& areaDeTrabajo);
};

#endif

#ifndef PANTALLARECTANGULO_H
#define PANTALLARECTANGULO_H

// A rectangle of pixels, and the picture's fit into a window of another size.
struct PantallaRectangulo {
    int x, y, ancho, alto;

    bool vacio() const { return ancho <= 0 || alto <= 0; }
    // The smallest rectangle that holds both.
    PantallaRectangulo unido(const PantallaRectangulo& o) const;
    PantallaRectangulo cortado(const PantallaRectangulo& o) const;

    // The largest rectangle of the picture's shape inside the window, centred,
    // its sides rounded to the nearest pixel.
    static PantallaRectangulo ajustado(int anchoImagen, int altoImagen, int anchoVentana, int altoVentana);
    // The game's window when it leaves the full screen for |monitor|, whose free part is
    // |areaDeTrabajo|: the largest whole multiple of the picture that fits there (each pixel
    // then a square of whole pixels), or the largest rectangle of its shape where even the
    // picture does not fit; centred on the monitor, kept inside the free part.
    static PantallaRectangulo enVentana(int anchoImagen, int altoImagen, const PantallaRectangulo& monitor,
                                        const PantallaRectangulo& areaDeTrabajo);
};

#endif

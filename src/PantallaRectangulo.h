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
};

#endif

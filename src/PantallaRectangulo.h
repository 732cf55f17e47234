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
};

#endif

#ifndef GESTORDEVENTANASX11_H
#define GESTORDEVENTANASX11_H

#include <X11/Xlib.h>

#include <initializer_list>

// What a client asks of and about the window manager, by the desktop's
// conventions (EWMH) and by the X protocol, and the properties it reads the
// answers from.
class GestorDeVentanasX11 {
public:
    // A client redirects the root window's children: a window manager places and
    // sizes the windows, whether or not it follows the desktop's conventions.
    static bool hayRedireccionDeLaRaiz(Display* pantalla);
    // A window manager of the desktop's conventions runs: it names a window of its
    // own on the root, which names itself. Only such a one answers pedir().
    static bool hayGestorEwmh(Display* pantalla);

    // For a window of the client's own that is mapped, the message |peticion| with up
    // to five numbers: the conventions want a message to the root window, which the
    // window manager alone receives, not a change that it may see too late.
    static void pedir(Display* pantalla, Window ventana, const char* peticion, std::initializer_list<long> datos);

    static Atom atomo(Display* pantalla, const char* nombre);
    // The one number of type |tipo| that |propiedad| of |ventana| holds; false when it holds none.
    static bool leerNumero(Display* pantalla, Window ventana, Atom propiedad, Atom tipo, unsigned long& numero);
    // Up to |maximo| numbers of type |tipo| that |propiedad| of |ventana| holds from its |desde|-th
    // on, into |numeros|; how many it held.
    static int leerNumeros(Display* pantalla, Window ventana, Atom propiedad, Atom tipo, long desde,
                           unsigned long* numeros, int maximo);
    // The window that |propiedad| of |ventana| names; None when it names none.
    static Window ventanaNombradaEn(Display* pantalla, Window ventana, Atom propiedad);
};

#endif

/*
 * Asks the X server whether a window manager runs and sends it requests, keeping no state between
 * calls. The property readers all end in one XGetWindowProperty call, which the narrower ones
 * limit to a single number or window. A missing property and one of another type look alike to
 * callers: zero numbers, false or None.
 */
#include "GestorDeVentanasX11.h"

#include <X11/Xatom.h>

#include <algorithm>

bool GestorDeVentanasX11::hayRedireccionDeLaRaiz(Display* pantalla) {
    // Only one client at a time may redirect them.
    XWindowAttributes raiz;
    XGetWindowAttributes(pantalla, XDefaultRootWindow(pantalla), &raiz);
    return (raiz.all_event_masks & SubstructureRedirectMask) != 0;
}

bool GestorDeVentanasX11::hayGestorEwmh(Display* pantalla) {
    const Atom comprobacion = atomo(pantalla, "_NET_SUPPORTING_WM_CHECK");
    const Window gestor = ventanaNombradaEn(pantalla, DefaultRootWindow(pantalla), comprobacion);
    // None fails the first test, so the second read is made only on a window that the root names.
    return gestor != None && ventanaNombradaEn(pantalla, gestor, comprobacion) == gestor;
}

void GestorDeVentanasX11::pedir(Display* pantalla, Window ventana, const char* peticion,
                                std::initializer_list<long> datos) {
    XEvent mensaje{};
    mensaje.xclient.type = ClientMessage;
    mensaje.xclient.window = ventana;
    mensaje.xclient.message_type = atomo(pantalla, peticion);
    mensaje.xclient.format = 32;
    // The message has room for five longs: numbers past the fifth are dropped, and those not given
    // stay 0 from the initialisation.
    std::copy_n(datos.begin(), std::min<size_t>(datos.size(), 5), mensaje.xclient.data.l);
    XSendEvent(pantalla, DefaultRootWindow(pantalla), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &mensaje);
}

Atom GestorDeVentanasX11::atomo(Display* pantalla, const char* nombre) {
    return XInternAtom(pantalla, nombre, False);
}

bool GestorDeVentanasX11::leerNumero(Display* pantalla, Window ventana, Atom propiedad, Atom tipo,
                                     unsigned long& numero) {
    return leerNumeros(pantalla, ventana, propiedad, tipo, 0, &numero, 1) == 1;
}

int GestorDeVentanasX11::leerNumeros(Display* pantalla, Window ventana, Atom propiedad, Atom tipo, long desde,
                                     unsigned long* numeros, int maximo) {
    Atom tipoLeido;
    int formato;
    unsigned long cuantos = 0, quedan;
    unsigned char* datos = nullptr;
    if (XGetWindowProperty(pantalla, ventana, propiedad, desde, maximo, False, tipo, &tipoLeido, &formato, &cuantos,
                           &quedan, &datos) != Success) {
        return 0;
    }
    // The length asked for counts 32-bit units, so one unit of a format 8 property can bring 4
    // items, too many for a |numeros| of 1. A missing property has format 0; neither is copied.
    if (formato != 32) {
        cuantos = 0;
    }
    // Format 32 comes as longs.
    std::copy_n(reinterpret_cast<unsigned long*>(datos), cuantos, numeros);
    if (datos) {
        XFree(datos);
    }
    return static_cast<int>(cuantos);
}

Window GestorDeVentanasX11::ventanaNombradaEn(Display* pantalla, Window ventana, Atom propiedad) {
    Window nombrada = None;
    return leerNumero(pantalla, ventana, propiedad, XA_WINDOW, nombrada) ? nombrada : None;
}

#include "GestorDeVentanasX11.h"

#include <algorithm>

void GestorDeVentanasX11::pedir(Display* pantalla, Window ventana, const char* peticion,
                                std::initializer_list<long> datos) {
    XEvent mensaje{};
    mensaje.xclient.type = ClientMessage;
    mensaje.xclient.window = ventana;
    mensaje.xclient.message_type = XInternAtom(pantalla, peticion, False);
    mensaje.xclient.format = 32;
    std::copy_n(datos.begin(), std::min<size_t>(datos.size(), 5), mensaje.xclient.data.l);
    XSendEvent(pantalla, DefaultRootWindow(pantalla), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &mensaje);
}

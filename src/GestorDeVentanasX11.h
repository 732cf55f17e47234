#ifndef GESTORDEVENTANASX11_H
#define GESTORDEVENTANASX11_H

#include <X11/Xlib.h>

#include <initializer_list>

// What a client asks of the window manager for a window of its own that is
// mapped: the desktop's conventions want a message to the root window, which
// the window manager alone receives, not a change that it may see too late.
class GestorDeVentanasX11 {
public:
    // The message |peticion| about |ventana|, with up to five numbers.
    static void pedir(Display* pantalla, Window ventana, const char* peticion, std::initializer_list<long> datos);
};

#endif

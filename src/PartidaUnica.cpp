#include "PartidaUnica.h"

#include "GestorDeVentanas.h"
#include "PantallaCompletaX.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
// Kept for the life of the process: its window owns the selection.
Display* pantalla = nullptr;
Window propia = None;
// The selection, and the property of its owner's window that names the game's window: its announcement.
Atom partida = None;
Atom anuncio = None;

// The top-level window the player sees: the game's own full-screen window, or
// the library's where the game's driver could not start.
Window ventanaVisible() {
    const Window deLaPartida = PantallaCompletaX::ventana();
    return deLaPartida != None ? deLaPartida : _xwin.fs_window;
}

// A time stamp of the server's, as the selection protocol asks for: that of a
// change to a property of our own window.
Time horaDelServidor() {
    const Window nada = None;
    XChangeProperty(pantalla, propia, anuncio, XA_WINDOW, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&nada), 0);
    XEvent suceso;
    XWindowEvent(pantalla, propia, PropertyChangeMask, &suceso);
    return suceso.xproperty.time;
}

// The window that |propiedad| of |ventana| names; None when it names none.
Window ventanaNombradaEn(Window ventana, Atom propiedad) {
    Atom tipo;
    int formato;
    unsigned long cuantas, quedan;
    unsigned char* datos = nullptr;
    Window nombrada = None;
    if (XGetWindowProperty(pantalla, ventana, propiedad, 0, 1, False, XA_WINDOW, &tipo, &formato, &cuantas, &quedan,
                           &datos) == Success &&
        datos) {
        if (cuantas == 1) {
            nombrada = *reinterpret_cast<Window*>(datos);
        }
        XFree(datos);
    }
    return nombrada;
}

// Windows of another program may be gone by the time they are asked about.
int pasarPorAlto(Display* /*pantalla*/, XErrorEvent* /*error*/) {
    return 0;
}

// EWMH: a window manager names a window of its own on the root, which names itself.
bool hayGestorDeVentanas() {
    const Atom comprobacion = XInternAtom(pantalla, "_NET_SUPPORTING_WM_CHECK", False);
    const Window gestor = ventanaNombradaEn(DefaultRootWindow(pantalla), comprobacion);
    return gestor != None && ventanaNombradaEn(gestor, comprobacion) == gestor;
}

// Asked of the window manager, as an application asks (source 1); where none
// runs, done here.
void traerAlFrente(Window ventana, Time hora) {
    if (hayGestorDeVentanas()) {
        // From an application, at the time of the launch.
        GestorDeVentanas::pedir(pantalla, ventana, "_NET_ACTIVE_WINDOW", {1, static_cast<long>(hora)});
    } else {
        XRaiseWindow(pantalla, ventana);
        XSetInputFocus(pantalla, ventana, RevertToParent, hora);
    }
    XSync(pantalla, False);
}
}  // namespace

bool PartidaUnica::reservar() {
    pantalla = XOpenDisplay(nullptr);
    if (!pantalla) {
        return true;
    }
    partida = XInternAtom(pantalla, "_VELMORANDIA_PARTIDA", False);
    anuncio = XInternAtom(pantalla, "_VELMORANDIA_VENTANA", False);
    XSetWindowAttributes atributos{};
    atributos.event_mask = PropertyChangeMask;
    propia = XCreateWindow(pantalla, DefaultRootWindow(pantalla), -1, -1, 1, 1, 0, 0, InputOnly, nullptr, CWEventMask,
                           &atributos);

    // The time is taken inside the grab, so that it is later than that of any owner before.
    XGrabServer(pantalla);
    const Time hora = horaDelServidor();
    if (XGetSelectionOwner(pantalla, partida) == None) {
        XSetSelectionOwner(pantalla, partida, propia, hora);
    }
    const Window poseedora = XGetSelectionOwner(pantalla, partida);
    XUngrabServer(pantalla);
    XFlush(pantalla);
    if (poseedora == propia) {
        return true;
    }

    // A game that is still starting has named no window yet: it comes to the front itself when it maps one.
    XSetErrorHandler(pasarPorAlto);
    const Window suya = ventanaNombradaEn(poseedora, anuncio);
    if (suya != None) {
        traerAlFrente(suya, hora);
    }
    return false;
}

void PartidaUnica::anunciarVentana() {
    if (!pantalla) {
        return;
    }
    const Window ventana = ventanaVisible();
    XChangeProperty(pantalla, propia, anuncio, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&ventana), 1);
    XFlush(pantalla);
}

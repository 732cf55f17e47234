#include "PartidaUnicaX11.h"

#include "GestorDeVentanasX11.h"
#include "PantallaCompletaX11.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace {
// How long the desktop is given to bring the game's window to the front.
const auto PLAZO_PARA_TRAERLA = std::chrono::seconds(2);
const auto INTERVALO_DE_CONSULTA = std::chrono::milliseconds(20);

// Kept for the life of the process: its window owns the selection.
Display* pantalla = nullptr;
Window propia = None;
// The selection, and the property of its owner's window that names the game's window: its announcement.
Atom partida = None;
Atom anuncio = None;

// The top-level window the player sees: the game's own full-screen window, or
// the library's where the game's driver could not start.
Window ventanaVisible() {
    const Window deLaPartida = PantallaCompletaX11::ventana();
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

Atom atomo(const char* nombre) {
    return GestorDeVentanasX11::atomo(pantalla, nombre);
}

Window ventanaNombradaEn(Window ventana, Atom propiedad) {
    return GestorDeVentanasX11::ventanaNombradaEn(pantalla, ventana, propiedad);
}

// Windows of another program may be gone by the time they are asked about.
int pasarPorAlto(Display* /*pantalla*/, XErrorEvent* /*error*/) {
    return 0;
}

// Asked of the window manager, as an application asks (source 1); where none
// runs, done here. A game on another workspace comes to the player's first: the
// window manager would otherwise leave it there, or take the player away to it.
void traerAlFrente(Window ventana, Time hora) {
    if (GestorDeVentanasX11::hayGestorEwmh(pantalla)) {
        unsigned long escritorio = 0;
        if (GestorDeVentanasX11::leerNumero(pantalla, DefaultRootWindow(pantalla), atomo("_NET_CURRENT_DESKTOP"),
                                            XA_CARDINAL, escritorio)) {
            GestorDeVentanasX11::pedir(pantalla, ventana, "_NET_WM_DESKTOP", {static_cast<long>(escritorio), 1});
        }
        // At the time of the launch.
        GestorDeVentanasX11::pedir(pantalla, ventana, "_NET_ACTIVE_WINDOW", {1, static_cast<long>(hora)});
    } else {
        XRaiseWindow(pantalla, ventana);
        XSetInputFocus(pantalla, ventana, RevertToParent, hora);
    }
    XSync(pantalla, False);
}

// The window has the keyboard, or the window manager names it the active one.
bool estaAlFrente(Window ventana) {
    Window foco = None;
    int revertir = 0;
    XGetInputFocus(pantalla, &foco, &revertir);
    return foco == ventana || ventanaNombradaEn(DefaultRootWindow(pantalla), atomo("_NET_ACTIVE_WINDOW")) == ventana;
}

// A desktop may refuse, or only mark the window as asking for attention.
bool llegaAlFrente(Window ventana) {
    const auto limite = std::chrono::steady_clock::now() + PLAZO_PARA_TRAERLA;
    while (!estaAlFrente(ventana)) {
        if (std::chrono::steady_clock::now() >= limite) {
            return false;
        }
        std::this_thread::sleep_for(INTERVALO_DE_CONSULTA);
    }
    return true;
}

// Names the window a later launch brings to the front, None for none.
void anunciar(Window ventana) {
    if (!pantalla) {
        return;
    }
    XChangeProperty(pantalla, propia, anuncio, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&ventana), 1);
    XFlush(pantalla);
}
}  // namespace

Plataforma::Partida PartidaUnicaX11::reservar() {
    pantalla = XOpenDisplay(nullptr);
    if (!pantalla) {
        return Plataforma::Partida::Libre;
    }
    partida = atomo("_VELMORANDIA_PARTIDA");
    anuncio = atomo("_VELMORANDIA_VENTANA");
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
        return Plataforma::Partida::Libre;
    }

    // A game that is still starting has named no window yet: it comes to the front itself when it maps one.
    XSetErrorHandler(pasarPorAlto);
    const Window suya = ventanaNombradaEn(poseedora, anuncio);
    if (suya == None) {
        return Plataforma::Partida::Traida;
    }
    traerAlFrente(suya, hora);
    return llegaAlFrente(suya) ? Plataforma::Partida::Traida : Plataforma::Partida::SinTraer;
}

void PartidaUnicaX11::anunciarVentana() {
    anunciar(ventanaVisible());
}

void PartidaUnicaX11::retirarVentana() {
    anunciar(None);
}

#include "PantallaCompletaX11.h"

#include <allegro.h>
#include <xalleg.h>
// After the library's headers, which the X headers' names would otherwise clash with.
#include <X11/Xatom.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shmproto.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ConexionX11.h"
#include "GestorDeVentanasX11.h"
#include "PantallaCompleta.h"
#include "PantallaRectangulo.h"
#include "TeclaPantallaCompleta.h"
#include "velmorandia_icono.h"

// The hook on the X library's conversion of events; its header defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace {
using ConversorDeEventos = Bool (*)(Display*, XEvent*, xEvent*);

void presentar(const PantallaRectangulo& expuesto);
void volverAMostrarse();
PantallaRectangulo monitorPrincipal();
void ponerEnElMonitor(const PantallaRectangulo& monitor);
bool enPantallaCompleta();
void alternar();

// What the mode that is set needs on X11 besides what both drivers' modes have.
struct Modo : PantallaCompleta {
    Modo(int columnas, int filas) : PantallaCompleta(columnas, filas, presentar) {}

    // What the server is given the picture from: shared with it where it can reach the game's
    // memory, otherwise sent through the connection.
    XImage* imagen = nullptr;
    XShmSegmentInfo segmento{};
    bool compartida = false;
    Pixmap copia = None;
    GC contexto = None;
    Picture origen = None, destino = None;
    void (*redibujadorDeLaBiblioteca)(int, int, int, int) = nullptr;
    ConversorDeEventos conversorDeLaBiblioteca = nullptr;
    ConversorDeEventos conversorDeLaDestruccion = nullptr;
    ConversorDeEventos conversorDelDesmapeo = nullptr;
    // RandR's event numbers and its own conversion of the screen's changes; 0 without RandR.
    int eventosDeRandR = 0;
    ConversorDeEventos conversorDeRandR = nullptr;

    // The window's size, as the window manager last configured it (any thread that reads events).
    std::atomic<int> anchoVentana{0}, altoVentana{0};
    // What the presenter last laid the picture out for, and where it put it.
    int anchoUsado = 0, altoUsado = 0;
    PantallaRectangulo ajuste{};
    // Until the first pixel that is not black, the window's black background shows the picture already.
    bool soloNegro = true;

    bool gestionada = false;   // by a window manager
    bool tomarElFoco = false;  // where no window manager gives it
    // Unmapped by another client where no window manager ran at the start (the thread that reads events).
    std::atomic<bool> desmapeada{false};
    // The screen's size, when it changed since the window last followed it (any thread that reads events).
    std::atomic<bool> pantallaCambiada{false};
    std::atomic<int> anchoPantalla{0}, altoPantalla{0};
    // Where one does: asked again for the full screen once the window is mapped, since a window
    // manager may read the state only after it has placed the window as an ordinary one.
    bool pedirPantallaCompleta = false;
    // Alt+Enter, pressed since the presenter last looked (the library's input thread).
    std::atomic<bool> alternarPedido{false};
};

const char* tituloVentana = "";
Modo* modo = nullptr;

Atom atomo(const char* nombre) {
    return GestorDeVentanasX11::atomo(_xwin.display, nombre);
}

void cambiarPropiedad(Atom propiedad, Atom tipo, int formato, const void* datos, int elementos) {
    XChangeProperty(_xwin.display, _xwin.wm_window, propiedad, tipo, formato, PropModeReplace,
                    static_cast<const unsigned char*>(datos), elementos);
}

// Asks the window manager to add or remove the full-screen state, as an application (source 1).
void pedirPantallaCompleta(bool anadir) {
    GestorDeVentanasX11::pedir(_xwin.display, _xwin.wm_window, "_NET_WM_STATE",
                               {anadir ? 1 : 0, static_cast<long>(atomo("_NET_WM_STATE_FULLSCREEN")), 0, 1});
}

// Where the window manager is to place the window, and at what size; |gravedad| says which point
// of its frame goes where that point of the window would be.
void indicarLugar(const PantallaRectangulo& lugar, int gravedad) {
    XSizeHints indicaciones{};
    indicaciones.flags = USPosition | USSize | PWinGravity;
    indicaciones.win_gravity = gravedad;
    indicaciones.x = lugar.x;
    indicaciones.y = lugar.y;
    indicaciones.width = lugar.ancho;
    indicaciones.height = lugar.alto;
    XSetWMNormalHints(_xwin.display, _xwin.wm_window, &indicaciones);
}

// --- The events, on whichever thread reads them (docs/threads.md): these hooks see those the presenter needs. ---

Bool alConfigurarse(Display* pantalla, XEvent* evento, xEvent* enCable) {
    const Bool resultado = modo->conversorDeLaBiblioteca(pantalla, evento, enCable);
    const XConfigureEvent& c = evento->xconfigure;
    if (resultado && c.window == _xwin.wm_window && (c.width != modo->anchoVentana || c.height != modo->altoVentana)) {
        modo->anchoVentana = c.width;
        modo->altoVentana = c.height;
        modo->presentador.pedir();
    }
    return resultado;
}

// Another client destroyed the window: nothing the game draws can be seen any more.
Bool alDestruirse(Display* pantalla, XEvent* evento, xEvent* enCable) {
    const Bool resultado = modo->conversorDeLaDestruccion(pantalla, evento, enCable);
    if (resultado && evento->xdestroywindow.window == _xwin.wm_window) {
        ConexionX11::perdida();
    }
    return resultado;
}

// Where no window manager runs, only another client unmaps the window: the game would play on
// unseen, with the keyboard gone. The presenter, outside the event's conversion, maps it again.
Bool alDesmapearse(Display* pantalla, XEvent* evento, xEvent* enCable) {
    const Bool resultado = modo->conversorDelDesmapeo(pantalla, evento, enCable);
    if (resultado && evento->xunmap.window == _xwin.wm_window && !evento->xunmap.send_event && !modo->gestionada) {
        modo->desmapeada = true;
        modo->presentador.pedir();
    }
    return resultado;
}

// Where no window manager follows it for the window, the window follows the screen's new size itself.
Bool alCambiarLaPantalla(Display* pantalla, XEvent* evento, xEvent* enCable) {
    const Bool resultado = modo->conversorDeRandR(pantalla, evento, enCable);
    if (resultado && !modo->gestionada) {
        const auto& cambio = reinterpret_cast<const XRRScreenChangeNotifyEvent&>(*evento);
        modo->anchoPantalla = cambio.width;
        modo->altoPantalla = cambio.height;
        modo->pantallaCambiada = true;
        modo->presentador.pedir();
    }
    return resultado;
}

// On the library's input thread, under its lock.
void alExponerse(int x, int y, int ancho, int alto) {
    if (modo->tomarElFoco) {
        modo->tomarElFoco = false;
        XSetInputFocus(_xwin.display, _xwin.wm_window, RevertToParent, CurrentTime);
    }
    if (modo->pedirPantallaCompleta) {
        modo->pedirPantallaCompleta = false;
        pedirPantallaCompleta(true);
    }
    modo->presentador.expuesta({x, y, ancho, alto});
}

// --- The presenter's thread. ---

// Rounded, not cut as XDoubleToFixed cuts: the error grows with the distance
// from the corner, and at 4K a cut shifts the bottom right by a tenth of a pixel.
XFixed fijo(double valor) {
    return static_cast<XFixed>(std::lround(valor * 65536));
}

// A new window size: the drawing window follows it, and the scale with it;
// true when it changed. Under the library's lock.
bool seguirALaVentana() {
    const int ancho = modo->anchoVentana;
    const int alto = modo->altoVentana;
    if (ancho == modo->anchoUsado && alto == modo->altoUsado) {
        return false;
    }
    modo->anchoUsado = ancho;
    modo->altoUsado = alto;
    XResizeWindow(_xwin.display, _xwin.window, ancho, alto);
    modo->ajuste = PantallaRectangulo::ajustado(modo->ancho, modo->alto, ancho, alto);
    const bool exacto = modo->ajuste.ancho == modo->ancho && modo->ajuste.alto == modo->alto;
    XTransform escala{};
    escala.matrix[0][0] = fijo(static_cast<double>(modo->ancho) / modo->ajuste.ancho);
    escala.matrix[1][1] = fijo(static_cast<double>(modo->alto) / modo->ajuste.alto);
    escala.matrix[2][2] = fijo(1);
    XRenderSetPictureTransform(_xwin.display, modo->origen, &escala);
    // At scale 1 each pixel is copied as it is; otherwise the smooth filter keeps fractions from shimmering.
    XRenderSetPictureFilter(_xwin.display, modo->origen, exacto ? FilterNearest : FilterBilinear, nullptr, 0);
    return true;
}

// |zona| of the picture where the window shows it, with the filter's one pixel around.
PantallaRectangulo enLaVentana(const PantallaRectangulo& zona) {
    const PantallaRectangulo& a = modo->ajuste;
    if (zona.vacio()) {
        return {};
    }
    const double ex = static_cast<double>(a.ancho) / modo->ancho;
    const double ey = static_cast<double>(a.alto) / modo->alto;
    const int x0 = static_cast<int>(std::floor((zona.x - 1) * ex));
    const int y0 = static_cast<int>(std::floor((zona.y - 1) * ey));
    const int x1 = static_cast<int>(std::ceil((zona.x + zona.ancho + 1) * ex));
    const int y1 = static_cast<int>(std::ceil((zona.y + zona.alto + 1) * ey));
    return PantallaRectangulo{a.x + x0, a.y + y0, x1 - x0, y1 - y0}.cortado(a);
}

// |zona| of the window, where the picture covers it; the rest is the window's black background.
void componer(const PantallaRectangulo& zona) {
    const PantallaRectangulo& a = modo->ajuste;
    const PantallaRectangulo r = zona.cortado(a);
    if (!r.vacio()) {
        XRenderComposite(_xwin.display, PictOpSrc, modo->origen, None, modo->destino, r.x - a.x, r.y - a.y, 0, 0, r.x,
                         r.y, r.ancho, r.alto);
    }
}

// Gives the server |zona| of the image.
void subir(const PantallaRectangulo& zona) {
    if (modo->compartida) {
        XShmPutImage(_xwin.display, modo->copia, modo->contexto, modo->imagen, zona.x, zona.y, zona.x, zona.y,
                     zona.ancho, zona.alto, False);
    } else {
        XPutImage(_xwin.display, modo->copia, modo->contexto, modo->imagen, zona.x, zona.y, zona.x, zona.y, zona.ancho,
                  zona.alto);
    }
}

// Copies what was drawn since the last time into the image, whole
// frames only, and asks the server to show it with what was exposed.
void presentar(const PantallaRectangulo& expuestoAntes) {
    PantallaRectangulo expuesto = expuestoAntes;
    XLOCK();
    if (modo->pantallaCambiada.exchange(false) && enPantallaCompleta()) {
        ponerEnElMonitor(monitorPrincipal());
    }
    if (modo->desmapeada.exchange(false)) {
        volverAMostrarse();
    }
    if (modo->alternarPedido.exchange(false)) {
        alternar();
    }
    if (seguirALaVentana()) {
        expuesto = {0, 0, modo->anchoUsado, modo->altoUsado};
    }
    // What it holds is what the server was last given.
    const PantallaRectangulo cambiado = modo->pantalla.copiarLoCambiado(
        reinterpret_cast<unsigned char*>(modo->imagen->data), modo->imagen->bytes_per_line);
    if (!cambiado.vacio()) {
        subir(cambiado);
        modo->soloNegro = false;
    }
    componer(modo->soloNegro ? PantallaRectangulo{} : enLaVentana(cambiado).unido(expuesto));
    XUNLOCK();
    // Until the server has shown this one, frames drawn meanwhile only add up
    // their rows: the game never waits for the server, the server never falls behind.
    // Outside the library's lock, as docs/threads.md says why it may be.
    XSync(_xwin.display, False);
}

// --- Setting the mode up. Under the library's lock. ---

// The monitors RandR lists, or else Xinerama, with which of them is the primary one; none where neither lists one.
struct Monitores {
    std::vector<PantallaRectangulo> lista;
    size_t principal = 0;
};

Monitores monitoresListados() {
    Display* x = _xwin.display;
    Monitores m;
    int evento, error, mayor = 0, menor = 0;
    if (XRRQueryExtension(x, &evento, &error) && XRRQueryVersion(x, &mayor, &menor) &&
        (mayor > 1 || (mayor == 1 && menor >= 5))) {
        int cuantos = 0;
        XRRMonitorInfo* monitores = XRRGetMonitors(x, XDefaultRootWindow(x), True, &cuantos);
        for (int i = 0; i < cuantos; i++) {
            if (monitores[i].primary) {
                m.principal = m.lista.size();
            }
            m.lista.push_back({monitores[i].x, monitores[i].y, monitores[i].width, monitores[i].height});
        }
        XRRFreeMonitors(monitores);
        if (!m.lista.empty()) {
            return m;
        }
    }
    if (XineramaIsActive(x)) {
        int cuantos = 0;
        XineramaScreenInfo* cabezas = XineramaQueryScreens(x, &cuantos);
        for (int i = 0; i < cuantos; i++) {
            m.lista.push_back({cabezas[i].x_org, cabezas[i].y_org, cabezas[i].width, cabezas[i].height});
        }
        XFree(cabezas);
    }
    return m;
}

// RandR's primary monitor or the first it lists, or Xinerama's first; |pantalla| where neither lists one.
PantallaRectangulo monitorListado(const PantallaRectangulo& pantalla) {
    const Monitores m = monitoresListados();
    return m.lista.empty() ? pantalla : m.lista[m.principal];
}

// The monitor the picture goes to: RandR's primary one, or the first that RandR or Xinerama lists;
// of it the part on the screen, or the whole screen where none is, where the window can be seen.
PantallaRectangulo monitorPrincipal() {
    const PantallaRectangulo pantalla{0, 0, modo->anchoPantalla, modo->altoPantalla};
    const PantallaRectangulo visible = monitorListado(pantalla).cortado(pantalla);
    return visible.vacio() ? pantalla : visible;
}

// --- Alt+Enter: the full screen into a window and back. The same window, the same picture, scaled to
// whatever size the window gets; on the presenter's thread, between frames, under the library's lock. ---

// On the library's input thread.
void alPulsarAltEnter() {
    modo->alternarPedido = true;
    modo->presentador.pedir();
}

// Its state says so: set by the game, or by the window manager on a key of its own.
bool enPantallaCompleta() {
    Atom estados[16];
    const int cuantos = GestorDeVentanasX11::leerNumeros(_xwin.display, _xwin.wm_window, atomo("_NET_WM_STATE"),
                                                         XA_ATOM, 0, estados, 16);
    return std::find(estados, estados + cuantos, atomo("_NET_WM_STATE_FULLSCREEN")) != estados + cuantos;
}

// The monitor that holds most of the window, of its part on the screen; the primary one where none holds any.
PantallaRectangulo monitorDeLaVentana() {
    Window hijo;
    int x = 0, y = 0;
    XTranslateCoordinates(_xwin.display, _xwin.wm_window, XDefaultRootWindow(_xwin.display), 0, 0, &x, &y, &hijo);
    const PantallaRectangulo ventana{x, y, modo->anchoVentana, modo->altoVentana};
    const PantallaRectangulo pantalla{0, 0, modo->anchoPantalla, modo->altoPantalla};
    PantallaRectangulo mejor = monitorPrincipal();
    long mayor = 0;
    for (const PantallaRectangulo& listado : monitoresListados().lista) {
        const PantallaRectangulo monitor = listado.cortado(pantalla);
        const PantallaRectangulo comun = ventana.cortado(monitor);
        const long area = comun.vacio() ? 0 : static_cast<long>(comun.ancho) * comun.alto;
        if (area > mayor) {
            mayor = area;
            mejor = monitor;
        }
    }
    return mejor;
}

// The part of |monitor| that the desktop's panels leave free on the workspace shown (_NET_WORKAREA).
PantallaRectangulo areaDeTrabajo(const PantallaRectangulo& monitor) {
    const Window raiz = XDefaultRootWindow(_xwin.display);
    unsigned long escritorio = 0;
    GestorDeVentanasX11::leerNumero(_xwin.display, raiz, atomo("_NET_CURRENT_DESKTOP"), XA_CARDINAL, escritorio);
    unsigned long area[4];
    if (GestorDeVentanasX11::leerNumeros(_xwin.display, raiz, atomo("_NET_WORKAREA"), XA_CARDINAL,
                                         static_cast<long>(escritorio) * 4, area, 4) < 4) {
        return monitor;
    }
    const PantallaRectangulo libre = PantallaRectangulo{static_cast<int>(area[0]), static_cast<int>(area[1]),
                                                        static_cast<int>(area[2]), static_cast<int>(area[3])}
                                         .cortado(monitor);
    return libre.vacio() ? monitor : libre;
}

// Decorated and placed by the window manager at its first size on the monitor it was full on; where
// none runs, a plain window of the picture's size at the monitor's centre.
void aVentana() {
    const PantallaRectangulo monitor = monitorDeLaVentana();
    if (!modo->gestionada) {
        XDeleteProperty(_xwin.display, _xwin.wm_window, atomo("_NET_WM_STATE"));
        ponerEnElMonitor({monitor.x + (monitor.ancho - modo->ancho) / 2, monitor.y + (monitor.alto - modo->alto) / 2,
                          modo->ancho, modo->alto});
        return;
    }
    const PantallaRectangulo lugar =
        PantallaRectangulo::enVentana(modo->ancho, modo->alto, monitor, areaDeTrabajo(monitor));
    // Its frame centred, not only what the frame holds.
    indicarLugar(lugar, CenterGravity);
    pedirPantallaCompleta(false);
    // Nor maximised, as KWin makes a window that leaves the full screen at the monitor's size.
    GestorDeVentanasX11::pedir(_xwin.display, _xwin.wm_window, "_NET_WM_STATE",
                               {0, static_cast<long>(atomo("_NET_WM_STATE_MAXIMIZED_VERT")),
                                static_cast<long>(atomo("_NET_WM_STATE_MAXIMIZED_HORZ")), 1});
    // After the state's change: the window manager would otherwise give it back the size it had before the full screen.
    ponerEnElMonitor(lugar);
}

// Full on the monitor that holds most of the window, where the window manager puts it as well.
void aPantallaCompleta() {
    if (modo->gestionada) {
        pedirPantallaCompleta(true);
        return;
    }
    const Atom llena = atomo("_NET_WM_STATE_FULLSCREEN");
    cambiarPropiedad(atomo("_NET_WM_STATE"), XA_ATOM, 32, &llena, 1);
    ponerEnElMonitor(monitorDeLaVentana());
}

void alternar() {
    if (enPantallaCompleta()) {
        aVentana();
    } else {
        aPantallaCompleta();
    }
}

// Unmapped, the window is mapped again in front and takes the keyboard back once it is exposed,
// unless a window manager has started meanwhile (it may have minimised it). One reparented, into a
// window manager's frame or another client's window, which the server maps again itself, stays
// where that client put it: taking it back would fight the client that took it.
void volverAMostrarse() {
    Window raiz = None, padre = None, *hijos = nullptr;
    unsigned int cuantos = 0;
    if (XQueryTree(_xwin.display, _xwin.wm_window, &raiz, &padre, &hijos, &cuantos) && padre == raiz &&
        !GestorDeVentanasX11::hayRedireccionDeLaRaiz(_xwin.display)) {
        modo->tomarElFoco = true;
        XMapRaised(_xwin.display, _xwin.wm_window);
    }
    if (hijos) {
        XFree(hijos);
    }
}

// What a desktop needs to know the window: its names, its process and machine, its icon, and
// that it wants the whole monitor, told before it is mapped so that it never shows as a window.
void describirVentana(const PantallaRectangulo& monitor) {
    Display* x = _xwin.display;
    const Window v = _xwin.wm_window;
    XSetIconName(x, v, tituloVentana);
    cambiarPropiedad(atomo("_NET_WM_NAME"), atomo("UTF8_STRING"), 8, tituloVentana,
                     static_cast<int>(std::strlen(tituloVentana)));

    char maquina[256] = "";
    gethostname(maquina, sizeof maquina - 1);
    char* nombres[] = {maquina};
    XTextProperty texto;
    if (XStringListToTextProperty(nombres, 1, &texto)) {
        XSetWMClientMachine(x, v, &texto);
        XFree(texto.value);
    }
    const long proceso = getpid();
    cambiarPropiedad(atomo("_NET_WM_PID"), XA_CARDINAL, 32, &proceso, 1);
    cambiarPropiedad(atomo("_NET_WM_ICON"), XA_CARDINAL, 32, VELMORANDIA_ICONO,
                     static_cast<int>(sizeof VELMORANDIA_ICONO / sizeof VELMORANDIA_ICONO[0]));

    const Atom pantallaCompleta = atomo("_NET_WM_STATE_FULLSCREEN");
    cambiarPropiedad(atomo("_NET_WM_STATE"), XA_ATOM, 32, &pantallaCompleta, 1);
    // A compositor may then hand the monitor to the game's frames directly.
    const long sinComponer = 1;
    cambiarPropiedad(atomo("_NET_WM_BYPASS_COMPOSITOR"), XA_CARDINAL, 32, &sinComponer, 1);

    // The library's hints carry its own icon; the focus comes from the window manager.
    XWMHints indicaciones{};
    indicaciones.flags = InputHint | StateHint | WindowGroupHint;
    indicaciones.input = True;
    indicaciones.initial_state = NormalState;
    indicaciones.window_group = v;
    XSetWMHints(x, v, &indicaciones);

    // Placed on the monitor, for the window manager to make it full there, or as it is where none runs.
    indicarLugar(monitor, NorthWestGravity);
    ponerEnElMonitor(monitor);
}

void ponerEnElMonitor(const PantallaRectangulo& monitor) {
    XMoveResizeWindow(_xwin.display, _xwin.wm_window, monitor.x, monitor.y, monitor.ancho, monitor.alto);
}

void mostrarVentana(const PantallaRectangulo& monitor) {
    // Laid out at the size asked for, so that the server paints the window once, as it maps it.
    modo->anchoVentana = monitor.ancho;
    modo->altoVentana = monitor.alto;
    seguirALaVentana();
    // Nobody else gives the focus: the window takes it once it is viewable, at its first exposure.
    modo->tomarElFoco = !modo->gestionada;
    modo->pedirPantallaCompleta = modo->gestionada;
    XMapRaised(_xwin.display, _xwin.wm_window);
}

// The attach's refusal comes back as an error at the next sync, to the process's one handler:
// this one takes that error alone while the attach is tried, and hands on every other.
int codigoDeShm = 0;
bool adjuntoRechazado = false;
XErrorHandler manejadorDeFuera = nullptr;

int alRechazarElAdjunto(Display* pantalla, XErrorEvent* error) {
    if (pantalla == _xwin.display && error->request_code == codigoDeShm && error->minor_code == X_ShmAttach) {
        adjuntoRechazado = true;
        return 0;
    }
    return manejadorDeFuera(pantalla, error);
}

// The server attaches the segment, unless it cannot reach the game's memory: another
// IPC namespace (a sandbox, a container), another machine, another user's server.
bool adjuntar(Display* x) {
    adjuntoRechazado = false;
    manejadorDeFuera = XSetErrorHandler(alRechazarElAdjunto);
    const bool pedido = XShmAttach(x, &modo->segmento);
    XSync(x, False);
    XSetErrorHandler(manejadorDeFuera);
    return pedido && !adjuntoRechazado;
}

bool crearImagenCompartida() {
    Display* x = _xwin.display;
    int evento, error;
    if (!XQueryExtension(x, "MIT-SHM", &codigoDeShm, &evento, &error) || !XShmQueryExtension(x)) {
        return false;
    }
    modo->imagen = XShmCreateImage(x, _xwin.visual, 24, ZPixmap, nullptr, &modo->segmento, modo->ancho, modo->alto);
    if (!modo->imagen) {
        return false;
    }
    modo->segmento.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(modo->imagen->bytes_per_line) * modo->alto, IPC_CREAT | 0600);
    void* direccion = modo->segmento.shmid == -1 ? nullptr : shmat(modo->segmento.shmid, nullptr, 0);
    if (direccion && reinterpret_cast<intptr_t>(direccion) != -1) {
        modo->segmento.shmaddr = modo->imagen->data = static_cast<char*>(direccion);
        modo->segmento.readOnly = True;
        modo->compartida = adjuntar(x);
    }
    if (modo->segmento.shmid != -1) {
        // Gone with the last of the two that use it, even after kill -9.
        shmctl(modo->segmento.shmid, IPC_RMID, nullptr);
    }
    if (!modo->compartida) {
        if (modo->imagen->data) shmdt(modo->imagen->data);
        XDestroyImage(modo->imagen);
        modo->imagen = nullptr;
        modo->segmento.shmaddr = nullptr;
    }
    return modo->compartida;
}

// In the game's memory, sent to the server through the connection.
bool crearImagenPropia() {
    const int bytesPorLinea = modo->ancho * static_cast<int>(sizeof(uint32_t));
    // XDestroyImage frees it with free().
    char* datos = static_cast<char*>(std::calloc(static_cast<size_t>(bytesPorLinea) * modo->alto, 1));
    if (!datos) {
        return false;
    }
    modo->imagen =
        XCreateImage(_xwin.display, _xwin.visual, 24, ZPixmap, 0, datos, modo->ancho, modo->alto, 32, bytesPorLinea);
    if (!modo->imagen) {
        std::free(datos);
        return false;
    }
    return true;
}

bool crearImagen() {
    return (crearImagenCompartida() || crearImagenPropia()) && modo->imagen->bits_per_pixel == 32;
}

bool crearCuadros() {
    Display* x = _xwin.display;
    int evento, error;
    XRenderPictFormat* deLaCopia = XRenderFindStandardFormat(x, PictStandardRGB24);
    XRenderPictFormat* deLaVentana =
        XRenderQueryExtension(x, &evento, &error) ? XRenderFindVisualFormat(x, _xwin.visual) : nullptr;
    if (!deLaCopia || !deLaVentana) {
        return false;
    }
    modo->copia = XCreatePixmap(x, _xwin.window, modo->ancho, modo->alto, 24);
    modo->contexto = XCreateGC(x, modo->copia, 0, nullptr);
    // The filter's samples beyond the edges repeat the edges, not black.
    XRenderPictureAttributes atributos{};
    atributos.repeat = RepeatPad;
    modo->origen = XRenderCreatePicture(x, modo->copia, deLaCopia, CPRepeat, &atributos);
    // A new pixmap holds anything; the image, new, holds black, as the memory screen does.
    subir({0, 0, modo->ancho, modo->alto});
    modo->destino = XRenderCreatePicture(x, _xwin.window, deLaVentana, 0, nullptr);
    return true;
}

// Also on a failed start, when the presenter, if it runs, has had nothing to do.
void liberarModo() {
    modo->presentador.parar();
    Display* x = _xwin.display;
    if (modo->destino != None) XRenderFreePicture(x, modo->destino);
    if (modo->origen != None) XRenderFreePicture(x, modo->origen);
    if (modo->contexto != None) XFreeGC(x, modo->contexto);
    if (modo->copia != None) XFreePixmap(x, modo->copia);
    if (modo->compartida) {
        XShmDetach(x, &modo->segmento);
        XSync(x, False);
        shmdt(modo->imagen->data);
    }
    if (modo->imagen) {
        XDestroyImage(modo->imagen);
    }
    delete modo;
    modo = nullptr;
}

// The library's input thread reads the events; these hooks see those the driver needs.
void engancharEventos() {
    Display* x = _xwin.display;
    modo->redibujadorDeLaBiblioteca = _xwin_window_redrawer;
    _xwin_window_redrawer = alExponerse;
    modo->conversorDeLaBiblioteca = XESetWireToEvent(x, ConfigureNotify, alConfigurarse);
    modo->conversorDeLaDestruccion = XESetWireToEvent(x, DestroyNotify, alDestruirse);
    modo->conversorDelDesmapeo = XESetWireToEvent(x, UnmapNotify, alDesmapearse);
    int errores;
    // RandR's own conversion, ahead of which this one comes, is in place once the extension is asked about.
    if (XRRQueryExtension(x, &modo->eventosDeRandR, &errores)) {
        modo->conversorDeRandR = XESetWireToEvent(x, modo->eventosDeRandR + RRScreenChangeNotify, alCambiarLaPantalla);
        XRRSelectInput(x, XDefaultRootWindow(x), RRScreenChangeNotifyMask);
    }
}

void soltarEventos() {
    Display* x = _xwin.display;
    if (modo->conversorDeRandR) {
        XRRSelectInput(x, XDefaultRootWindow(x), 0);
        XESetWireToEvent(x, modo->eventosDeRandR + RRScreenChangeNotify, modo->conversorDeRandR);
    }
    XESetWireToEvent(x, UnmapNotify, modo->conversorDelDesmapeo);
    XESetWireToEvent(x, DestroyNotify, modo->conversorDeLaDestruccion);
    XESetWireToEvent(x, ConfigureNotify, modo->conversorDeLaBiblioteca);
    _xwin_window_redrawer = modo->redibujadorDeLaBiblioteca;
}

BITMAP* iniciar(int ancho, int alto, int anchoVirtual, int altoVirtual, int profundidad) {
    if (!PantallaCompleta::admite(ancho, alto, anchoVirtual, altoVirtual, profundidad)) {
        return PantallaCompleta::rechazar("Unsupported color depth");
    }
    XLOCK();
    modo = new Modo(ancho, alto);
    BITMAP* pantalla = nullptr;
    if (crearImagen() && crearCuadros() && modo->presentador.arrancar()) {
        pantalla = modo->crearPantalla();
    }
    if (!pantalla) {
        liberarModo();
        XUNLOCK();
        return PantallaCompleta::rechazar("Can not create XImage");
    }
    modo->anchoPantalla = DisplayWidth(_xwin.display, _xwin.screen);
    modo->altoPantalla = DisplayHeight(_xwin.display, _xwin.screen);
    const PantallaRectangulo monitor = monitorPrincipal();
    describirVentana(monitor);
    modo->gestionada = GestorDeVentanasX11::hayRedireccionDeLaRaiz(_xwin.display);
    engancharEventos();
    mostrarVentana(monitor);
    XUNLOCK();
    TeclaPantallaCompleta::atender(alPulsarAltEnter);
    return pantalla;
}

void terminar(BITMAP* /*pantalla*/) {
    TeclaPantallaCompleta::atender(nullptr);
    modo->presentador.parar();
    XLOCK();
    soltarEventos();
    XUnmapWindow(_xwin.display, _xwin.wm_window);
    // Not to be full screen in the library's own windowed mode, should one follow.
    XDeleteProperty(_xwin.display, _xwin.wm_window, atomo("_NET_WM_STATE"));
    liberarModo();
    XUNLOCK();
}
}  // namespace

void PantallaCompletaX11::registrar(const char* titulo) {
    // Other system drivers (the configuration may name one) have neither the X display nor its list.
    if (system_driver->id != SYSTEM_XWINDOWS) {
        return;
    }
    tituloVentana = titulo;
    // The window is the library's, made by allegro_init under the executable's name: named
    // once more here, long before it is first mapped, so that a desktop only ever sees this name.
    set_window_title(titulo);
    GFX_DRIVER& controlador =
        PantallaCompleta::describir(AL_ID('V', 'E', 'L', 'X'), "X11 pantalla completa escalada", iniciar, terminar);
    _unix_register_gfx_driver(controlador.id, &controlador, TRUE, TRUE);
}

unsigned long PantallaCompletaX11::ventana() {
    return modo ? _xwin.wm_window : None;
}

#include "PantallaCompletaWindows.h"

#include <allegro.h>
#include <winalleg.h>
// The library's window thread and window style, which the mode borrows.
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintwin.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include "PantallaCompleta.h"
#include "PantallaEscalador.h"
#include "PantallaRectangulo.h"
#include "TeclaPantallaCompleta.h"

namespace {

void presentar(const PantallaRectangulo& expuesto);
int cubrirMonitor();

// What the mode that is set needs on Windows besides what both drivers' modes have.
struct Modo : PantallaCompleta {
    Modo(int columnas, int filas, const RECT& monitor);
    // The presenter stops first: it presents from the rest.
    ~Modo() { presentador.parar(); }
    // The picture laid out anew for a window of |anchoNuevo| x |altoNuevo|.
    void ajustarA(int anchoNuevo, int altoNuevo);

    RECT monitor;                                  // the full screen's, on the window's thread
    int anchoVentana = 0, altoVentana = 0;         // what the picture is laid out for
    PantallaRectangulo ajuste{};                   // of the picture in the window
    std::unique_ptr<uint32_t[]> vista;             // the last whole frame copied out of the screen
    std::unique_ptr<PantallaEscalador> escalador;  // none at scale 1
    BITMAPINFO formato{};
    // Alt+Enter, pressed since the presenter last looked (the keyboard's thread); in a window (the window's thread).
    std::atomic<bool> alternarPedido{false}, enVentana{false};
    // After a switch to the full screen: until when, and how many more times, the window is put back
    // over its monitor where the system moves it off (the window's thread).
    DWORD recubrirHasta = 0;
    int recubrimientos = 0;
};

WIN_GFX_DRIVER ventanaDelControlador;
Modo* modo = nullptr;

Modo::Modo(int columnas, int filas, const RECT& m)
    : PantallaCompleta(columnas, filas, presentar),
      monitor(m),
      vista(std::make_unique<uint32_t[]>(static_cast<size_t>(columnas) * filas)) {
    ajustarA(m.right - m.left, m.bottom - m.top);
    BITMAPINFOHEADER& h = formato.bmiHeader;
    h.biSize = sizeof h;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
}

void Modo::ajustarA(int anchoNuevo, int altoNuevo) {
    anchoVentana = anchoNuevo;
    altoVentana = altoNuevo;
    ajuste = PantallaRectangulo::ajustado(ancho, alto, anchoVentana, altoVentana);
    escalador.reset();
    if (ajuste.ancho != ancho || ajuste.alto != alto) {
        escalador = std::make_unique<PantallaEscalador>(ancho, alto, ajuste.ancho, ajuste.alto);
    }
}

// --- The window thread's side: what the system asks of the window. ---

// Uncovered, restored or brought back by Alt+Tab: the whole current frame again.
void exponerTodo() {
    const RECT& m = modo->monitor;
    modo->presentador.expuesta({0, 0, m.right - m.left, m.bottom - m.top});
}

void alPintarse(RECT* /*zona*/) {
    exponerTodo();
}

// --- Alt+Enter: the full screen into a window and back. The same window restyled, the same
// picture scaled to whatever client area it gets, switched on the presenter's thread, between frames. ---

// On the keyboard's thread.
void alPulsarAltEnter() {
    modo->alternarPedido = true;
    modo->presentador.pedir();
}

PantallaRectangulo deRect(const RECT& r) {
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
            static_cast<int>(r.bottom - r.top)};
}

// The monitor that holds most of the window, as the system finds it.
MONITORINFO monitorDeLaVentana() {
    MONITORINFO informacion{};
    informacion.cbSize = sizeof informacion;
    GetMonitorInfo(MonitorFromWindow(win_get_window(), MONITOR_DEFAULTTONEAREST), &informacion);
    return informacion;
}

// |cliente| grown by the frame of a window of |estilo|, at the window's DPI where the system can
// say it (Windows 10 1607 on), otherwise at the system's.
void anadirMarco(RECT& cliente, DWORD estilo) {
    using AjustePorDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    using DpiDeVentana = UINT(WINAPI*)(HWND);
    HMODULE usuario = GetModuleHandleA("user32.dll");
    // Through void (*)(), which any function pointer may be cast to and from.
    const auto ajuste = reinterpret_cast<AjustePorDpi>(
        reinterpret_cast<void (*)()>(GetProcAddress(usuario, "AdjustWindowRectExForDpi")));
    const auto dpi =
        reinterpret_cast<DpiDeVentana>(reinterpret_cast<void (*)()>(GetProcAddress(usuario, "GetDpiForWindow")));
    if (ajuste && dpi) {
        ajuste(&cliente, estilo, FALSE, 0, dpi(win_get_window()));
    } else {
        AdjustWindowRectEx(&cliente, estilo, FALSE, 0);
    }
}

// On the window's thread: an overlapped window whose client area is the first size, centred on the monitor it was full
// on.
int ponerEnVentana() {
    const MONITORINFO informacion = monitorDeLaVentana();
    const PantallaRectangulo lugar = PantallaRectangulo::enVentana(
        modo->ancho, modo->alto, deRect(informacion.rcMonitor), deRect(informacion.rcWork));
    const DWORD estilo = WS_OVERLAPPEDWINDOW;
    RECT marco{lugar.x, lugar.y, lugar.x + lugar.ancho, lugar.y + lugar.alto};
    anadirMarco(marco, estilo);
    // Its title bar kept on the free part, where it can be taken.
    const LONG bajar = informacion.rcWork.top - marco.top;
    if (bajar > 0) OffsetRect(&marco, 0, bajar);
    HWND ventana = win_get_window();
    SetWindowLong(ventana, GWL_STYLE, estilo);
    SetWindowPos(ventana, HWND_TOP, marco.left, marco.top, marco.right - marco.left, marco.bottom - marco.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOCOPYBITS);
    modo->enVentana = true;
    return 0;
}

// Under Wine a window manager that lags may answer the switch to the full screen late, with a place
// the window had before, and Wine moves the window there. Put back over its monitor, for a moment
// after the switch and a few times at most, so that a desktop that will not have it is not fought.
constexpr DWORD RECUBRIR_DURANTE_MS = 2000;
constexpr int VECES_QUE_SE_RECUBRE = 3;
constexpr UINT RECUBRIR = WM_APP;

// On the window's thread: full again, on the monitor that holds most of the window.
int volverAPantallaCompleta() {
    modo->monitor = monitorDeLaVentana().rcMonitor;
    modo->enVentana = false;
    modo->recubrirHasta = GetTickCount() + RECUBRIR_DURANTE_MS;
    modo->recubrimientos = VECES_QUE_SE_RECUBRE;
    return cubrirMonitor();
}

// Full and shown, moved off its monitor in the moment after the switch.
bool movidaTrasElCambio(HWND ventana) {
    RECT lugar;
    return !modo->enVentana && modo->recubrimientos > 0 &&
           static_cast<LONG>(GetTickCount() - modo->recubrirHasta) < 0 && !IsIconic(ventana) &&
           GetWindowRect(ventana, &lugar) && !EqualRect(&lugar, &modo->monitor);
}

void recubrir(HWND ventana) {
    modo->recubrimientos--;
    const RECT& m = modo->monitor;
    SetWindowPos(ventana, nullptr, m.left, m.top, m.right - m.left, m.bottom - m.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void alternar() {
    wnd_call_proc(modo->enVentana ? volverAPantallaCompleta : ponerEnVentana);
}

// The picture follows the client area's size (resized, maximised, snapped); true when it changed.
bool seguirALaVentana() {
    RECT cliente;
    if (!GetClientRect(win_get_window(), &cliente) || cliente.right <= 0 || cliente.bottom <= 0 ||
        (cliente.right == modo->anchoVentana && cliente.bottom == modo->altoVentana)) {
        return false;
    }
    modo->ajustarA(cliente.right, cliente.bottom);
    return true;
}

// Alt+Enter makes a WM_SYSCHAR too, which the system's menu handling would answer with a beep. A
// move off the monitor after a switch is answered once the system is done with the move.
int antesDelSistema(HWND ventana, UINT mensaje, WPARAM tecla, LPARAM /*datos*/, int* resultado) {
    if (mensaje == WM_SYSCHAR && tecla == VK_RETURN) {
        *resultado = 0;
        return 0;
    }
    if (mensaje == WM_WINDOWPOSCHANGED && movidaTrasElCambio(ventana)) {
        PostMessage(ventana, RECUBRIR, 0, 0);
    } else if (mensaje == RECUBRIR) {
        if (movidaTrasElCambio(ventana)) recubrir(ventana);
        *resultado = 0;
        return 0;
    }
    return 1;
}

// --- The presenter's thread. ---

// Rows [desde, hasta) of a picture |ancho| pixels wide, put at (x, y) of the window.
void mostrar(HDC dc, const uint32_t* pixeles, int ancho, int x, int y, int desde, int hasta) {
    BITMAPINFOHEADER& h = modo->formato.bmiHeader;
    h.biWidth = ancho;
    h.biHeight = -(hasta - desde);  // top-down, from its first row
    StretchDIBits(dc, x, y + desde, ancho, hasta - desde, 0, 0, ancho, hasta - desde,
                  pixeles + static_cast<ptrdiff_t>(desde) * ancho, &modo->formato, DIB_RGB_COLORS, SRCCOPY);
}

// The window's black around the picture.
void pintarAlrededor(HDC dc) {
    const PantallaRectangulo& a = modo->ajuste;
    const int ancho = modo->anchoVentana, alto = modo->altoVentana;
    const RECT franjas[] = {{0, 0, ancho, a.y},
                            {0, a.y + a.alto, ancho, alto},
                            {0, a.y, a.x, a.y + a.alto},
                            {a.x + a.ancho, a.y, ancho, a.y + a.alto}};
    for (const RECT& franja : franjas) {
        if (franja.right > franja.left && franja.bottom > franja.top) {
            FillRect(dc, &franja, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    }
}

// Copies what was drawn since the last time into the view, whole frames only, scales the
// rows that changed and hands them to the system; all of the window where it was exposed.
void presentar(const PantallaRectangulo& expuesto) {
    if (modo->alternarPedido.exchange(false)) {
        alternar();
    }
    const bool otroTamano = seguirALaVentana();
    const PantallaRectangulo cambiado = modo->pantalla.copiarLoCambiado(
        reinterpret_cast<unsigned char*>(modo->vista.get()), modo->ancho * static_cast<int>(sizeof(uint32_t)));
    PantallaRectangulo filas = cambiado;
    const uint32_t* imagen = modo->vista.get();
    if (modo->escalador) {
        if (otroTamano) {
            // A scaler made anew holds nothing yet: the whole view scaled into it.
            filas = modo->escalador->escalar(modo->vista.get(), modo->ancho, 0, modo->alto);
        } else if (!cambiado.vacio()) {
            filas = modo->escalador->escalar(modo->vista.get(), modo->ancho, cambiado.y, cambiado.y + cambiado.alto);
        }
        imagen = modo->escalador->destino();
    }
    const bool entera = !expuesto.vacio() || otroTamano;
    if (entera) {
        filas = {0, 0, modo->ajuste.ancho, modo->ajuste.alto};
    }
    HWND ventana = win_get_window();
    HDC dc = GetDC(ventana);
    if (entera) {
        pintarAlrededor(dc);
    }
    if (!filas.vacio()) {
        mostrar(dc, imagen, modo->ajuste.ancho, modo->ajuste.x, modo->ajuste.y, filas.y, filas.y + filas.alto);
    }
    GdiFlush();
    ReleaseDC(ventana, dc);
    // Under Wine what reaches the window's surface goes to the X display at a query of
    // the thread's queue, among other moments; on Windows this changes nothing.
    GetQueueStatus(QS_ALLINPUT);
}

// --- Setting the mode up. ---

// The monitor the game starts on: the primary one, whose top-left corner is the desktop's origin.
bool monitorPrincipal(RECT& monitor) {
    MONITORINFO informacion{};
    informacion.cbSize = sizeof informacion;
    if (!GetMonitorInfo(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &informacion)) {
        return false;
    }
    monitor = informacion.rcMonitor;
    return monitor.right > monitor.left && monitor.bottom > monitor.top;
}

// On the window's thread: no frame, over the whole monitor, in front. Zero when done.
int cubrirMonitor() {
    HWND ventana = win_get_window();
    const RECT& m = modo->monitor;
    SetWindowLong(ventana, GWL_STYLE, WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX);
    if (!SetWindowPos(ventana, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                      SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOCOPYBITS)) {
        restore_window_style();
        return -1;
    }
    SetForegroundWindow(ventana);
    return 0;
}

BITMAP* iniciar(int ancho, int alto, int anchoVirtual, int altoVirtual, int profundidad) {
    RECT monitor;
    if (!PantallaCompleta::admite(ancho, alto, anchoVirtual, altoVirtual, profundidad) || !win_get_window() ||
        !monitorPrincipal(monitor)) {
        return PantallaCompleta::rechazar("Unsupported color depth");
    }
    BITMAP* pantalla = nullptr;
    try {
        modo = new Modo(ancho, alto, monitor);
        if (modo->presentador.arrancar() && wnd_call_proc(cubrirMonitor) == 0) {
            pantalla = modo->crearPantalla();
            if (!pantalla) restore_window_style();
        }
    } catch (const std::bad_alloc&) {
        // The library's driver, next in the list, may still have the memory it needs.
    }
    if (!pantalla) {
        delete modo;
        modo = nullptr;
        return PantallaCompleta::rechazar("Can not set video mode");
    }
    win_gfx_driver = &ventanaDelControlador;
    // The intro goes on while the window is away; it has its picture to show when it comes back.
    set_display_switch_mode(SWITCH_BACKGROUND);
    exponerTodo();
    win_set_msg_pre_proc(antesDelSistema);
    TeclaPantallaCompleta::atender(alPulsarAltEnter);
    return pantalla;
}

// On the window's thread, which calls the hooks: none is running when it returns.
int desconectarVentana() {
    win_gfx_driver = nullptr;
    return 0;
}

void terminar(BITMAP* /*pantalla*/) {
    TeclaPantallaCompleta::atender(nullptr);
    win_set_msg_pre_proc(nullptr);
    wnd_call_proc(desconectarVentana);
    modo->presentador.parar();
    delete modo;
    modo = nullptr;
    restore_window_style();
}

// This driver, named once it is described, ahead of the library's own.
_DRIVER_INFO lista[] = {{static_cast<int>(AL_ID('V', 'E', 'L', 'W')), nullptr, TRUE},
                        GFX_DRIVER_DIRECTX{0, nullptr, 0}};

_DRIVER_INFO* controladores() {
    return lista;
}
}  // namespace

void PantallaCompletaWindows::registrar() {
    if (system_driver->id != SYSTEM_DIRECTX) {
        return;
    }
    lista[0].driver =
        &PantallaCompleta::describir(lista[0].id, "Windows pantalla completa escalada", iniciar, terminar);
    ventanaDelControlador.has_backing_store = TRUE;
    ventanaDelControlador.switch_in = exponerTodo;
    ventanaDelControlador.paint = alPintarse;
    system_driver->gfx_drivers = controladores;
}

bool PantallaCompletaWindows::enUso() {
    return modo != nullptr;
}

#include "PantallaCompletaWindows.h"

#include <allegro.h>
#include <winalleg.h>
// The library's window thread and window style, which the mode borrows.
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintwin.h>

#include <cstdint>
#include <memory>
#include <new>

#include "PantallaCompleta.h"
#include "PantallaEscalador.h"
#include "PantallaRectangulo.h"

namespace {

void presentar(const PantallaRectangulo& expuesto);

// What the mode that is set needs on Windows besides what both drivers' modes have.
struct Modo : PantallaCompleta {
    Modo(int columnas, int filas, const RECT& monitor);
    // The presenter stops first: it presents from the rest.
    ~Modo() { presentador.parar(); }

    RECT monitor;
    PantallaRectangulo ajuste;                     // of the picture in the window
    std::unique_ptr<uint32_t[]> vista;             // the last whole frame copied out of the screen
    std::unique_ptr<PantallaEscalador> escalador;  // none at scale 1
    BITMAPINFO formato{};
};

WIN_GFX_DRIVER ventanaDelControlador;
Modo* modo = nullptr;

Modo::Modo(int columnas, int filas, const RECT& m)
    : PantallaCompleta(columnas, filas, presentar),
      monitor(m),
      ajuste(PantallaRectangulo::ajustado(columnas, filas, m.right - m.left, m.bottom - m.top)),
      vista(std::make_unique<uint32_t[]>(static_cast<size_t>(columnas) * filas)) {
    if (ajuste.ancho != ancho || ajuste.alto != alto) {
        escalador = std::make_unique<PantallaEscalador>(ancho, alto, ajuste.ancho, ajuste.alto);
    }
    BITMAPINFOHEADER& h = formato.bmiHeader;
    h.biSize = sizeof h;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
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
    const int ancho = modo->monitor.right - modo->monitor.left, alto = modo->monitor.bottom - modo->monitor.top;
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
    const PantallaRectangulo cambiado = modo->pantalla.copiarLoCambiado(
        reinterpret_cast<unsigned char*>(modo->vista.get()), modo->ancho * static_cast<int>(sizeof(uint32_t)));
    PantallaRectangulo filas = cambiado;
    const uint32_t* imagen = modo->vista.get();
    if (modo->escalador) {
        if (!cambiado.vacio()) {
            filas = modo->escalador->escalar(modo->vista.get(), modo->ancho, cambiado.y, cambiado.y + cambiado.alto);
        }
        imagen = modo->escalador->destino();
    }
    const bool entera = !expuesto.vacio();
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
    return pantalla;
}

// On the window's thread, which calls the hooks: none is running when it returns.
int desconectarVentana() {
    win_gfx_driver = nullptr;
    return 0;
}

void terminar(BITMAP* /*pantalla*/) {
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

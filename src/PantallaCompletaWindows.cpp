#include "PantallaCompletaWindows.h"

#include <allegro.h>
#include <winalleg.h>
// The library's window thread and window style, which the mode borrows.
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintwin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "Escalador.h"

namespace {

struct Rectangulo {
    int x, y, ancho, alto;
};

// Everything of the mode that is set; one mode at a time, as the library has one screen.
struct Modo {
    int ancho = 0, alto = 0;
    std::unique_ptr<uint32_t[]> memoria;   // the screen bitmap's pixels, drawn by the game
    std::unique_ptr<uint32_t[]> vista;     // the last whole frame, what the presenter shows
    std::unique_ptr<Escalador> escalador;  // none at scale 1
    RECT monitor{};
    Rectangulo ajuste{};  // of the picture in the window
    BITMAPINFO formato{};

    // Held by the drawing thread from the first line of a drawing to its end,
    // or from acquire_bitmap to release_bitmap: the presenter copies whole frames.
    std::mutex dibujo;
    int profundidad = 0;
    bool enOperacion = false;
    int filaSuperior = INT_MAX, filaInferior = 0;  // the rows drawn since the last copy

    std::mutex aviso;
    std::condition_variable hayTrabajo;
    bool pedido = false, entera = true, fin = false;
    std::thread presentador;
    std::atomic<long> presentes{0};
    std::atomic<long long> nanosegundos{0};
};

GFX_DRIVER controlador;
WIN_GFX_DRIVER ventanaDelControlador;
Modo* modo = nullptr;

// --- The drawing thread's side: the screen bitmap's hooks. ---

void avisarAlPresentador(bool entera) {
    {
        std::lock_guard<std::mutex> aviso(modo->aviso);
        modo->pedido = true;
        modo->entera = modo->entera || entera;
    }
    modo->hayTrabajo.notify_one();
}

void empezarDibujo() {
    if (modo->profundidad++ == 0) {
        modo->dibujo.lock();
    }
}

void terminarDibujo() {
    if (--modo->profundidad == 0) {
        const bool dibujado = modo->filaInferior > modo->filaSuperior;
        modo->dibujo.unlock();
        if (dibujado) {
            avisarAlPresentador(false);
        }
    }
}

uintptr_t escribirFila(BITMAP* bitmap, int linea) {
    if (!modo->enOperacion) {
        modo->enOperacion = true;
        empezarDibujo();
    }
    const int fila = linea + bitmap->y_ofs;
    modo->filaSuperior = std::min(modo->filaSuperior, fila);
    modo->filaInferior = std::max(modo->filaInferior, fila + 1);
    return reinterpret_cast<uintptr_t>(bitmap->line[linea]);
}

// The library ends every drawing on a bitmap with this.
void terminarEscritura(BITMAP* /*bitmap*/) {
    if (modo->enOperacion) {
        modo->enOperacion = false;
        terminarDibujo();
    }
}

void adquirir(BITMAP* /*bitmap*/) {
    empezarDibujo();
}

void soltar(BITMAP* /*bitmap*/) {
    terminarDibujo();
}

// --- The window thread's side: what the system asks of the window. ---

// Uncovered, restored or brought back by Alt+Tab: the whole current frame again.
void alPintarse(RECT* /*zona*/) {
    avisarAlPresentador(true);
}

void alVolver() {
    avisarAlPresentador(true);
}

// --- The presenter's thread. ---

// The largest rectangle of the picture's shape inside the monitor, centred.
Rectangulo ajustar(int ancho, int alto) {
    Rectangulo r{0, 0, ancho, alto};
    if (static_cast<long>(ancho) * modo->alto <= static_cast<long>(alto) * modo->ancho) {
        r.alto = static_cast<int>((static_cast<long>(ancho) * modo->alto + modo->ancho / 2) / modo->ancho);
    } else {
        r.ancho = static_cast<int>((static_cast<long>(alto) * modo->ancho + modo->alto / 2) / modo->alto);
    }
    r.x = (ancho - r.ancho) / 2;
    r.y = (alto - r.alto) / 2;
    return r;
}

// Copies into the view the drawn rows that differ from it; returns the rows that did, through |arriba| and |abajo|.
void copiarLoCambiado(int& arriba, int& abajo) {
    const int desde = arriba, hasta = abajo;
    arriba = INT_MAX;
    abajo = 0;
    const size_t bytes = static_cast<size_t>(modo->ancho) * sizeof(uint32_t);
    for (int fila = desde; fila < hasta; fila++) {
        const uint32_t* nueva = modo->memoria.get() + static_cast<ptrdiff_t>(fila) * modo->ancho;
        uint32_t* vista = modo->vista.get() + static_cast<ptrdiff_t>(fila) * modo->ancho;
        if (std::memcmp(nueva, vista, bytes) != 0) {
            std::memcpy(vista, nueva, bytes);
            arriba = std::min(arriba, fila);
            abajo = fila + 1;
        }
    }
}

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
    const Rectangulo& a = modo->ajuste;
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

// Copies what was drawn since the last time into the view, whole frames only,
// scales what changed and hands it to the system, with the rest of the window when asked.
void presentar(bool entera) {
    const auto inicio = std::chrono::steady_clock::now();
    int arriba, abajo;
    {
        std::lock_guard<std::mutex> dibujo(modo->dibujo);
        arriba = modo->filaSuperior;
        abajo = modo->filaInferior;
        copiarLoCambiado(arriba, abajo);
        modo->filaSuperior = INT_MAX;
        modo->filaInferior = 0;
    }
    const Rectangulo& a = modo->ajuste;
    const uint32_t* imagen = modo->vista.get();
    if (modo->escalador) {
        if (abajo > arriba) {
            int desde, hasta;
            modo->escalador->escalar(modo->vista.get(), modo->ancho, arriba, abajo, desde, hasta);
            arriba = desde;
            abajo = hasta;
        }
        imagen = modo->escalador->destino();
    }
    if (entera) {
        arriba = 0;
        abajo = a.alto;
    }
    HWND ventana = win_get_window();
    HDC dc = GetDC(ventana);
    if (entera) {
        pintarAlrededor(dc);
    }
    if (abajo > arriba) {
        mostrar(dc, imagen, a.ancho, a.x, a.y, arriba, abajo);
    }
    GdiFlush();
    ReleaseDC(ventana, dc);
    // Under Wine what reaches the window's surface goes to the X display at a query of
    // the thread's queue, among other moments; on Windows this changes nothing.
    GetQueueStatus(QS_ALLINPUT);
    modo->presentes++;
    modo->nanosegundos += std::chrono::nanoseconds(std::chrono::steady_clock::now() - inicio).count();
}

void presentarMientrasDure() {
    std::unique_lock<std::mutex> aviso(modo->aviso);
    for (;;) {
        modo->hayTrabajo.wait(aviso, [] { return modo->pedido || modo->fin; });
        if (modo->fin) {
            return;
        }
        const bool entera = modo->entera;
        modo->pedido = false;
        modo->entera = false;
        aviso.unlock();
        presentar(entera);
        aviso.lock();
    }
}

bool arrancarPresentador() {
    try {
        modo->presentador = std::thread(presentarMientrasDure);
    } catch (const std::system_error&) {
        // No thread: the library's own driver, next in the list, shows the game instead.
    }
    return modo->presentador.joinable();
}

void pararPresentador() {
    {
        std::lock_guard<std::mutex> aviso(modo->aviso);
        modo->fin = true;
    }
    modo->hayTrabajo.notify_one();
    modo->presentador.join();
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

// The library's screen bitmap over the mode's memory, with the hooks that tell the presenter what was drawn.
BITMAP* crearPantalla() {
    BITMAP* pantalla = _make_bitmap(modo->ancho, modo->alto, reinterpret_cast<uintptr_t>(modo->memoria.get()),
                                    &controlador, 32, modo->ancho * static_cast<int>(sizeof(uint32_t)));
    if (!pantalla) {
        return nullptr;
    }
    pantalla->write_bank = reinterpret_cast<void*>(escribirFila);
    pantalla->vtable->unwrite_bank = reinterpret_cast<void*>(terminarEscritura);
    pantalla->vtable->acquire = adquirir;
    pantalla->vtable->release = soltar;
    // A 32-bit device-independent bitmap's order.
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    controlador.w = modo->ancho;
    controlador.h = modo->alto;
    controlador.vid_mem = static_cast<long>(modo->ancho) * modo->alto * static_cast<long>(sizeof(uint32_t));
    return pantalla;
}

void prepararModo(int ancho, int alto, const RECT& monitor) {
    modo = new Modo;
    modo->ancho = ancho;
    modo->alto = alto;
    modo->monitor = monitor;
    const size_t pixeles = static_cast<size_t>(ancho) * alto;
    modo->memoria = std::make_unique<uint32_t[]>(pixeles);
    modo->vista = std::make_unique<uint32_t[]>(pixeles);
    modo->ajuste = ajustar(monitor.right - monitor.left, monitor.bottom - monitor.top);
    if (modo->ajuste.ancho != ancho || modo->ajuste.alto != alto) {
        modo->escalador = std::make_unique<Escalador>(ancho, alto, modo->ajuste.ancho, modo->ajuste.alto);
    }
    BITMAPINFOHEADER& h = modo->formato.bmiHeader;
    h.biSize = sizeof h;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
}

void liberarModo() {
    if (modo->presentador.joinable()) {
        pararPresentador();
    }
    delete modo;
    modo = nullptr;
}

BITMAP* iniciar(int ancho, int alto, int anchoVirtual, int altoVirtual, int profundidad) {
    RECT monitor;
    if (profundidad != 32 || anchoVirtual > ancho || altoVirtual > alto || ancho <= 0 || alto <= 0 ||
        !win_get_window() || !monitorPrincipal(monitor)) {
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Unsupported color depth"));
        return nullptr;
    }
    BITMAP* pantalla = nullptr;
    try {
        prepararModo(ancho, alto, monitor);
        if (arrancarPresentador() && wnd_call_proc(cubrirMonitor) == 0) {
            pantalla = crearPantalla();
        }
    } catch (const std::bad_alloc&) {
        // The library's driver, next in the list, may still have the memory it needs.
    }
    if (!pantalla) {
        if (modo) liberarModo();
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Can not set video mode"));
        return nullptr;
    }
    win_gfx_driver = &ventanaDelControlador;
    // The intro goes on while the window is away; it has its picture to show when it comes back.
    set_display_switch_mode(SWITCH_BACKGROUND);
    avisarAlPresentador(true);
    return pantalla;
}

void terminar(BITMAP* /*pantalla*/) {
    win_gfx_driver = nullptr;
    liberarModo();
    restore_window_style();
}

_DRIVER_INFO* controladores() {
    static _DRIVER_INFO lista[] = {{static_cast<int>(AL_ID('V', 'E', 'L', 'W')), &controlador, TRUE},
                                   GFX_DRIVER_DIRECTX{0, nullptr, 0}};
    return lista;
}
}  // namespace

void PantallaCompletaWindows::registrar() {
    if (system_driver->id != SYSTEM_DIRECTX) {
        return;
    }
    controlador.id = AL_ID('V', 'E', 'L', 'W');
    controlador.name = controlador.desc = controlador.ascii_name = "Windows pantalla completa escalada";
    controlador.init = iniciar;
    controlador.exit = terminar;
    controlador.linear = TRUE;
    controlador.windowed = FALSE;
    ventanaDelControlador.has_backing_store = TRUE;
    ventanaDelControlador.switch_in = alVolver;
    ventanaDelControlador.paint = alPintarse;
    system_driver->gfx_drivers = controladores;
}

PantallaCompletaWindows::Presentaciones PantallaCompletaWindows::presentaciones() {
    if (!modo) {
        return {0, 0};
    }
    return {modo->presentes, static_cast<double>(modo->nanosegundos) / 1e6};
}

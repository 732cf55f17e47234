#include "Plataforma.h"

#include <allegro.h>
#include <winalleg.h>

#include "PantallaCompletaWindows.h"
#include "PartidaUnicaWindows.h"

namespace {
// The library's message box is the system's, shown on the main thread, where no other window is: its
// title bar shows the emblem only once it is given it as it comes up.
LRESULT CALLBACK darEmblema(int codigo, WPARAM wParam, LPARAM lParam) {
    if (codigo == HCBT_ACTIVATE) {
        HWND caja = reinterpret_cast<HWND>(wParam);
        HINSTANCE programa = GetModuleHandle(nullptr);
        HANDLE pequeno = LoadImage(programa, "A", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                   GetSystemMetrics(SM_CYSMICON), LR_SHARED);
        SendMessage(caja, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIcon(programa, "A")));
        SendMessage(caja, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(pequeno));
    }
    return CallNextHookEx(nullptr, codigo, wParam, lParam);
}
}  // namespace

// The game's own full screen, one game a session; the standard descriptors of a windowed program are the system's.
Plataforma::Partida Plataforma::reservar() {
    return PartidaUnicaWindows::reservar();
}

// The library names its window and its message box after the executable, in lower case.
void Plataforma::prepararPantalla(void (* /*informarPantallaPerdida*/)()) {
    set_window_title("Velmorandia");
    // The library's headers declare a hook without its arguments: cast through the generic function type.
    SetWindowsHookEx(WH_CBT, reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(darEmblema)), nullptr,
                     GetCurrentThreadId());
    PantallaCompletaWindows::registrar();
}

void Plataforma::prepararSonido() {
}

void Plataforma::anunciarVentana() {
    PartidaUnicaWindows::anunciarVentana(win_get_window());
}

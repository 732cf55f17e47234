#include "PartidaUnicaWindows.h"

namespace {
// In the session's namespace: another player's session plays a game of its own.
const wchar_t* const NOMBRE = L"Local\\Velmorandia.Partida";

// How long a window brought forward is watched: a second, every 50 ms.
const int VECES_QUE_SE_VIGILA = 20;
const DWORD INTERVALO_DE_VIGILANCIA_MS = 50;

// Kept for the life of the process: the view of the game's window.
HWND* anuncio = nullptr;

HWND* verAnuncio(HANDLE memoria) {
    return static_cast<HWND*>(MapViewOfFile(memoria, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(HWND)));
}

// Where the foreground is no window of the system's, the player is in one it does not know (a
// program of the X desktop under Wine): a window asked for is told it has the foreground there
// while that one keeps the keyboard.
bool hayVentanaAlFrente() {
    const HWND frente = GetForegroundWindow();
    return frente && frente != GetDesktopWindow();
}

// Whether |ventana| comes to have the foreground within the watch. The foreground handed to another
// process's window is no one's for a moment, while that window takes it.
bool llegaAlFrente(HWND ventana) {
    for (int vez = 0; vez < VECES_QUE_SE_VIGILA && GetForegroundWindow() != ventana; vez++) {
        Sleep(INTERVALO_DE_VIGILANCIA_MS);
    }
    return GetForegroundWindow() == ventana;
}

// Shown again as from the taskbar, which takes the foreground from any window: restored, and
// minimised first where it is not, the desktop showing meanwhile.
bool mostrarDeNuevo(HWND ventana) {
    if (!IsIconic(ventana)) {
        ShowWindow(ventana, SW_MINIMIZE);
    }
    ShowWindow(ventana, SW_RESTORE);
    // A busy window manager may carry the minimise out after the restore, and the game would stay
    // hidden: restored again while that can still come.
    for (int vez = 0; vez < VECES_QUE_SE_VIGILA; vez++) {
        Sleep(INTERVALO_DE_VIGILANCIA_MS);
        if (IsIconic(ventana)) {
            ShowWindow(ventana, SW_RESTORE);
        }
    }
    return SetForegroundWindow(ventana) != 0;
}

// False where the system refuses the foreground. The launch was the player's, so the system lets
// it hand the foreground over. Brought with as little as it takes, so that nothing on screen
// changes that need not: nothing where it is in front already; raised over a window that covers
// it; shown again only where it is minimised or the foreground can't be handed over.
bool traerAlFrente(HWND ventana) {
    DWORD proceso = 0;
    GetWindowThreadProcessId(ventana, &proceso);
    AllowSetForegroundWindow(proceso);
    if (GetForegroundWindow() == ventana) {
        return true;
    }
    if (!IsIconic(ventana) && hayVentanaAlFrente()) {
        // Raised first: Wine hands the keyboard over with the foreground, not the window's place.
        SetWindowPos(ventana, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (SetForegroundWindow(ventana) && llegaAlFrente(ventana)) {
            return true;
        }
    }
    return mostrarDeNuevo(ventana);
}
}  // namespace

Plataforma::Partida PartidaUnicaWindows::reservar() {
    HANDLE memoria = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(HWND), NOMBRE);
    const bool otra = GetLastError() == ERROR_ALREADY_EXISTS;
    if (!memoria) {
        return Plataforma::Partida::Libre;
    }
    anuncio = verAnuncio(memoria);
    if (!otra) {
        return Plataforma::Partida::Libre;
    }
    // A game that is still starting names no window yet: it takes the foreground itself when it shows one.
    const HWND suya = anuncio ? static_cast<HWND>(InterlockedCompareExchangePointer(
                                    reinterpret_cast<void* volatile*>(anuncio), nullptr, nullptr))
                              : nullptr;
    if (suya && IsWindow(suya) && !traerAlFrente(suya)) {
        return Plataforma::Partida::SinTraer;
    }
    return Plataforma::Partida::Traida;
}

void PartidaUnicaWindows::anunciarVentana(HWND ventana) {
    if (anuncio) {
        InterlockedExchangePointer(reinterpret_cast<void* volatile*>(anuncio), ventana);
    }
}

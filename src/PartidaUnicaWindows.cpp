#include "PartidaUnicaWindows.h"

namespace {
// In the session's namespace: another player's session plays a game of its own.
const wchar_t* const NOMBRE = L"Local\\Velmorandia.Partida";

// How long a window brought back is watched: a second, every 50 ms.
const int VECES_QUE_SE_VIGILA = 20;
const DWORD INTERVALO_DE_VIGILANCIA_MS = 50;

// Kept for the life of the process: the view of the game's window.
HWND* anuncio = nullptr;

HWND* verAnuncio(HANDLE memoria) {
    return static_cast<HWND*>(MapViewOfFile(memoria, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(HWND)));
}

// False where the system refuses the foreground. The launch was the player's, so the system lets
// it give the foreground away, and the game may take it itself as it is restored. Brought with as
// little as it takes: nothing where it is in front already, so that nothing on screen changes.
// Elsewhere a window asked for may be told it has the foreground while the window the player is in
// keeps it (a window manager under Wine keeps it so): only a window that appears again takes it,
// minimised and restored as from the taskbar.
bool traerAlFrente(HWND ventana) {
    DWORD proceso = 0;
    GetWindowThreadProcessId(ventana, &proceso);
    AllowSetForegroundWindow(proceso);
    if (GetForegroundWindow() == ventana) {
        return true;
    }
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

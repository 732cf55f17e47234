#include "PartidaUnicaWindows.h"

namespace {
// In the session's namespace: another player's session plays a game of its own.
const wchar_t* const NOMBRE = L"Local\\Velmorandia.Partida";

// How long a window brought forward is watched: a second, every 50 ms.
const int VECES_QUE_SE_VIGILA = 20;
const DWORD INTERVALO_DE_VIGILANCIA_MS = 50;

// How long a launch waits for a game on its way out to end before it plays.
const DWORD ESPERA_DE_LA_SALIDA_MS = 10000;

// What the playing game tells a later launch. Its process and whether it is on its way out change
// as one: the process doubled, plus one once it goes.
struct Anuncio {
    volatile LONG64 partida;
    HWND volatile ventana;
};

// Kept for the life of the process.
Anuncio* anuncio = nullptr;

Anuncio* verAnuncio(HANDLE memoria) {
    return static_cast<Anuncio*>(MapViewOfFile(memoria, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(Anuncio)));
}

LONG64 partidaDe(DWORD proceso, bool saliendo) {
    return (static_cast<LONG64>(proceso) << 1) | (saliendo ? 1 : 0);
}

LONG64 leerPartida() {
    return InterlockedCompareExchange64(&anuncio->partida, 0, 0);
}

bool vaSaliendo(LONG64 partida) {
    return (partida & 1) != 0;
}

HWND leerVentana() {
    return static_cast<HWND>(
        InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&anuncio->ventana), nullptr, nullptr));
}

void ponerVentana(HWND ventana) {
    InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&anuncio->ventana), ventana);
}

// Where the foreground is no window of the system's, the player is in one it does not know (a
// program of the X desktop under Wine): a window asked for is told it has the foreground there
// while that one keeps the keyboard.
bool hayVentanaAlFrente() {
    const HWND frente = GetForegroundWindow();
    return frente && frente != GetDesktopWindow();
}

// The game's window or a box of its own, such as a failure's: the foreground given to the window
// would take the keyboard from the box it is waiting on.
bool esDelJuego(HWND frente, HWND ventana) {
    return frente && GetAncestor(frente, GA_ROOTOWNER) == ventana;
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
    if (esDelJuego(GetForegroundWindow(), ventana)) {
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

// A game that is still starting names no window yet: it takes the foreground itself when it shows one.
Plataforma::Partida traerLaQueJuega() {
    const HWND suya = leerVentana();
    if (suya && IsWindow(suya) && !traerAlFrente(suya)) {
        return Plataforma::Partida::SinTraer;
    }
    return Plataforma::Partida::Traida;
}

// Once the game on its way out has ended, this launch plays in its place; of launches at the same
// moment one alone, and the others bring that one.
Plataforma::Partida relevar(LONG64 saliente) {
    HANDLE proceso = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(saliente >> 1));
    if (proceso) {
        WaitForSingleObject(proceso, ESPERA_DE_LA_SALIDA_MS);
        CloseHandle(proceso);
    }
    const LONG64 esta = partidaDe(GetCurrentProcessId(), false);
    if (InterlockedCompareExchange64(&anuncio->partida, esta, saliente) != saliente) {
        return Plataforma::Partida::Traida;
    }
    ponerVentana(nullptr);
    return Plataforma::Partida::Libre;
}
}  // namespace

Plataforma::Partida PartidaUnicaWindows::reservar() {
    HANDLE memoria = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Anuncio), NOMBRE);
    const bool otra = GetLastError() == ERROR_ALREADY_EXISTS;
    if (!memoria || !(anuncio = verAnuncio(memoria))) {
        return Plataforma::Partida::Libre;
    }
    if (!otra) {
        InterlockedExchange64(&anuncio->partida, partidaDe(GetCurrentProcessId(), false));
        return Plataforma::Partida::Libre;
    }
    // A game on its way out still has its window, which a launch would bring for nothing.
    LONG64 partida = leerPartida();
    if (!vaSaliendo(partida)) {
        const Plataforma::Partida traida = traerLaQueJuega();
        partida = leerPartida();
        if (!vaSaliendo(partida)) {
            return traida;
        }
    }
    return relevar(partida);
}

void PartidaUnicaWindows::anunciarVentana(HWND ventana) {
    if (anuncio) {
        ponerVentana(ventana);
    }
}

void PartidaUnicaWindows::anunciarSalida() {
    if (anuncio) {
        InterlockedExchange64(&anuncio->partida, partidaDe(GetCurrentProcessId(), true));
    }
}

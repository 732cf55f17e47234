#include "CajaDeMensajeWindows.h"

#include <allegro.h>
#include <winalleg.h>

#include <string>

namespace {
const wchar_t* const TITULO = L"Velmorandia";

// Set when the box, answered, is about to go.
HANDLE respondida = nullptr;

// The system hands a hook its window and its message as integers.
template <typename Puntero, typename Entero>
Puntero comoPuntero(Entero valor) {
    return reinterpret_cast<Puntero>(valor);  // NOLINT(performance-no-int-to-ptr): as the system declares it
}

// The box is the only window of its thread: it is given the emblem as it comes up.
LRESULT CALLBACK darEmblema(int codigo, WPARAM wParam, LPARAM lParam) {
    if (codigo == HCBT_ACTIVATE) {
        HWND caja = comoPuntero<HWND>(wParam);
        HINSTANCE programa = GetModuleHandle(nullptr);
        HANDLE pequeno = LoadImage(programa, "A", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                   GetSystemMetrics(SM_CYSMICON), LR_SHARED);
        SendMessage(caja, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIcon(programa, "A")));
        SendMessage(caja, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(pequeno));
    }
    return CallNextHookEx(nullptr, codigo, wParam, lParam);
}

// Answered, the box is hidden: the system tells it before it hides it, Return or a click alike.
LRESULT CALLBACK verRespuesta(int codigo, WPARAM wParam, LPARAM lParam) {
    const auto* mensaje = comoPuntero<const CWPSTRUCT*>(lParam);
    if (codigo == HC_ACTION && mensaje->message == WM_WINDOWPOSCHANGING &&
        (comoPuntero<const WINDOWPOS*>(mensaje->lParam)->flags & SWP_HIDEWINDOW)) {
        SetEvent(respondida);
    }
    return CallNextHookEx(nullptr, codigo, wParam, lParam);
}

// The library's headers declare a hook without its arguments: cast through the generic function type.
HOOKPROC gancho(LRESULT(CALLBACK* funcion)(int, WPARAM, LPARAM)) {
    return reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(funcion));
}

// Owned by the library's window, as the library's own box is: a dialog of the game's.
DWORD WINAPI mostrar(void* texto) {
    SetWindowsHookEx(WH_CBT, gancho(darEmblema), nullptr, GetCurrentThreadId());
    SetWindowsHookEx(WH_CALLWNDPROC, gancho(verRespuesta), nullptr, GetCurrentThreadId());
    MessageBoxW(win_get_window(), static_cast<const wchar_t*>(texto), TITULO, MB_OK);
    return 0;
}

// The library's text is UTF-8.
std::wstring ancho(const char* texto) {
    const int caracteres = MultiByteToWideChar(CP_UTF8, 0, texto, -1, nullptr, 0);
    std::wstring resultado(static_cast<size_t>(caracteres > 0 ? caracteres : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, texto, -1, resultado.data(), caracteres);
    return resultado;
}

void mostrarMensaje(const char* mensaje) {
    std::wstring texto = ancho(mensaje);
    HANDLE hilo = respondida ? CreateThread(nullptr, 0, mostrar, texto.data(), 0, nullptr) : nullptr;
    if (!hilo) {
        mostrar(texto.data());
        return;
    }
    // The thread's end too, should the box go without being hidden first.
    HANDLE fin[] = {respondida, hilo};
    WaitForMultipleObjects(2, fin, FALSE, INFINITE);
    CloseHandle(hilo);
}
}  // namespace

void CajaDeMensajeWindows::registrar() {
    respondida = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    system_driver->message = mostrarMensaje;
}

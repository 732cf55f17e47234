#include "TeclaEscape.h"

#include <allegro.h>

#include <atomic>

namespace {
std::atomic<bool> pulsadaEnLaEspera{false};
// The callback in place before the wait's (the full screen's key), still called.
void (*anterior)(int) = nullptr;

// Called on the library's input thread, with 0x80 added for a release.
void anotar(int codigo) {
    if (codigo == KEY_ESC) {
        pulsadaEnLaEspera = true;
    }
    if (anterior) {
        anterior(codigo);
    }
}
}  // namespace

void TeclaEscape::empezarEspera() {
    pulsadaEnLaEspera = false;
    if (keyboard_lowlevel_callback != anotar) {
        anterior = keyboard_lowlevel_callback;
        keyboard_lowlevel_callback = anotar;
    }
}

bool TeclaEscape::pulsada() {
    return key[KEY_ESC] || pulsadaEnLaEspera;
}

#include "TeclaEscape.h"

#include <allegro.h>

#include <atomic>

namespace {
std::atomic<bool> pulsadaEnLaEspera{false};

// Called on the library's input thread, with 0x80 added for a release.
void anotar(int codigo) {
    if (codigo == KEY_ESC) {
        pulsadaEnLaEspera = true;
    }
}
}  // namespace

void TeclaEscape::empezarEspera() {
    pulsadaEnLaEspera = false;
    keyboard_lowlevel_callback = anotar;
}

bool TeclaEscape::pulsada() {
    return key[KEY_ESC] || pulsadaEnLaEspera;
}

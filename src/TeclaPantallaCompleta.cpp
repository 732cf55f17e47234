#include "TeclaPantallaCompleta.h"

#include <allegro.h>

#include <atomic>

namespace {
std::atomic<void (*)()> atendiente{nullptr};

// Called on the library's input thread, with 0x80 added for a release. The library marks a key
// down before it calls back, so Alt's state is already the one the Enter came with.
void anotar(int codigo) {
    void (*alPulsar)() = atendiente;
    if (alPulsar && codigo == KEY_ENTER && (key[KEY_ALT] || key[KEY_ALTGR])) {
        alPulsar();
    }
}
}  // namespace

void TeclaPantallaCompleta::atender(void (*alPulsar)()) {
    atendiente = alPulsar;
    // Left in place when let go: the wait's callback may have come after it, and calls it.
    if (alPulsar) {
        keyboard_lowlevel_callback = anotar;
    }
}

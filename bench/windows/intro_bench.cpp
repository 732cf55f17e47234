// The whole intro under Windows (or Wine), the game's real timeline run once in
// this process on the real library, started as the game starts it with the
// game's full-screen driver: the intro's length against its ideal and its
// prescribed passes, the allocations of its frame loops, and what the
// presenter's thread spent showing its frames on this screen.
#include <allegro.h>

#include <chrono>
#include <cstdio>

#include "PantallaCompleta.h"
#include "Plataforma.h"
#include "intro_run.h"

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

namespace {
void sinAviso() {
}

bool arrancar() {
    if (allegro_init() != 0) return false;
    Plataforma::prepararPantalla(sinAviso);
    if (install_keyboard() != 0) return false;
    install_timer();
    install_mouse();
    install_sound(DIGI_AUTODETECT, MIDI_NONE, "");
    set_color_depth(32);
    return set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 1024, 768, 0, 0) == 0;
}
}  // namespace

int main() {
    if (!arrancar()) {
        std::printf("the library did not start: %s\n", allegro_error);
        return 1;
    }
    int ancho = 0, alto = 0;
    get_desktop_resolution(&ancho, &alto);
    const IntroReport r = analyse(runIntro().events);
    const PhaseReport& w = r.whole;
    const double passes = w.passesMs();
    std::printf("screen %d x %d, driver %s\n", ancho, alto, gfx_driver->ascii_name);
    std::printf("whole intro %.1f ms, ideal %.0f ms, prescribed passes %.1f ms\n", w.measuredMs, w.idealMs, passes);
    std::printf("whole intro / ideal: %.3f\n", w.measuredMs / w.idealMs);
    std::printf("whole intro / (ideal + prescribed passes): %.4f (target <= 1.05)\n",
                w.measuredMs / (w.idealMs + passes));
    std::printf("allocations in the frame loops (main thread, library included): %ld (target 0)\n", w.loopAllocations);
    const PantallaPresentador::Cifras p = PantallaCompleta::presentaciones();
    std::printf("presenter: %ld presents, %.3f ms each\n", p.cuantas, p.cuantas > 0 ? p.milisegundos / p.cuantas : 0);
    return 0;
}
END_OF_MAIN()

// The floor under the game's first logo: the library started in the game's
// order, the mode set, the datafile loaded by the library's loader alone and
// the first logo drawn where the game draws it; then it waits as the game does.
#include <allegro.h>

#include "velmorandia_dat.h"

int main() {
    if (allegro_init() != 0 || install_keyboard() != 0) {
        return 1;
    }
    install_timer();
    install_mouse();
    install_sound(DIGI_AUTODETECT, MIDI_NONE, "");
    set_color_depth(32);
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 1024, 768, 0, 0) != 0) {
        return 1;
    }
    DATAFILE* datos = load_datafile("velmorandia.dat");
    if (!datos) {
        return 1;
    }
    BITMAP* inicial = static_cast<BITMAP*>(datos[EMBLEMA_BMP].dat);
    const BITMAP* izquierda = static_cast<BITMAP*>(datos[PIEZA_IZQUIERDA_BMP].dat);
    draw_sprite(screen, inicial, SCREEN_W / 2 - inicial->w / 2, SCREEN_H / 2 - izquierda->h / 2);
    while (!key[KEY_ESC]) {
        rest(20);
    }
    unload_datafile(datos);
    return 0;
}
END_OF_MAIN()

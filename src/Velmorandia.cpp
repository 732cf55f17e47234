#include "Velmorandia.h"

#include "Excepcion.h"
#include "Presentacion.h"
#include "Traza.h"

int main() {
    return Velmorandia::main();
}
END_OF_MAIN()

int Velmorandia::main() {
    try {
        allegro_init();
        install_keyboard();
        install_timer();
        install_mouse();
        install_sound(DIGI_AUTODETECT, MIDI_NONE, "");

        Traza::iniciar("logs/velmorandia.log");
        Traza::ponerSalidaEstandar(true);

        set_color_depth(32);
        const int resultado = set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 1024, 768, 0, 0);
        if (resultado != 0) {
            allegro_message("%s", allegro_error);
            throw Excepcion(allegro_error);
        }

        mostrarPresentacion();

        textprintf_centre_ex(screen, font, screen->w / 2, screen->h - 10, makecol(255, 255, 255),
                             makecol(0, 0, 0), "- Pulsa Escape para Salir -");
        while (!key[KEY_ESC]) {
            rest(20);
        }

        Traza::terminar();
        allegro_exit();
        return 0;
    } catch (Excepcion excepcion) {
        Traza::escribirError("Se ha producido un error en la aplicación", excepcion);
        return -1;
    }
}

void Velmorandia::mostrarPresentacion() {
    Presentacion presentacion;
    presentacion.mostrar();
}

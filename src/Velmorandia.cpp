#include "Velmorandia.h"

#include <string>

#include "Excepcion.h"
#include "Interrupcion.h"
#include "Plataforma.h"
#include "Presentacion.h"
#include "TeclaEscape.h"
#include "Traza.h"

int main() {
    return Velmorandia::main();
}
END_OF_MAIN()

namespace {
// The program's words, then the library's own explanation when it gives one.
Excepcion falloDeLaBiblioteca(const char* texto) {
    return Excepcion(allegro_error[0] ? std::string(texto) + ": " + allegro_error : std::string(texto));
}

// The one error line of a failed run, also for a failure that comes before
// the start-up has selected standard output.
void escribirFallo(Excepcion& excepcion) {
    Traza::ponerSalidaEstandar(true);
    Traza::escribirError("Se ha producido un error en la aplicación", excepcion);
}

void escribirPantallaPerdida() {
    Excepcion perdida("Se ha perdido la conexión con la pantalla");
    escribirFallo(perdida);
}

// The intro plays silent where the library finds no device to play on; false then.
bool instalarSonido() {
    Plataforma::prepararSonido();
    return install_sound(DIGI_AUTODETECT, MIDI_NONE, "") == 0 && digi_driver->id != DIGI_NONE;
}

// A failure of the program's own comes with a graphics mode set: a player
// who reads no standard output sees it in the library's message box, which
// the library shows over most full screens only once text mode is set again.
void mostrarFallo(Excepcion& excepcion) {
    if (!gfx_driver) {
        return;
    }
    Plataforma::prepararCaja();
    allegro_message("%s", excepcion.toString().c_str());
}
}  // namespace

int Velmorandia::main() {
    const Plataforma::Partida partida = Plataforma::reservar();
    if (partida != Plataforma::Partida::Libre) {
        Traza::ponerSalidaEstandar(true);
        Traza::escribirMensaje(partida == Plataforma::Partida::Traida
                                   ? "Velmorandia ya está en marcha en esta pantalla: se trae al frente"
                                   : "Velmorandia ya está en marcha en esta pantalla, en otro escritorio o detrás de "
                                     "otras ventanas: se trae al frente con Alt+Tab o desde la barra de tareas");
        return 0;
    }
    try {
        // Nothing of the library may be called when it has not started, and
        // the Escape wait needs the keyboard.
        if (allegro_init() != 0) {
            throw falloDeLaBiblioteca("No se puede iniciar la biblioteca Allegro");
        }
        Plataforma::prepararPantalla(escribirPantallaPerdida);
        Interrupcion::instalar();
        if (install_keyboard() != 0) {
            throw falloDeLaBiblioteca("No se puede instalar el teclado");
        }
        install_timer();
        install_mouse();
        const bool conSonido = instalarSonido();

        Traza::iniciar("logs/velmorandia.log");
        Traza::ponerSalidaEstandar(true);
        if (!conSonido) {
            Traza::escribirAviso("No se puede usar ningún dispositivo de sonido: la presentación sigue sin sonido");
        }

        set_color_depth(32);
        const int resultado = set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 1024, 768, 0, 0);
        if (resultado != 0) {
            allegro_message("%s", allegro_error);
            throw Excepcion(allegro_error);
        }
        Plataforma::anunciarVentana();

        mostrarPresentacion();

        textprintf_centre_ex(screen, font, screen->w / 2, screen->h - 10, makecol(255, 255, 255), makecol(0, 0, 0),
                             "- Pulsa Escape para Salir -");
        TeclaEscape::empezarEspera();
        while (!TeclaEscape::pulsada()) {
            Interrupcion::esperar(20);
        }
    } catch (const Interrupcion::Cierre&) {
        // The desktop closed the game: the player's own end, as by Escape.
    } catch (Excepcion excepcion) {
        mostrarFallo(excepcion);
        escribirFallo(excepcion);
        Plataforma::terminar(-1);
        return -1;
    }
    Traza::terminar();
    Plataforma::terminar(0);
    return 0;
}

void Velmorandia::mostrarPresentacion() {
    Presentacion presentacion;
    presentacion.mostrar();
}

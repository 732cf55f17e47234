#ifndef PLATAFORMA_H
#define PLATAFORMA_H

// What the start-up adds on each platform around the library's own steps:
// the standard descriptors, one game a display, the full-screen driver of the
// game's own and the watch on the display. One implementation a platform
// (PlataformaX11.cpp, PlataformaWindows.cpp), so that the start-up reads the same on both.
class Plataforma {
public:
    // How a launch finds the display.
    enum class Partida {
        Libre,     // no game plays there: this one plays
        Traida,    // one plays there and has been brought to the front
        SinTraer,  // one plays there, but the desktop has not brought it to the front
    };

    // Before anything of the library's. Where another game plays, asks for it at the front.
    static Partida reservar();
    // After allegro_init, before any graphics mode is asked for.
    static void prepararPantalla(void (*informarPantallaPerdida)());
    // Before the sound is installed: nothing of the sound system's own reaches the terminal.
    static void prepararSonido();
    // Once the graphics mode is set: the window that a later launch brings to the front.
    static void anunciarVentana();
    // Before a failure's message box, with a graphics mode set: the screen made ready for the box,
    // and nothing that a later launch brings over it.
    static void prepararCaja();
    // At the end, with the program's status: the library's shutdown, as far as the process needs it.
    static void terminar(int estado);
};

#endif

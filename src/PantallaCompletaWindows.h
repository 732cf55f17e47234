#ifndef PANTALLACOMPLETAWINDOWS_H
#define PANTALLACOMPLETAWINDOWS_H

// The full-screen mode on Windows. The library's DirectDraw full screen switches
// the monitor to 1024 x 768: a mode that other monitors' sizes refuse (under
// Wine the game does not start), that moves the desktop's windows, reaches a
// wide panel stretched or soft as its driver decides, and loses the picture on
// every Alt+Tab. This driver, listed ahead of the library's, makes the same
// set_gfx_mode call give a memory screen drawn by the library's own memory
// routines, shown in the library's own window made borderless over the whole
// primary monitor at its own resolution, scaled with a smooth filter to the
// largest rectangle of the picture's shape, centred, black around. The window
// stays the library's, so its DirectInput keyboard and its close button keep
// working; the intro goes on while the window is covered or minimised, and the
// whole picture is shown again when it comes back.
class PantallaCompletaWindows {
public:
    // After allegro_init: full-screen modes of 32-bit colour are this driver's
    // from then on; where it cannot set one, the library's DirectDraw drivers.
    static void registrar();
    // Whether the mode set is this driver's, which changes no display mode.
    static bool enUso();
};

#endif

#ifndef CAJADEMENSAJEWINDOWS_H
#define CAJADEMENSAJEWINDOWS_H

// The library's message box on Windows, which shows a failure: titled "Velmorandia" with the emblem
// in its title bar, where the system's shows the executable's name and no icon. It is shown on a
// thread of its own and the call returns as soon as it is answered: Wine holds the hiding of a box
// until a window manager has acknowledged it, 2 s where none runs, and the run ends meanwhile.
class CajaDeMensajeWindows {
public:
    // After allegro_init: allegro_message() shows this box from then on.
    static void registrar();
};

#endif

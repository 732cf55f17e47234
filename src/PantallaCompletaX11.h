#ifndef PANTALLACOMPLETAX11_H
#define PANTALLACOMPLETAX11_H

// The full-screen mode on X11. The library's own full-screen driver covers the
// screen with a window that no window manager manages, grabs keyboard and
// pointer and switches the monitor's mode: under a compositor the game then gets
// no key, can crash the desktop, and a screen of another size crops or shrinks
// the picture. This driver, listed ahead of the library's, makes the same
// set_gfx_mode call give a memory screen drawn by the library's own memory
// routines, shown on the library's managed window in the desktop's full-screen
// state, scaled by the X server to fit the monitor with its shape kept. The
// library's input thread still reads that window's events, so key[] works as
// before, through the focus the window manager gives.
class PantallaCompletaX11 {
public:
    // After allegro_init: full-screen modes of 32-bit colour are this driver's
    // from then on, in a window named |titulo| (kept, not copied).
    static void registrar(const char* titulo);
    // The visible window's X id while the mode is set, 0 (None) otherwise; the
    // X headers stay out of the program's, whose names theirs would shadow.
    static unsigned long ventana();
};

#endif

#ifndef TECLAPANTALLACOMPLETA_H
#define TECLAPANTALLACOMPLETA_H

// Alt+Enter, the player's request to take the full screen into a window and
// back. Seen through the library's low-level keyboard callback, as Escape is,
// on the thread that reads the keyboard; Enter alone does nothing. The driver
// that can switch is only told: it switches on its own thread, between frames,
// so that the intro never waits for it.
class TeclaPantallaCompleta {
public:
    // From now on each press of Alt+Enter calls |alPulsar| on the keyboard's thread; null: nothing.
    static void atender(void (*alPulsar)());
};

#endif

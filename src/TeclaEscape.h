#ifndef TECLAESCAPE_H
#define TECLAESCAPE_H

// Escape at the exit prompt. Polled, the key state misses a press that comes
// and goes between two looks at it; the library's low-level keyboard callback
// is told of every press as the key state changes, and notes one from the
// moment the wait begins. It sees the keys themselves, before the input
// method turns them into characters and with no buffer that could fill up, as
// the keyboard buffer would.
class TeclaEscape {
public:
    // From now on a press of Escape counts, however short.
    static void empezarEspera();
    // Held down now, or pressed since the wait began.
    static bool pulsada();
};

#endif

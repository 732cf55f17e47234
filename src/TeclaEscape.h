#ifndef TECLAESCAPE_H
#define TECLAESCAPE_H

// Escape at the exit prompt. Polled, the key state misses a press that comes
// and goes between two looks at it. The library's low-level keyboard callback
// is called on every change of the key state, so it notes such a press, from
// the moment the wait begins. The keyboard buffer would hold it too, but only
// as a character, after the input method, in 64 places that other keys can
// fill.
class TeclaEscape {
public:
    // From now on a press of Escape counts, however short.
    static void empezarEspera();
    // Held down now, or pressed since the wait began.
    static bool pulsada();
};

#endif

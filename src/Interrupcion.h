#ifndef INTERRUPCION_H
#define INTERRUPCION_H

// What ends the run from outside: SIGTERM and SIGINT, and the desktop's close
// (Alt+F4, a taskbar's Close, the window manager's close request).
//
// The library answers the two signals from inside its signal handler, which
// aborts with a core dump when they come while it draws; here they end the
// program's wait at once, or are put off until its next one, where the
// library shuts down as at a normal end and the process then ends by the same
// signal. A program that reaches no wait (blocked in a library call on a
// display that stopped answering, or in the shutdown itself) is ended by the
// same signal a second after it came, without the shutdown.
//
// The desktop's close reaches the library's close-button callback on the
// thread that reads the window's events, while the main thread may be drawing:
// it only ends the main thread's wait, as a signal does, and the run ends
// there as the player asked, as after Escape.
class Interrupcion {
public:
    // Thrown by the wait once the desktop has closed the game: the end the player asked for.
    struct Cierre {};

    // Takes the two signals over from the library, and the desktop's close; call after its start-up.
    static void instalar();
    // The library's rest(), then the end of the process if a signal has come,
    // or Cierre if the desktop has closed the game.
    static void esperar(unsigned int milisegundos);
};

#endif

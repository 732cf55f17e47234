#ifndef INTERRUPCION_H
#define INTERRUPCION_H

#include <atomic>
#include <csignal>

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
// thread that reads the window's events: it only ends the main thread's wait,
// as a signal does, and the run ends there as the player asked, as after
// Escape. The threads and what keeps the wait's way out safe: docs/threads.md.
class Interrupcion {
public:
    // Thrown by the wait once the desktop has closed the game: the end the player asked for.
    struct Cierre {};

    // Takes the two signals over from the library, and the desktop's close; call after its start-up.
    static void instalar();
    // The library's rest(), then the end of the process if a signal has come,
    // or Cierre if the desktop has closed the game.
    static void esperar(unsigned int milisegundos);

private:
    // What each platform adds, one file a platform (InterrupcionPosix.cpp,
    // InterrupcionWindows.cpp); the threads and signals involved are in docs/threads.md.
    // Before the handlers of the two signals are set.
    static void prepararPlataforma();
    // In the signal handler, once, when the first of the two comes.
    static void alRecibirSenal();
    // On the thread that reads the window's events, once the close is noted.
    static void alPedirCierre();
    // The library's rest(), left at once when a signal or the close comes.
    static void dormir(unsigned int milisegundos);
    // The process ended by |senal| as if it had not been taken over.
    static void terminarPor(int senal);

    // The first of the two signals that came, 0 if none; whether the desktop closed the game.
    static volatile std::sig_atomic_t senalRecibida;
    static std::atomic<bool> cierrePedido;
};

#endif

#ifndef INTERRUPCION_H
#define INTERRUPCION_H

// SIGTERM and SIGINT. The library answers them from inside its signal
// handler, which aborts with a core dump when they come while it draws; here
// they end the program's wait at once, or are put off until its next one,
// where the library shuts down as at a normal end and the process then ends
// by the same signal. A program that reaches no wait (blocked in a library
// call on a display that stopped answering, or in the shutdown itself) is
// ended by the same signal a second after it came, without the shutdown.
class Interrupcion {
public:
    // Takes the two signals over from the library; call after its start-up.
    static void instalar();
    // The library's rest(), then the end of the process if a signal has come.
    static void esperar(unsigned int milisegundos);
};

#endif

#ifndef INTERRUPCION_H
#define INTERRUPCION_H

// SIGTERM and SIGINT. The library answers them from inside its signal
// handler, which aborts with a core dump when they come while it draws; here
// they are put off until the program's next wait, where the library shuts
// down as at a normal end and the process then ends by the same signal.
class Interrupcion {
public:
    // Takes the two signals over from the library; call after its start-up.
    static void instalar();
    // The library's rest(), then the end of the process if a signal has come.
    static void esperar(unsigned int milisegundos);
};

#endif

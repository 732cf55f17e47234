#ifndef CONEXIONX_H
#define CONEXIONX_H

// The connection to the X server. When it is lost the X library calls exit(),
// and the game library's shutdown, registered with atexit, then waits for a
// lock that the library's own input thread holds: the process can hang for
// ever. Here the loss ends the process at once with status -1, without the
// shutdown.
class ConexionX {
public:
    // From the library's start-up on, a lost connection calls |informar|
    // (on whichever thread found it out), then ends the process.
    static void vigilar(void (*informar)());
};

#endif

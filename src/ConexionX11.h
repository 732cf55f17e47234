#ifndef CONEXIONX11_H
#define CONEXIONX11_H

// The connection to the X server. When it is lost the X library calls exit(),
// and the game library's shutdown, registered with atexit, then waits for a
// lock that the library's own input thread holds: the process can hang for
// ever. A protocol error goes by default to a handler that calls exit() too,
// from whichever thread met it. Here either ends the process at once with
// status -1, without the shutdown.
class ConexionX11 {
public:
    // From the library's start-up on, a lost connection or an error on the
    // library's calls |informar| (on whichever thread found it out), then
    // ends the process. Errors of other connections go to the handler set before.
    static void vigilar(void (*informar)());
    // What the game shows is gone with the display's window: ended as above.
    [[noreturn]] static void perdida();
};

#endif

#ifndef VELMORANDIA_H
#define VELMORANDIA_H

// The library's header renames every function written as main (to
// _mangled_main where it owns the process entry), so it comes first.
#include <allegro.h>

// The application: start-up, intro, exit prompt and shutdown.
class Velmorandia {
public:
    static int main();
    static void mostrarPresentacion();
};

#endif

// Writes, at the current time: a trace line on standard output, the date-and-time text
// and the time text, one a line.
#include <iostream>

#include "Traza.h"
#include "Utilidades.h"

int main() {
    Traza::ponerSalidaEstandar(true);
    Traza::escribirAviso("abc");
    std::cout << Utilidades::obtenerFechaHora() << '\n' << Utilidades::obtenerHora() << '\n';
    return 0;
}

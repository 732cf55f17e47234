#ifndef EXCEPCION_H
#define EXCEPCION_H

#include <string>

#include "Objeto.h"

// The program's only exception type; thrown and caught by value.
class Excepcion : public Objeto {
public:
    Excepcion();
    Excepcion(const char* texto);
    Excepcion(std::string texto);
    ~Excepcion() override;

    std::string toString() override;

private:
    std::string mensaje;
};

#endif

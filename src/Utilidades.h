#ifndef UTILIDADES_H
#define UTILIDADES_H

#include <ctime>
#include <string>

// Texts of the current local date and time and of integers.
class Utilidades {
public:
    static std::string obtenerFecha();
    static std::string obtenerHora();
    static std::string obtenerFechaHora();
    static std::string deEnteroAString(long n);

private:
    static std::tm leerHoraLocal();
    static std::string textoHora(const std::tm& momento);
};

#endif

#include "Utilidades.h"

#include <cstdio>

std::string Utilidades::obtenerFecha() {
    const std::tm momento = leerHoraLocal();
    return deEnteroAString(momento.tm_mday) + "-" + deEnteroAString(momento.tm_mon + 1) + "-" +
           deEnteroAString(momento.tm_year + 1900L) + " " + textoHora(momento);
}

std::string Utilidades::obtenerHora() {
    return textoHora(leerHoraLocal());
}

std::string Utilidades::obtenerFechaHora() {
    return obtenerFecha();
}

std::string Utilidades::deEnteroAString(long n) {
    char texto[24];
    std::snprintf(texto, sizeof texto, "%li", n);
    return texto;
}

// One reading of the clock gives all the fields. Should the conversion fail,
// the fields stay zero rather than reading through a null pointer.
std::tm Utilidades::leerHoraLocal() {
    const std::time_t ahora = std::time(nullptr);
    std::tm momento{};
    localtime_r(&ahora, &momento);
    return momento;
}

std::string Utilidades::textoHora(const std::tm& momento) {
    return deEnteroAString(momento.tm_hour) + ":" + deEnteroAString(momento.tm_min) + ":" +
           deEnteroAString(momento.tm_sec);
}

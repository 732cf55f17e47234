/*
 * Declares a trace used without an instance: one file stream and two switches serve the whole
 * program, and iniciar comes before the first line meant for the file.
 */
#ifndef TRAZA_H
#define TRAZA_H

#include <fstream>
#include <string>

#include "Excepcion.h"

// Static trace facility: time-stamped lines to a log file or to standard output.
class Traza {
public:
    static void iniciar(const char* ruta);
    static void terminar();

    static void escribirMensaje(const std::string& mensaje);
    static void escribirMensaje(const char* mensaje);
    static void escribirAviso(const std::string& mensaje);
    static void escribirAviso(const char* mensaje);
    static void escribirError(const std::string& mensaje);
    static void escribirError(const char* mensaje);
    // The exception's own description follows the message on the same line.
    static void escribirError(const std::string& mensaje, Excepcion& excepcion);
    static void escribirError(const char* mensaje, Excepcion& excepcion);

    static void activarTraza(bool activada);
    static void ponerSalidaEstandar(bool activada);

    // Expects the level prefix already in |linea|; adds only the time stamp and the line end.
    static void escribirTraza(const std::string& linea);

private:
    static std::ofstream salida;
    static bool trazaActivada;
    static bool escribirEnSalidaEstandar;
};

#endif

/*
 * Writes one stamped line per message. The public writers put the prefix of their level before the
 * text and pass it to escribirTraza, which drops it when tracing is off, or else adds the time and
 * picks the stream. Both switches and the file stream are static, so a change holds for all later
 * lines.
 */
#include "Traza.h"

#include <exception>
#include <iostream>

#include "Utilidades.h"

namespace {
const char* const PREFIJO_INFORMACION = "VELMORANDIA: Información: ";
const char* const PREFIJO_AVISO = "VELMORANDIA: Aviso: ";
const char* const PREFIJO_ERROR = "VELMORANDIA: Error: ";
const char* const SEPARADOR_EXCEPCION = " - Excepción: ";
}  // namespace

std::ofstream Traza::salida;
bool Traza::trazaActivada = true;
// Lines go to the file until ponerSalidaEstandar(true) is called.
bool Traza::escribirEnSalidaEstandar = false;

// Only an Excepcion may leave; anything else thrown while opening ends the process.
void Traza::iniciar(const char* ruta) {
    try {
        // Appending keeps the lines of earlier runs. A file that cannot be opened sets the
        // stream's fail state instead of throwing, and lines sent to it are then lost.
        salida.open(ruta, std::ios::out | std::ios::app);
    } catch (Excepcion&) {
        throw;
    } catch (...) {
        std::terminate();
    }
}

void Traza::terminar() {
    salida.close();
}

void Traza::escribirMensaje(const std::string& mensaje) {
    escribirTraza(PREFIJO_INFORMACION + mensaje);
}

void Traza::escribirMensaje(const char* mensaje) {
    escribirMensaje(std::string(mensaje));
}

void Traza::escribirAviso(const std::string& mensaje) {
    escribirTraza(PREFIJO_AVISO + mensaje);
}

void Traza::escribirAviso(const char* mensaje) {
    escribirAviso(std::string(mensaje));
}

void Traza::escribirError(const std::string& mensaje) {
    escribirTraza(PREFIJO_ERROR + mensaje);
}

void Traza::escribirError(const char* mensaje) {
    escribirError(std::string(mensaje));
}

void Traza::escribirError(const std::string& mensaje, Excepcion& excepcion) {
    // Asked for even when tracing is off, since the switch is looked at only in escribirTraza.
    const std::string descripcion = excepcion.toString();
    escribirTraza(PREFIJO_ERROR + mensaje + SEPARADOR_EXCEPCION + descripcion);
}

// The description is asked for before the message text is made.
void Traza::escribirError(const char* mensaje, Excepcion& excepcion) {
    const std::string descripcion = excepcion.toString();
    escribirTraza(PREFIJO_ERROR + std::string(mensaje) + SEPARADOR_EXCEPCION + descripcion);
}

void Traza::activarTraza(bool activada) {
    trazaActivada = activada;
}

void Traza::ponerSalidaEstandar(bool activada) {
    escribirEnSalidaEstandar = activada;
}

void Traza::escribirTraza(const std::string& linea) {
    if (!trazaActivada) {
        return;
    }
    const std::string sello = Utilidades::obtenerFecha();
    // The cast gives both branches one type, so the reference binds to the chosen stream itself.
    std::ostream& destino = escribirEnSalidaEstandar ? std::cout : static_cast<std::ostream&>(salida);
    // std::endl flushes each line, so it is out before whatever the program does next.
    destino << sello << " " << linea << std::endl;
}

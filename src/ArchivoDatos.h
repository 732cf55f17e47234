#ifndef ARCHIVO_DATOS_H
#define ARCHIVO_DATOS_H

#include <allegro.h>

#include <string>

#include "Excepcion.h"

// A datafile of the library, read through once with the library's own
// packfile reader before its loader sees it: the loader crashes on a
// truncated or damaged file instead of failing.
class ArchivoDatos {
public:
    explicit ArchivoDatos(const char* nombre);

    // Loads the file when its first |imagenes| objects are bitmaps and every
    // object can be read whole; otherwise throws an Excepcion naming the fault
    // and the file.
    DATAFILE* cargar(int imagenes);

private:
    void comprobar(int imagenes);
    void comprobarLista(PACKFILE* archivo, int imagenes, int profundidad);
    void comprobarObjeto(PACKFILE* archivo, long numero, long tipo, int profundidad);
    void comprobarImagen(PACKFILE* trozo, long numero, long long tamano);
    void saltar(PACKFILE* archivo, long long bytes);
    void leer(PACKFILE* archivo, unsigned char* destino, long bytes);
    long leerLargo(PACKFILE* archivo);
    int leerCorto(PACKFILE* archivo);
    Excepcion fallo(const std::string& causa) const;
    Excepcion danado(const std::string& detalle) const;

    std::string ruta;
};

#endif

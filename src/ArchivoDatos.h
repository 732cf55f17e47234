#ifndef ARCHIVO_DATOS_H
#define ARCHIVO_DATOS_H

#include <allegro.h>

#include <string>

#include "Excepcion.h"

class Flujo;

// A datafile of the library, checked before it is loaded: the library's
// loader crashes on a truncated or damaged file instead of failing, and frees
// what it has built twice when memory runs out.
class ArchivoDatos {
public:
    explicit ArchivoDatos(const char* nombre);

    // Loads the file when its first |imagenes| objects are bitmaps and every
    // object can be read whole; otherwise throws an Excepcion naming the fault
    // and the file.
    DATAFILE* cargar(int imagenes);
    // The check alone: throws what cargar() throws before it loads anything.
    void comprobar(int imagenes);

private:
    void comprobarDatos(Flujo& datos, int imagenes);
    void comprobarLista(Flujo& datos, int imagenes, int profundidad);
    void comprobarObjeto(Flujo& datos, long numero, long tipo, int profundidad);
    void comprobarImagen(Flujo& trozo, long numero, long long tamano);
    static long leerLargo(Flujo& datos);
    static int leerCorto(Flujo& datos);
    Excepcion fallo(const std::string& causa) const;
    Excepcion danado(const std::string& detalle) const;

    std::string ruta;
};

#endif

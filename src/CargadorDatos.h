#ifndef CARGADOR_DATOS_H
#define CARGADOR_DATOS_H

#include <allegro.h>

#include <string>

// Loads a datafile object by object, reading it through the library's
// packfile reader and its own bitmap reader, as load_datafile does; but where
// load_datafile frees the half-built datafile twice when an allocation fails,
// this frees it once and says why. Reads what a check has found whole: it
// looks at no size or type of its own.
class CargadorDatos {
public:
    explicit CargadorDatos(const char* nombre);

    // nullptr when it cannot, with all that it made freed and causa() telling why.
    DATAFILE* cargar();
    const std::string& causa() const { return motivo; }

private:
    DATAFILE* cargarLista(PACKFILE* archivo);
    bool cargarObjeto(PACKFILE* archivo, int tipo, DATAFILE& objeto);

    std::string ruta;
    std::string motivo;
};

#endif

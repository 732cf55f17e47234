#include "CargadorDatos.h"

#include <allegro/internal/aintern.h>

#include <cstdlib>

#include "Utilidades.h"

namespace {
const DATAFILE FIN = {nullptr, DAT_END, 0, nullptr};

// With the reader that load_datafile calls, for the same pixels.
void* leerImagen(PACKFILE* trozo, long tamano) {
    for (int i = 0; i < MAX_DATAFILE_TYPES; i++) {
        if (_datafile_type[i].type == DAT_BITMAP) {
            return _datafile_type[i].load(trozo, tamano);
        }
    }
    return nullptr;
}

void* leerBytes(PACKFILE* trozo, long tamano) {
    void* bytes = std::malloc(tamano > 0 ? static_cast<size_t>(tamano) : 1);
    if (bytes) {
        pack_fread(bytes, tamano, trozo);
    }
    return bytes;
}
}  // namespace

CargadorDatos::CargadorDatos(const char* nombre) : ruta(nombre) {
}

DATAFILE* CargadorDatos::cargar() {
    PACKFILE* archivo = pack_fopen(ruta.c_str(), F_READ_PACKED);
    if (!archivo) {
        motivo = "la biblioteca no lo ha podido abrir";
        return nullptr;
    }
    pack_mgetl(archivo);  // the datafile's magic number
    DATAFILE* datos = cargarLista(archivo);
    pack_fclose(archivo);
    return datos;
}

// The objects of one list, in the library's layout: ended by a DAT_END entry,
// each a block of the C heap, as unload_datafile frees them.
DATAFILE* CargadorDatos::cargarLista(PACKFILE* archivo) {
    const long objetos = pack_mgetl(archivo);
    auto* lista = static_cast<DATAFILE*>(std::malloc(sizeof(DATAFILE) * static_cast<size_t>(objetos + 1)));
    if (!lista) {
        motivo = "falta memoria";
        return nullptr;
    }
    lista[0] = FIN;
    for (long numero = 0; numero < objetos; numero++) {
        int tipo = static_cast<int>(pack_mgetl(archivo));
        // The game reads no property (names, origins): they are passed over.
        while (tipo == DAT_PROPERTY) {
            pack_mgetl(archivo);
            pack_fseek(archivo, static_cast<int>(pack_mgetl(archivo)));
            tipo = static_cast<int>(pack_mgetl(archivo));
        }
        if (!cargarObjeto(archivo, tipo, lista[numero])) {
            // Each enclosing list says it again: the top one's number is what stays.
            motivo = "falta memoria para el objeto " + Utilidades::deEnteroAString(numero);
            unload_datafile(lista);
            return nullptr;
        }
        lista[numero + 1] = FIN;
    }
    return lista;
}

bool CargadorDatos::cargarObjeto(PACKFILE* archivo, int tipo, DATAFILE& objeto) {
    PACKFILE* trozo = pack_fopen_chunk(archivo, FALSE);
    if (!trozo) {
        return false;
    }
    const long tamano = trozo->normal.todo;
    void* contenido = tipo == DAT_FILE     ? cargarLista(trozo)
                      : tipo == DAT_BITMAP ? leerImagen(trozo, tamano)
                                           : leerBytes(trozo, tamano);
    pack_fclose_chunk(trozo);
    if (!contenido) {
        return false;
    }
    objeto = {contenido, tipo, tamano, nullptr};
    return true;
}

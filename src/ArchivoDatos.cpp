#include "ArchivoDatos.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>

#include "Utilidades.h"

namespace {
// The loader recurses once for every nested datafile; deeper than this is damage.
const int PROFUNDIDAD_MAXIMA = 16;
// The loader converts each picture to the colour depth in force, at most four
// bytes a pixel, and computes the size of its memory in an int.
const long long BYTES_MAXIMOS_POR_PIXEL = 4;
const long long BYTES_CABECERA_IMAGEN = 6;

using Archivo = std::unique_ptr<PACKFILE, int (*)(PACKFILE*)>;
using Trozo = std::unique_ptr<PACKFILE, PACKFILE* (*)(PACKFILE*)>;

// Bytes a pixel takes in the file for each colour depth that the loader reads; 0 for any other.
long long bytesPorPixel(int bits) {
    switch (bits) {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
    case 32:
        return 3;
    case -32:
        return 4;
    default:
        return 0;
    }
}

std::string nombreDeTipo(long tipo) {
    const char letras[] = {static_cast<char>(tipo >> 24), static_cast<char>(tipo >> 16),
                           static_cast<char>(tipo >> 8), static_cast<char>(tipo)};
    return std::string(letras, sizeof letras);
}

std::string textoObjeto(long numero) {
    return "el objeto " + Utilidades::deEnteroAString(numero);
}

std::string textoDelObjeto(long numero) {
    return "del objeto " + Utilidades::deEnteroAString(numero);
}

std::string textoMedidas(long long ancho, long long alto) {
    return Utilidades::deEnteroAString(static_cast<long>(ancho)) + " × " +
           Utilidades::deEnteroAString(static_cast<long>(alto));
}
}  // namespace

ArchivoDatos::ArchivoDatos(const char* nombre) : ruta(nombre) {
}

DATAFILE* ArchivoDatos::cargar(int imagenes) {
    comprobar(imagenes);
    DATAFILE* datos = load_datafile(ruta.c_str());
    if (!datos) {
        throw fallo("la biblioteca no lo ha podido cargar");
    }
    return datos;
}

// Reads what load_datafile reads, in the same order and through the same
// packfile calls, so that whatever passes here loads the same way.
void ArchivoDatos::comprobar(int imagenes) {
    // A FIFO or a device would block the open or never end; only a plain file is read.
    struct stat estado;
    if (stat(ruta.c_str(), &estado) != 0) {
        throw fallo("no existe");
    }
    if (!S_ISREG(estado.st_mode)) {
        throw fallo("no es un archivo normal");
    }
    if (file_size_ex(ruta.c_str()) == 0) {
        throw fallo("está vacío");
    }
    Archivo archivo(pack_fopen(ruta.c_str(), F_READ_PACKED), pack_fclose);
    if (!archivo) {
        throw fallo(*allegro_errno == EDOM ? "no es un archivo de datos" : "no se puede leer");
    }
    if (leerLargo(archivo.get()) != DAT_MAGIC) {
        throw fallo("no es un archivo de datos");
    }
    comprobarLista(archivo.get(), imagenes, 0);
}

void ArchivoDatos::comprobarLista(PACKFILE* archivo, int imagenes, int profundidad) {
    const long objetos = leerLargo(archivo);
    if (objetos < 0) {
        throw danado("dice tener " + Utilidades::deEnteroAString(objetos) + " objetos");
    }
    if (objetos < imagenes) {
        throw fallo("tiene " + Utilidades::deEnteroAString(objetos) + " objetos y hacen falta " +
                    Utilidades::deEnteroAString(imagenes));
    }
    for (long numero = 0; numero < objetos; numero++) {
        long tipo = leerLargo(archivo);
        while (tipo == DAT_PROPERTY) {
            leerLargo(archivo);  // the property's own type
            const long tamano = leerLargo(archivo);
            if (tamano < 0) {
                throw danado("una propiedad " + textoDelObjeto(numero) + " tiene un tamaño negativo");
            }
            saltar(archivo, tamano);
            tipo = leerLargo(archivo);
        }
        if (numero < imagenes && tipo != DAT_BITMAP) {
            throw fallo(textoObjeto(numero) + " no es una imagen");
        }
        comprobarObjeto(archivo, numero, tipo, profundidad);
    }
}

void ArchivoDatos::comprobarObjeto(PACKFILE* archivo, long numero, long tipo, int profundidad) {
    Trozo trozo(pack_fopen_chunk(archivo, FALSE), pack_fclose_chunk);
    if (!trozo) {
        throw fallo("no hay memoria para leer " + textoObjeto(numero));
    }
    // The loader, too, takes the object's size from the chunk it has opened.
    const long long tamano = trozo->normal.todo;
    if (tamano < 0) {
        throw danado(textoObjeto(numero) + " tiene un tamaño negativo");
    }
    switch (tipo) {
    case DAT_BITMAP:
        comprobarImagen(trozo.get(), numero, tamano);
        break;
    case DAT_FILE:
        if (profundidad == PROFUNDIDAD_MAXIMA) {
            throw danado("tiene datos anidados a más de " +
                         Utilidades::deEnteroAString(PROFUNDIDAD_MAXIMA) + " niveles");
        }
        comprobarLista(trozo.get(), 0, profundidad + 1);
        break;
    case DAT_END:
        // The free places of the loader's table of types bear this one, with no reader.
        throw danado(textoObjeto(numero) + " tiene por tipo la marca de fin");
    // Types with a reader of their own in the library, which nothing here checks.
    case DAT_FONT:
    case DAT_SAMPLE:
    case DAT_MIDI:
    case DAT_RLE_SPRITE:
    case DAT_C_SPRITE:
    case DAT_XC_SPRITE:
        throw fallo(textoObjeto(numero) + " es de un tipo que no se admite (" + nombreDeTipo(tipo) + ")");
    default:
        // Loaded as plain bytes.
        saltar(trozo.get(), tamano);
    }
}

void ArchivoDatos::comprobarImagen(PACKFILE* trozo, long numero, long long tamano) {
    const int bits = static_cast<int16_t>(leerCorto(trozo));
    const long long ancho = leerCorto(trozo);
    const long long alto = leerCorto(trozo);
    const long long bytes = bytesPorPixel(bits);
    const std::string imagen = "la imagen " + textoDelObjeto(numero);
    if (bytes == 0) {
        throw danado(imagen + " tiene una profundidad de color no válida (" + Utilidades::deEnteroAString(bits) +
                     ")");
    }
    if (ancho == 0 || alto == 0) {
        throw danado(imagen + " mide " + textoMedidas(ancho, alto) + " píxeles");
    }
    if (ancho * alto * BYTES_MAXIMOS_POR_PIXEL > INT_MAX) {
        throw danado(imagen + " es demasiado grande (" + textoMedidas(ancho, alto) + " píxeles)");
    }
    const long long pixeles = ancho * alto * bytes;
    if (tamano != BYTES_CABECERA_IMAGEN + pixeles) {
        throw danado(imagen + " no ocupa lo que piden sus " + textoMedidas(ancho, alto) + " píxeles");
    }
    saltar(trozo, pixeles);
}

void ArchivoDatos::saltar(PACKFILE* archivo, long long bytes) {
    unsigned char bloque[4096];
    while (bytes > 0) {
        const long parte = static_cast<long>(std::min<long long>(bytes, sizeof bloque));
        leer(archivo, bloque, parte);
        bytes -= parte;
    }
}

void ArchivoDatos::leer(PACKFILE* archivo, unsigned char* destino, long bytes) {
    if (pack_fread(destino, bytes, archivo) != bytes) {
        throw fallo(pack_ferror(archivo) ? "no se puede leer" : "está truncado");
    }
}

// Big-endian, as the format stores every number.
long ArchivoDatos::leerLargo(PACKFILE* archivo) {
    unsigned char b[4];
    leer(archivo, b, sizeof b);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                                static_cast<uint32_t>(b[2]) << 8 | b[3]);
}

int ArchivoDatos::leerCorto(PACKFILE* archivo) {
    unsigned char b[2];
    leer(archivo, b, sizeof b);
    return b[0] << 8 | b[1];
}

Excepcion ArchivoDatos::fallo(const std::string& causa) const {
    return Excepcion("No se puede cargar \"" + ruta + "\": " + causa);
}

Excepcion ArchivoDatos::danado(const std::string& detalle) const {
    return fallo("está dañado, " + detalle);
}

#include "ArchivoDatos.h"

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "CargadorDatos.h"
#include "FlujoArchivo.h"
#include "FlujoComprimido.h"
#include "FlujoTrozo.h"
#include "Utilidades.h"

namespace {
// The loader recurses once for every nested datafile; deeper than this is damage.
const int PROFUNDIDAD_MAXIMA = 16;
// The loader converts each picture to the colour depth in force, at most four
// bytes a pixel, and computes the size of its memory in an int.
const long long BYTES_MAXIMOS_POR_PIXEL = 4;
const long long BYTES_CABECERA_IMAGEN = 6;
const long long BYTES_MAGIA = 4;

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
    const char letras[] = {static_cast<char>(tipo >> 24), static_cast<char>(tipo >> 16), static_cast<char>(tipo >> 8),
                           static_cast<char>(tipo)};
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
    CargadorDatos cargador(ruta.c_str());
    DATAFILE* datos = cargador.cargar();
    if (!datos) {
        throw fallo(cargador.causa());
    }
    return datos;
}

// Reads what the library's packfile reader delivers to the load, in the same
// order; pixels stored as they are only passed over by position.
void ArchivoDatos::comprobar(int imagenes) {
    // A FIFO or a device would block the open or never end; only a plain file is read.
    struct stat estado;
    if (stat(ruta.c_str(), &estado) != 0) {
        throw fallo("no existe");
    }
    if (!S_ISREG(estado.st_mode)) {
        throw fallo("no es un archivo normal");
    }
    if (estado.st_size == 0) {
        throw fallo("está vacío");
    }
    try {
        FlujoArchivo archivo(ruta);
        if (archivo.tamano() < BYTES_MAGIA) {
            throw fallo("no es un archivo de datos");
        }
        const long magia = leerLargo(archivo);
        if (magia == F_PACK_MAGIC) {
            FlujoComprimido datos(archivo, FlujoComprimido::SIN_LIMITE);
            comprobarDatos(datos, imagenes);
        } else if (magia == F_NOPACK_MAGIC) {
            comprobarDatos(archivo, imagenes);
        } else {
            throw fallo("no es un archivo de datos");
        }
    } catch (Flujo::Fallo& lectura) {
        throw fallo(lectura.causa);
    }
}

void ArchivoDatos::comprobarDatos(Flujo& datos, int imagenes) {
    if (leerLargo(datos) != DAT_MAGIC) {
        throw fallo("no es un archivo de datos");
    }
    comprobarLista(datos, imagenes, 0);
    datos.terminar();
}

void ArchivoDatos::comprobarLista(Flujo& datos, int imagenes, int profundidad) {
    const long objetos = leerLargo(datos);
    // The library reads the count as a signed number: from 2^31 on it would be negative to it.
    if (objetos < 0) {
        throw danado("dice tener " + std::to_string(static_cast<uint32_t>(objetos)) + " objetos, un número imposible");
    }
    if (objetos < imagenes) {
        throw fallo("tiene " + Utilidades::deEnteroAString(objetos) + " objetos y hacen falta " +
                    Utilidades::deEnteroAString(imagenes));
    }
    for (long numero = 0; numero < objetos; numero++) {
        long tipo = leerLargo(datos);
        while (tipo == DAT_PROPERTY) {
            leerLargo(datos);  // the property's own type
            const long tamano = leerLargo(datos);
            if (tamano < 0) {
                throw danado("una propiedad " + textoDelObjeto(numero) + " tiene un tamaño negativo");
            }
            datos.saltar(tamano);
            tipo = leerLargo(datos);
        }
        if (numero < imagenes && tipo != DAT_BITMAP) {
            throw fallo(textoObjeto(numero) + " no es una imagen");
        }
        comprobarObjeto(datos, numero, tipo, profundidad);
    }
}

// An object's size as its reader is told it: stored packed when negative.
void ArchivoDatos::comprobarObjeto(Flujo& datos, long numero, long tipo, int profundidad) {
    leerLargo(datos);  // the size in the file, which the library's reader does not use
    const long declarado = leerLargo(datos);
    if (declarado == INT32_MIN) {
        throw danado(textoObjeto(numero) + " tiene un tamaño negativo");
    }
    const long long tamano = std::abs(static_cast<long long>(declarado));
    std::unique_ptr<Flujo> trozo;
    if (declarado < 0) {
        trozo = std::make_unique<FlujoComprimido>(datos, tamano);
    } else {
        trozo = std::make_unique<FlujoTrozo>(datos, tamano);
    }
    switch (tipo) {
    case DAT_BITMAP:
        comprobarImagen(*trozo, numero, tamano);
        break;
    case DAT_FILE:
        if (profundidad == PROFUNDIDAD_MAXIMA) {
            throw danado("tiene datos anidados a más de " + Utilidades::deEnteroAString(PROFUNDIDAD_MAXIMA) +
                         " niveles");
        }
        comprobarLista(*trozo, 0, profundidad + 1);
        break;
    case DAT_END:
        // The free places of the library's table of types bear this one, with no reader.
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
        break;
    }
    trozo->terminar();
}

void ArchivoDatos::comprobarImagen(Flujo& trozo, long numero, long long tamano) {
    const int bits = static_cast<int16_t>(leerCorto(trozo));
    const long long ancho = leerCorto(trozo);
    const long long alto = leerCorto(trozo);
    const long long bytes = bytesPorPixel(bits);
    const std::string imagen = "la imagen " + textoDelObjeto(numero);
    if (bytes == 0) {
        throw danado(imagen + " tiene una profundidad de color no válida (" + Utilidades::deEnteroAString(bits) + ")");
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
    trozo.saltar(pixeles);
}

// Big-endian, as the format stores every number.
long ArchivoDatos::leerLargo(Flujo& datos) {
    unsigned char b[4];
    datos.leer(b, sizeof b);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                                static_cast<uint32_t>(b[2]) << 8 | b[3]);
}

int ArchivoDatos::leerCorto(Flujo& datos) {
    unsigned char b[2];
    datos.leer(b, sizeof b);
    return b[0] << 8 | b[1];
}

Excepcion ArchivoDatos::fallo(const std::string& causa) const {
    return Excepcion("No se puede cargar \"" + ruta + "\": " + causa);
}

Excepcion ArchivoDatos::danado(const std::string& detalle) const {
    return fallo("está dañado, " + detalle);
}

#include "Presentacion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "ArchivoDatos.h"
#include "Excepcion.h"
#include "Interrupcion.h"
#include "Traza.h"
#include "Utilidades.h"

namespace {
const char* const ARCHIVO_IMAGENES = "velmorandia.dat";
const char* const ARCHIVO_SONIDO = "inicio.wav";
const int OBJETO_TITULO = 0;
const int OBJETO_PIEZA_IZQUIERDA = 1;
const int OBJETO_IMAGEN_COMPLETA = 2;
const int OBJETO_PIEZA_DERECHA = 3;
const int OBJETO_IMAGEN_INICIAL = 4;
const int IMAGENES = 5;

// Locals of the timeline, released on every way out of it.
using Sonido = std::unique_ptr<SAMPLE, decltype(&destroy_sample)>;
using Imagen = std::unique_ptr<BITMAP, decltype(&destroy_bitmap)>;

BITMAP* imagenDe(DATAFILE* datos, int objeto) {
    return static_cast<BITMAP*>(datos[objeto].dat);
}

// A memory bitmap of the pictures' size that the library could not make.
Excepcion sinImagen(const char* papel, const BITMAP* medida) {
    return Excepcion(std::string("No se puede crear ") + papel + " de " + Utilidades::deEnteroAString(medida->w) +
                     " × " + Utilidades::deEnteroAString(medida->h) + " píxeles para las imágenes de \"" +
                     ARCHIVO_IMAGENES + "\": falta memoria");
}

// The new position of a piece: the fraction s of its remaining distance
// further on, floored to a whole pixel.
int avanzar(int actual, double distancia, double s) {
    return static_cast<int>(std::floor(s * distancia + actual));
}

// A piece is drawn at its new position when that lies towards its target.
int posicionDibujada(int actual, int nueva, double distancia) {
    const bool avanza = (distancia > 0 && actual < nueva) || (distancia < 0 && actual > nueva);
    return avanza ? nueva : actual;
}
}  // namespace

Presentacion::Presentacion() {
    datos = ArchivoDatos(ARCHIVO_IMAGENES).cargar(IMAGENES);

    imagenCompleta = imagenDe(datos, OBJETO_IMAGEN_COMPLETA);
    piezaIzquierda = imagenDe(datos, OBJETO_PIEZA_IZQUIERDA);
    piezaDerecha = imagenDe(datos, OBJETO_PIEZA_DERECHA);
    imagenInicial = imagenDe(datos, OBJETO_IMAGEN_INICIAL);

    posY = SCREEN_H / 2 - piezaIzquierda->h / 2;
    posX = SCREEN_W / 2 - imagenCompleta->w / 2;
    xDerecha = imagenCompleta->w / 2 - imagenInicial->w / 2;
    xDerechaDestino = (imagenCompleta->w / 2) * 2 - piezaDerecha->w;
    xIzquierda = imagenCompleta->w / 2 + imagenInicial->w / 2 - piezaIzquierda->w;
    xIzquierdaDestino = 0;

    lienzo = create_bitmap(imagenCompleta->w, imagenCompleta->h);
    if (!lienzo) {
        // The message is made while the logo, which goes with the datafile, still stands.
        const Excepcion falta = sinImagen("el lienzo", imagenCompleta);
        unload_datafile(datos);
        throw falta;
    }
    // A new bitmap's memory holds whatever it held before: what the first frame does not cover shows black.
    clear_bitmap(lienzo);
}

Presentacion::~Presentacion() {
    destroy_bitmap(lienzo);
    unload_datafile(datos);
}

bool Presentacion::moverImagenesSJ() {
    bool terminado = false;
    if (xDerecha == xDerechaDestino || xIzquierda == xIzquierdaDestino) {
        draw_sprite(lienzo, imagenCompleta, 0, 0);
        terminado = true;
    } else {
        const int r = std::rand() % 100 + 200;
        const double s = std::sin((3.14159 / 12000.0) * r);

        const double d = xIzquierdaDestino - xIzquierda;
        const int a = std::abs(avanzar(xIzquierda, d, s));
        draw_sprite(lienzo, piezaIzquierda, posicionDibujada(xIzquierda, a, d), 0);

        const double dDerecha = xDerechaDestino - xDerecha;
        const int u = avanzar(xDerecha, dDerecha, s);
        draw_sprite(lienzo, piezaDerecha, posicionDibujada(xDerecha, u, dDerecha), 0);

        xIzquierda = a;
        xDerecha = u;
    }

    acquire_screen();
    blit(lienzo, screen, 0, 0, posX, posY, lienzo->w, lienzo->h);
    release_screen();
    clear_bitmap(lienzo);
    return terminado;
}

void Presentacion::hacerImagenTransparente(BITMAP* imagen, int nivel) {
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_write_alpha_blender();
    for (int x = 0; x < imagen->w; x++) {
        for (int y = 0; y < imagen->h; y++) {
            const int pixel = getpixel(imagen, x, y);
            const int brillo = (getr(pixel) + getg(pixel) + getb(pixel)) / 2;
            const int alfa = brillo >= nivel ? std::min(brillo - nivel, 255) : 0;
            putpixel(imagen, x, y, alfa);
        }
    }
}

void Presentacion::mostrar() {
    // Phase 1: the first logo alone.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    BITMAP* imagenTitulo = imagenDe(datos, OBJETO_TITULO);
    Sonido sonidoInicio(load_sample(ARCHIVO_SONIDO), destroy_sample);
    if (!sonidoInicio) {
        Traza::escribirAviso(std::string("No se puede cargar \"") + ARCHIVO_SONIDO +
                             "\": la presentación sigue sin sonido");
    }
    draw_sprite(screen, imagenInicial, SCREEN_W / 2 - imagenInicial->w / 2, posY);
    Interrupcion::esperar(2000);

    // Phase 2: the sound, and the pieces slide apart until the assembled logo stands.
    if (sonidoInicio) {
        play_sample(sonidoInicio.get(), 128, 128, 1000, 0);
    }
    while (!moverImagenesSJ()) {
        Interrupcion::esperar(10);
    }
    Interrupcion::esperar(2000);

    // Phase 3: the assembled logo burns out in place; each fill darkens it one step more.
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_burn_blender(128, 128, 128, 10);
    draw_sprite(lienzo, imagenCompleta, 0, 0);
    for (int paso = 0; paso < 60; paso++) {
        rectfill(lienzo, 0, 0, lienzo->w, lienzo->h, makecol(0, 0, 0));
        blit(lienzo, screen, 0, 0, posX, posY, lienzo->w, lienzo->h);
        Interrupcion::esperar(20);
    }

    // Phase 4: the caption alone.
    textprintf_centre_ex(screen, font, SCREEN_W / 2, SCREEN_H / 2, makecol(255, 255, 255), makecol(0, 0, 0),
                         "Presenta...");
    Interrupcion::esperar(2000);

    // Phase 5: the canvas at the title's size, the caption on it where it stands on screen.
    Imagen imagenAuxiliar(create_bitmap(imagenTitulo->w, imagenTitulo->h), destroy_bitmap);
    if (!imagenAuxiliar) {
        throw sinImagen("la imagen auxiliar", imagenTitulo);
    }
    destroy_bitmap(lienzo);
    lienzo = create_bitmap(imagenTitulo->w, imagenTitulo->h);
    if (!lienzo) {
        throw sinImagen("el lienzo", imagenTitulo);  // the destructor's destroy_bitmap(NULL) does nothing
    }
    clear_bitmap(lienzo);
    textprintf_centre_ex(lienzo, font, lienzo->w / 2, lienzo->h / 2, makecol(255, 255, 255), makecol(0, 0, 0),
                         "Presenta...");

    // Phase 6: the title fades in brightest parts first while the caption darkens.
    for (int nivel = 255; nivel >= 0; nivel -= 2) {
        set_burn_blender(128, 128, 128, 10);
        rectfill(lienzo, 0, 0, lienzo->w, lienzo->h, makecol(0, 0, 0));
        blit(imagenTitulo, imagenAuxiliar.get(), 0, 0, 0, 0, imagenTitulo->w, imagenTitulo->h);
        hacerImagenTransparente(imagenAuxiliar.get(), nivel);
        set_alpha_blender();
        draw_trans_sprite(lienzo, imagenAuxiliar.get(), lienzo->w / 2 - imagenAuxiliar->w / 2,
                          lienzo->h / 2 - imagenAuxiliar->h / 2);
        blit(lienzo, screen, 0, 0, SCREEN_W / 2 - lienzo->w / 2, SCREEN_H / 2 - lienzo->h / 2, lienzo->w, lienzo->h);
        Interrupcion::esperar(10);
    }

    // The sound first, then the scratch bitmap; on any other way out their owners free them.
    sonidoInicio.reset();
    imagenAuxiliar.reset();
}

// Draws the intro's pictures and saves them in the directory given, as the files
// that the datafile is packed from: titulo.bmp, pieza_izquierda.bmp, logo.bmp,
// pieza_derecha.bmp and emblema.bmp.
#include "Logo.h"
#include "Titulo.h"

#include <allegro.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {
using Bitmap = std::unique_ptr<BITMAP, decltype(&destroy_bitmap)>;

Bitmap poseido(BITMAP* imagen) {
    return Bitmap(imagen, destroy_bitmap);
}

bool guardar(const Bitmap& imagen, const std::string& archivo) {
    if (save_bitmap(archivo.c_str(), imagen.get(), nullptr) != 0) {
        std::fprintf(stderr, "no se pudo escribir %s\n", archivo.c_str());
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s DIRECTORIO\n", argv[0]);
        return 2;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(32);
    const std::string directorio = argv[1];

    const Bitmap titulo = poseido(Titulo::dibujar().bitmap());
    const Bitmap logo = poseido(Logo::completo().sprite());
    const Bitmap emblema = poseido(Logo::emblema().sprite());
    // The pieces are the two halves of the logo, so that where they meet at the end
    // of the slide they form it exactly. Declared after it, they are freed before it.
    const int mitad = logo->w / 2;
    const Bitmap izquierda = poseido(create_sub_bitmap(logo.get(), 0, 0, mitad, logo->h));
    const Bitmap derecha = poseido(create_sub_bitmap(logo.get(), mitad, 0, logo->w - mitad, logo->h));

    const bool hecho = guardar(titulo, directorio + "/titulo.bmp") &&
                       guardar(izquierda, directorio + "/pieza_izquierda.bmp") &&
                       guardar(logo, directorio + "/logo.bmp") && guardar(derecha, directorio + "/pieza_derecha.bmp") &&
                       guardar(emblema, directorio + "/emblema.bmp");
    return hecho ? 0 : 1;
}

#include "Logo.h"

#include "Figuras.h"
#include "Mascara.h"
#include "Metal.h"
#include "Tipografia.h"

#include <cmath>
#include <string>

namespace {
const Metal PLATA{{250, 252, 255}, {172, 186, 214}, {64, 74, 104}, {196, 210, 238}, {6, 8, 20}, {28, 46, 104}};
const Metal ORO{{255, 250, 216}, {238, 166, 50}, {128, 70, 22}, {236, 166, 66}, {24, 12, 4}, {70, 44, 20}};

// How far each word keeps from the seam between the halves: more than the right
// half stops short of its place when the slide ends, so the words never overlap.
const int HOLGURA = 30;

// Writes a word ending at `derecha` or starting at `izquierda` (the other negative).
void palabra(BITMAP* b, double e, const Tipografia& letras, const std::string& texto, double izquierda, double derecha,
             double linea) {
    const double x = izquierda >= 0 ? izquierda : derecha - letras.medir(texto);
    letras.escribir(b, e, texto, x, linea);
}
}  // namespace

Imagen Logo::completo() {
    Imagen imagen(ANCHO, ALTO);
    const double mitad = ANCHO / 2;
    const Tipografia grandes(100, 10), pequenas(22, 34);

    const Mascara nombre = Mascara::dibujada(ANCHO, ALTO, [&](BITMAP* b, double e) {
        palabra(b, e, grandes, "LUNA", -1, mitad - HOLGURA, 145);
        palabra(b, e, grandes, "ROTA", mitad + HOLGURA, -1, 145);
    });
    PLATA.fundir(imagen, nombre, 45, 145, 9);

    const Mascara lema = Mascara::dibujada(ANCHO, ALTO, [&](BITMAP* b, double e) {
        palabra(b, e, pequenas, "ESTUDIO", -1, mitad - HOLGURA, 196);
        palabra(b, e, pequenas, "DE JUEGOS", mitad + HOLGURA, -1, 196);
        // A rule that fades out towards each end, between the name and the motto.
        for (int lado = -1; lado <= 1; lado += 2) {
            const double cerca = mitad + lado * HOLGURA, lejos = mitad + lado * 370;
            const int puntos[] = {int(cerca * e), int(163 * e),   int(lejos * e),
                                  int(164 * e),   int(cerca * e), int(165.5 * e)};
            polygon(b, 3, puntos, 255);
        }
    });
    PLATA.fundir(imagen, lema, 163, 196, 4);
    return imagen;
}

Imagen Logo::emblema() {
    Imagen imagen(EMBLEMA, EMBLEMA);
    // Laid out about the centre on a grid of its own, so that the glow fades out
    // within the picture.
    const double c = EMBLEMA / 2.0, k = 0.88;
    auto en = [&](double u) { return c + (u - 125) * k; };

    const Mascara anillos = Mascara::dibujada(EMBLEMA, EMBLEMA, [&](BITMAP* b, double e) {
        Figuras::circulo(b, e, c, c, 118 * k, 255);
        Figuras::circulo(b, e, c, c, 112 * k, 0);
        Figuras::circulo(b, e, c, c, 103 * k, 255);
        Figuras::circulo(b, e, c, c, 100 * k, 0);
        for (int i = 0; i < 36; i++) {
            const double a = i * 2 * 3.14159265358979 / 36;
            Figuras::circulo(b, e, c + 107.5 * k * std::cos(a), c + 107.5 * k * std::sin(a), 1.6 * k, 255);
        }
    });
    PLATA.fundir(imagen, anillos, int(en(7)), int(en(243)), 6);

    // The crescent, split by a crack, and the stars in its arms.
    const Mascara luna = Mascara::dibujada(EMBLEMA, EMBLEMA, [&](BITMAP* b, double e) {
        Figuras::circulo(b, e, en(119), en(129), 76 * k, 255);
        Figuras::circulo(b, e, en(147), en(109), 66 * k, 0);
        const double grieta[][2] = {{50, 204}, {78, 178}, {69, 167}, {100, 150}, {93, 139}, {120, 126}};
        for (int i = 0; i + 1 < 6; i++) {
            const double x0 = en(grieta[i][0]), y0 = en(grieta[i][1]), x1 = en(grieta[i + 1][0]),
                         y1 = en(grieta[i + 1][1]);
            const double largo = std::hypot(x1 - x0, y1 - y0), nx = -(y1 - y0) / largo * 2, ny = (x1 - x0) / largo * 2;
            const int puntos[] = {int((x0 + nx) * e), int((y0 + ny) * e), int((x1 + nx) * e), int((y1 + ny) * e),
                                  int((x1 - nx) * e), int((y1 - ny) * e), int((x0 - nx) * e), int((y0 - ny) * e)};
            polygon(b, 4, puntos, 0);
            Figuras::circulo(b, e, x1, y1, 2, 0);
        }
    });
    ORO.fundir(imagen, luna, int(en(53)), int(en(205)), 8);

    const Mascara estrellas = Mascara::dibujada(EMBLEMA, EMBLEMA, [&](BITMAP* b, double e) {
        const double centros[][3] = {{162, 96, 22}, {186, 136, 10}, {140, 66, 8}};
        for (const auto& s : centros) {
            Figuras::estrella(b, e, en(s[0]), en(s[1]), s[2] * k, s[2] * k * 0.22);
        }
    });
    PLATA.fundir(imagen, estrellas, int(en(70)), int(en(146)), 5);
    return imagen;
}

/*
 * Measures and draws words from a table of capitals, each holding a width and a drawing function.
 * Writing looks up each character, sets a pen at the running offset and lets the letter compose
 * itself from filled polygons, rings, strokes and serifs; the pen turns letter units into bitmap
 * pixels. Measuring and writing add up the same widths, spacing and pair adjustments, so a change
 * to one has to be made in the other.
 */
#include "Tipografia.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Only rings and curves read this constant; straight stems in the letter table spell the same 16
// units out, as 7 to 23, so changing it alone would make the two disagree.
const double GRUESO = 16;   // stems and the stressed parts of curves
const double FINO = 5.5;    // hairlines
const double VUELO = 7;     // how far a serif reaches out of its stem
const double SERIFA = 4.5;  // serif thickness
const double CURVA = 6;     // the bracket that joins a serif to its stem
const double PI = 3.14159265358979;

struct Punto {
    double u, v;
};

// How far a serif reaches out on each side of its stem, and how far each edge of a
// slanted stem moves outwards for each unit away from the serif.
struct Pie {
    // A reach of 0 ends the serif flush with the stem and also leaves out the bracket on that
    // side.
    double izquierda = VUELO, derecha = VUELO, pendienteIzquierda = 0, pendienteDerecha = 0;
};

// Draws in letter units (x to the right, y up from the baseline) on a bitmap.
class Pluma {
public:
    Pluma(BITMAP* destino, double origenX, double origenY, double tamano)
        : lienzo(destino), x(origenX), y(origenY), unidad(tamano) {}

    void poligono(const std::vector<Punto>& puntos) {
        std::vector<int> enteros;
        for (const Punto& p : puntos) {
            enteros.push_back(px(p));
            enteros.push_back(py(p));
        }
        polygon(lienzo, static_cast<int>(puntos.size()), enteros.data(), 255);
    }

    void rect(double u0, double v0, double u1, double v1) { poligono({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}); }

    // A serif under or over a stem from ul to ur.
    void serifaBase(double ul, double ur, Pie pie = {}) { serifa(ul, ur, pie, 0, 1); }
    void serifaAlta(double ul, double ur, Pie pie = {}) { serifa(ul, ur, pie, 100, -1); }

    // The band between an outer and an inner ellipse, from angle a0 to a1 in degrees,
    // counter-clockwise: the bowls of O, D, R, U and G.
    void anillo(Punto centro, Punto radio, Punto centroHueco, Punto radioHueco, double a0, double a1) {
        const int pasos = 96;
        auto en = [&](const Punto& c, const Punto& r, int i) {
            const double a = (a0 + (a1 - a0) * i / pasos) * PI / 180;
            return Punto{c.u + r.u * std::cos(a), c.v + r.v * std::sin(a)};
        };
        for (int i = 0; i < pasos; i++) {
            const Punto fuera0 = en(centro, radio, i), fuera1 = en(centro, radio, i + 1);
            const Punto dentro0 = en(centroHueco, radioHueco, i), dentro1 = en(centroHueco, radioHueco, i + 1);
            // Both ellipses are sampled at the same angles, so two triangles fill each four-sided
            // piece between them even when their centres differ.
            triangulo(fuera0, fuera1, dentro1);
            triangulo(fuera0, dentro1, dentro0);
        }
    }

    // A smooth curve through the given points.
    void curva(const std::vector<Punto>& puntos, double grueso, double gruesoFinal) {
        std::vector<Punto> linea;
        const int n = static_cast<int>(puntos.size());
        for (int i = 0; i + 1 < n; i++) {
            // At the ends the missing neighbour is replaced by the end point itself, so two given
            // points are enough for a curve.
            const Punto& p0 = puntos[std::max(i - 1, 0)];
            const Punto& p1 = puntos[i];
            const Punto& p2 = puntos[i + 1];
            const Punto& p3 = puntos[std::min(i + 2, n - 1)];
            for (int paso = 0; paso < 16; paso++) {
                const double t = paso / 16.0, t2 = t * t, t3 = t2 * t;
                auto cr = [&](double a, double b, double c, double d) {
                    // Catmull-Rom: at t = 0 only 0.5 * 2 * b is left, so each segment starts
                    // exactly on its point p1.
                    return 0.5 *
                           (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
                };
                linea.push_back({cr(p0.u, p1.u, p2.u, p3.u), cr(p0.v, p1.v, p2.v, p3.v)});
            }
        }
        // Segments stop at t = 15/16 because the next one begins on the shared point; the last
        // point has no next segment.
        linea.push_back(puntos.back());
        trazo(linea, grueso, gruesoFinal);
    }

private:
    // A stroke of a broad pen held flat along the given centre line: thin where it
    // runs across, `grueso` where it runs up and down. `gruesoFinal` lets the
    // stress change from the first point to the last.
    void trazo(const std::vector<Punto>& linea, double grueso, double gruesoFinal) {
        const size_t n = linea.size();
        std::vector<Punto> izquierdo(n), derecho(n);
        for (size_t i = 0; i < n; i++) {
            const Punto& antes = linea[i == 0 ? 0 : i - 1];
            const Punto& despues = linea[std::min(i + 1, n - 1)];
            const double du = despues.u - antes.u, dv = despues.v - antes.v;
            // Neighbours that coincide give du and dv of 0; the lower limit avoids dividing by
            // zero, and both edges fall on the centre line.
            const double largo = std::max(1e-9, std::hypot(du, dv));
            const double pleno = grueso + (gruesoFinal - grueso) * i / (n - 1);
            // Half the pen's width: with `pleno` at 16, a vertical run gives 8, a horizontal one
            // 2.75 and a 45 degree one about 6.5.
            const double medio = (FINO + (pleno - FINO) * std::fabs(dv) / largo) / 2;
            izquierdo[i] = {linea[i].u - dv / largo * medio, linea[i].v + du / largo * medio};
            derecho[i] = {linea[i].u + dv / largo * medio, linea[i].v - du / largo * medio};
        }
        for (size_t i = 0; i + 1 < n; i++) {
            triangulo(izquierdo[i], derecho[i], izquierdo[i + 1]);
            triangulo(derecho[i], derecho[i + 1], izquierdo[i + 1]);
        }
    }

    int px(const Punto& p) const { return static_cast<int>(std::lround(x + p.u * unidad)); }
    // Letters count upwards and bitmap rows downwards: with the baseline at row 500 and 2 pixels
    // per unit, height 100 lands on row 300.
    int py(const Punto& p) const { return static_cast<int>(std::lround(y - p.v * unidad)); }

    void triangulo(const Punto& a, const Punto& b, const Punto& c) {
        triangle(lienzo, px(a), py(a), px(b), py(b), px(c), py(c), 255);
    }

    // `borde` is the baseline or the cap line, `dentro` the direction towards the letter.
    void serifa(double ul, double ur, const Pie& pie, double borde, double dentro) {
        const double punta = borde + dentro * SERIFA * 0.6, cara = borde + dentro * SERIFA;
        const double raizIzquierda = ul - pie.pendienteIzquierda * SERIFA;
        // A slanted stem has moved sideways where it meets the serif's face: an edge at 66 with
        // slope -0.3 is at 66 - 1.35 = 64.65 there.
        const double raizDerecha = ur + pie.pendienteDerecha * SERIFA;
        poligono({{ul - pie.izquierda, borde},
                  {ur + pie.derecha, borde},
                  {ur + pie.derecha, punta},
                  {raizDerecha, cara},
                  {raizIzquierda, cara},
                  {ul - pie.izquierda, punta}});
        if (pie.izquierda > 0) {
            soporte(ul, -1, pie.pendienteIzquierda, borde, dentro);
        }
        if (pie.derecha > 0) {
            soporte(ur, 1, pie.pendienteDerecha, borde, dentro);
        }
    }

    // The curved bracket in the corner between a serif's face and the edge of its
    // stem, which stands at u on the border line; `fuera` is the side the serif
    // reaches to.
    void soporte(double u, double fuera, double pendiente, double borde, double dentro) {
        auto orilla = [&](double distancia) {
            return Punto{u + fuera * pendiente * distancia, borde + dentro * distancia};
        };
        const Punto esquina = orilla(SERIFA);
        const Punto enSerifa{esquina.u + fuera * CURVA, esquina.v};
        const Punto enTronco = orilla(SERIFA + CURVA);
        std::vector<Punto> puntos{esquina};
        for (int i = 0; i <= 8; i++) {
            // Weights of a quadratic Bezier from the serif's face to the stem, with the corner as
            // control point; halfway they are 0.25, 0.5 and 0.25. The corner, put in first, closes
            // the wedge that gets filled.
            const double t = i / 8.0, a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
            puntos.push_back(
                {a * enSerifa.u + b * esquina.u + c * enTronco.u, a * enSerifa.v + b * esquina.v + c * enTronco.v});
        }
        poligono(puntos);
    }

    BITMAP* lienzo;
    double x;
    double y;
    double unidad;
};

// The bracket in the inside corner where an arm leaves a stem at u, on the line v.
void rincon(Pluma& p, double u, double v, double haciaU, double haciaV) {
    // The two directions are signs that choose the side: 1, -1 fills to the right of u and below
    // v, as under the top arm of E.
    p.poligono({{u, v}, {u + haciaU * CURVA, v}, {u, v + haciaV * CURVA}});
}

struct Letra {
    char caracter;
    // The advance, serifs included: A reaches from 7 - 7 to 66 + 7, hence 73.
    double ancho;
    void (*trazar)(Pluma&);
};

// The blank has to stay first: `letra` falls back to entry 0 for a character without an entry,
// lowercase letters among them.
const Letra LETRAS[] = {
    {' ', 34, [](Pluma&) {}},
    {'A', 73,
     [](Pluma& p) {
         p.poligono({{7, 0}, {13, 0}, {30.1, 61.6}, {49, 0}, {66, 0}, {36.5, 101}, {34.5, 101}});
         p.rect(19, 26, 43, 32);
         // The slopes follow from the outline: the left stroke's inner edge runs 17.1 units
         // sideways over 61.6 up, about 0.28, while its outer edge leans inwards, hence the minus.
         p.serifaBase(7, 13, {VUELO, VUELO, -0.28, 0.28});
         p.serifaBase(49, 66, {VUELO, VUELO, 0.31, -0.3});
     }},
    {'D', 82,
     [](Pluma& p) {
         p.rect(7, 0, 23, 100);
         p.rect(23, 94.5, 42, 100);
         p.rect(23, 0, 42, 5.5);
         // The right half of a ring, 16 units thick at the side and 5.5 at top and bottom, where
         // it meets the two bars.
         p.anillo({42, 50}, {40, 50}, {42, 50}, {40 - GRUESO, 50 - FINO}, -90, 90);
         p.serifaAlta(7, 23, {VUELO, 0});
         p.serifaBase(7, 23, {VUELO, 0});
     }},
    {'E', 57,
     [](Pluma& p) {
         p.rect(7, 0, 23, 100);
         p.rect(7, 94, 51, 100);
         p.poligono({{47, 100}, {51, 100}, {51, 83}, {49.5, 83}});
         p.rect(23, 47, 45, 53);
         p.poligono({{42, 42}, {45, 42}, {45, 58}, {42, 58}});
         p.rect(7, 0, 57, 6.5);
         p.poligono({{53, 0}, {57, 0}, {57, 18}, {55.5, 18}});
         p.serifaAlta(7, 23, {VUELO, 0});
         p.serifaBase(7, 23, {VUELO, 0});
         rincon(p, 23, 94, 1, -1);
         rincon(p, 23, 6.5, 1, 1);
     }},
    {'G', 88,
     [](Pluma& p) {
         // The vertical radius of 51.25 takes the round letter 1.25 units past the cap line and
         // the baseline; the 70 degrees left out open it on the right.
         p.anillo({44, 50}, {44, 51.25}, {44, 50}, {44 - GRUESO, 51.25 - FINO}, 35, 335);
         p.rect(75, 70, 79.5, 96);
         p.rect(70, 2, 86, 44);
         p.rect(64, 40, 92, 44.5);
     }},
    {'I', 30,
     [](Pluma& p) {
         p.rect(7, 0, 23, 100);
         p.serifaBase(7, 23);
         p.serifaAlta(7, 23);
     }},
    {'J', 48,
     [](Pluma& p) {
         p.rect(24, 22, 40, 100);
         p.serifaAlta(24, 40);
         // The hook starts at height 30, inside the stem that ends at 22, so the overlap hides the
         // join.
         p.curva({{32, 30}, {31, 12}, {22, 2.7}, {10, 5}, {3, 14}}, GRUESO, FINO);
     }},
    {'L', 58,
     [](Pluma& p) {
         p.rect(7, 0, 23, 100);
         p.rect(7, 0, 58, 6.5);
         p.poligono({{54, 0}, {58, 0}, {58, 17}, {56.5, 17}});
         p.serifaAlta(7, 23);
         p.serifaBase(7, 23, {VUELO, 0});
         rincon(p, 23, 6.5, 1, 1);
     }},
    {'M', 100,
     [](Pluma& p) {
         p.poligono({{8, 0}, {14, 0}, {18, 100}, {12, 100}});
         p.poligono({{12, 100}, {29, 100}, {51, -1}, {47, -1}});
         p.poligono({{47, -1}, {51, -1}, {83, 100}, {77, 100}});
         p.rect(77, 0, 93, 100);
         p.serifaAlta(12, 18, {VUELO, 0});
         p.serifaAlta(77, 93, {0, VUELO});
         p.serifaBase(8, 14);
         p.serifaBase(77, 93);
     }},
    {'N', 84,
     [](Pluma& p) {
         p.rect(7, 0, 13, 100);
         p.rect(71, 0, 77, 100);
         p.poligono({{7, 100}, {24, 100}, {77, -1}, {62, -1}});
         p.serifaBase(7, 13);
         p.serifaAlta(7, 13, {VUELO, 0});
         p.serifaAlta(71, 77);
     }},
    {'O', 86,
     [](Pluma& p) {
         p.anillo({43, 50}, {43, 51.25}, {43, 50}, {43 - GRUESO, 51.25 - FINO}, 0, 360);
     }},
    {'R', 80,
     [](Pluma& p) {
         p.rect(7, 0, 23, 100);
         p.rect(23, 94.5, 38, 100);
         p.rect(23, 46, 38, 51.5);
         p.anillo({38, 73}, {33, 27}, {38, 73}, {33 - GRUESO, 27 - FINO}, -90, 90);
         p.poligono({{33, 50}, {47, 50}, {74, 0}, {58, 0}});
         p.serifaAlta(7, 23, {VUELO, 0});
         p.serifaBase(7, 23);
         p.rect(56, 0, 80, SERIFA * 0.8);
     }},
    {'S', 62,
     [](Pluma& p) {
         // From the upper right tip to the lower left one. Start and end widths are equal, so only
         // the direction of the stroke makes it thick or thin.
         p.curva({{57.5, 78},
                  {55, 89},
                  {46, 96},
                  {31, 97.6},
                  {15, 92},
                  {8.5, 79},
                  {13, 66},
                  {27, 56},
                  {41, 46},
                  {52, 35},
                  {55.5, 21},
                  {48, 7},
                  {31, 2.4},
                  {15, 5.5},
                  {6, 13},
                  {4, 23}},
                 GRUESO * 0.9, GRUESO * 0.9);
     }},
    {'T', 68,
     [](Pluma& p) {
         p.rect(0, 94, 68, 100);
         p.poligono({{0, 100}, {4, 100}, {4, 85}, {0, 83}});
         p.poligono({{64, 100}, {68, 100}, {68, 83}, {64, 85}});
         p.rect(26, 0, 42, 100);
         p.serifaBase(26, 42);
         rincon(p, 26, 94, -1, -1);
         rincon(p, 42, 94, 1, -1);
     }},
    {'U', 82,
     [](Pluma& p) {
         p.rect(7, 34, 23, 100);
         p.rect(69, 34, 75, 100);
         // The hole's centre lies 5 units to the right of the bowl's, which leaves walls of 16 and
         // 6 units that match the stems above.
         p.anillo({41, 34}, {34, 35}, {46, 34}, {23, 35 - FINO}, 180, 360);
         p.serifaAlta(7, 23);
         p.serifaAlta(69, 75);
     }},
    {'V', 73,
     [](Pluma& p) {
         p.poligono({{7, 100}, {24, 100}, {42.9, 38.4}, {60, 100}, {66, 100}, {38.5, -1}, {36.5, -1}});
         p.serifaAlta(7, 24, {VUELO, VUELO, -0.3, 0.31});
         p.serifaAlta(60, 66, {VUELO, VUELO, 0.28, -0.27});
     }},
};

const Letra& letra(char c) {
    for (const Letra& l : LETRAS) {
        if (l.caracter == c) {
            return l;
        }
    }
    return LETRAS[0];
}

// Pairs whose shapes leave too much room between them.
double ajuste(char a, char b) {
    // The order within a pair counts: L before U moves 8 units closer, U before L is not listed
    // and gets 0.
    const struct {
        char a, b;
        double unidades;
    } pares[] = {{'T', 'A', -10}, {'A', 'T', -10}, {'L', 'U', -8}, {'L', 'M', -6}, {'A', 'V', -8}};
    for (const auto& par : pares) {
        if (par.a == a && par.b == b) {
            return par.unidades;
        }
    }
    return 0;
}
}  // namespace

double Tipografia::medir(const std::string& texto) const {
    double unidades = 0;
    for (size_t i = 0; i < texto.size(); i++) {
        unidades += letra(texto[i]).ancho;
        // Spacing goes only between letters: "LU" with a spacing of 10 is 58 + 10 - 8 + 82 = 142
        // units, or 71 pixels at height 50.
        if (i + 1 < texto.size()) {
            unidades += espaciado + ajuste(texto[i], texto[i + 1]);
        }
    }
    return unidades * altura / 100;
}

void Tipografia::escribir(BITMAP* lienzo, double escala, const std::string& texto, double x, double y) const {
    const double unidad = altura / 100 * escala;
    double u = 0;
    for (size_t i = 0; i < texto.size(); i++) {
        const Letra& l = letra(texto[i]);
        // The offset stays in letter units and is rounded only when points are plotted, so
        // rounding errors do not pile up along the word.
        Pluma pluma(lienzo, x * escala + u * unidad, y * escala, unidad);
        l.trazar(pluma);
        u += l.ancho + espaciado + (i + 1 < texto.size() ? ajuste(texto[i], texto[i + 1]) : 0);
    }
}

/*
 * Paints the title picture, a moonlit valley with a castle above a lake, into a floating-point
 * image from back to front. The sky fills the rows above the horizon; stars, moon, ridges and
 * castle go onto it, and only then is the lake made from those rows as their reflection. Shores,
 * mist and the name follow, and the edges are darkened last so that the shading falls on the
 * finished picture. Later layers read or blend with what earlier ones left, so the order of the
 * calls matters.
 */
#include "Titulo.h"

#include "Figuras.h"
#include "Mascara.h"
#include "Metal.h"
#include "Ruido.h"
#include "Tipografia.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
const int W = Titulo::ANCHO;
const int H = Titulo::ALTO;
const int HORIZONTE = 600;  // where the water meets the shore
const double LUNA_X = 512, LUNA_Y = 452, LUNA_R = 86;

// A t outside 0..1 stops at the nearer colour instead of overshooting it.
Color mezcla(const Color& a, const Color& b, double t) {
    return a.hacia(b, static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

// The night sky from its deep top down to the glow over the horizon.
Color cielo(double y) {
    const Color alto{3, 4, 18}, medio{14, 16, 50}, bajo{46, 38, 96}, horizonte{128, 84, 124};
    // The bands meet without a step: at y = 260 the first would end on `medio`, where the second
    // starts. Row 365 lies halfway between `medio` and `bajo`.
    if (y < 260) return mezcla(alto, medio, y / 260);
    if (y < 470) return mezcla(medio, bajo, (y - 260) / 210);
    return mezcla(bajo, horizonte, (y - 470) / (HORIZONTE - 470));
}

double distanciaLuna(double x, double y) {
    return std::hypot(x - LUNA_X, y - LUNA_Y);
}

void pintarCielo(Imagen& imagen) {
    for (int y = 0; y < HORIZONTE; y++) {
        for (int x = 0; x < W; x++) {
            Color c = cielo(y);
            const double d = distanciaLuna(x, y);
            // Thin clouds, lit where they pass near the moon.
            const double nube = std::clamp((Ruido::fractal(x / 260.0, y / 55.0, 5) - 0.5) * 3.2, 0.0, 1.0);
            const Color luzDeNube = Color{70, 66, 120} + Color{90, 90, 110} * float(std::exp(-d / 260));
            c = mezcla(c, luzDeNube, nube * (0.25 + 0.5 * y / HORIZONTE));
            // The moon's halo.
            c = c + Color{120, 118, 160} * float(std::exp(-d / 70) * 0.9) +
                Color{60, 50, 90} * float(std::exp(-d / 220) * 0.6);
            imagen(x, y) = c;
        }
    }
}

void pintarEstrellas(Imagen& imagen) {
    // The stars share one sequence, so adding, removing or reordering a draw changes the stars
    // that come after it.
    Ruido azar(20240611);
    for (int i = 0; i < 900; i++) {
        const double x = azar.entre(0, W), y = std::pow(azar.siguiente(), 1.6) * (HORIZONTE - 60);
        if (distanciaLuna(x, y) < LUNA_R * 1.6) {
            continue;
        }
        // The sixth power makes bright stars rare: a draw of 0.5 gives 1/64 of 255, about 4,
        // before the dimming towards the horizon.
        const double brillo = std::pow(azar.siguiente(), 6) * 255 * (1 - y / HORIZONTE * 0.6);
        const Color tinte = azar.siguiente() < 0.5 ? Color{0.85f, 0.9f, 1.0f} : Color{1.0f, 0.92f, 0.8f};
        const double radio = brillo > 140 ? 1.3 : 0.7;
        for (int dy = -3; dy <= 3; dy++) {
            for (int dx = -3; dx <= 3; dx++) {
                const int px = int(x) + dx, py = int(y) + dy;
                // The picture's operator() does not check its range, so a star near the border has
                // to be clipped here.
                if (px < 0 || py < 0 || px >= W || py >= HORIZONTE) continue;
                const double d = std::hypot(px + 0.5 - x, py + 0.5 - y);
                const double luz = brillo * std::exp(-d * d / (2 * radio * radio));
                imagen(px, py) = imagen(px, py) + tinte * float(luz);
            }
        }
        // The brightest ones glint in a cross.
        if (brillo > 170) {
            // At k = 0 both arms land on the star's own pixel, which therefore gets the glint
            // twice.
            for (int k = -9; k <= 9; k++) {
                const float destello = float(brillo * 0.5 * std::exp(-std::abs(k) / 3.0));
                const int px = int(x) + k, py = int(y) + k;
                if (px >= 0 && px < W) imagen(px, int(y)) = imagen(px, int(y)) + tinte * destello;
                if (py >= 0 && py < HORIZONTE) imagen(int(x), py) = imagen(int(x), py) + tinte * destello;
            }
        }
    }
}

void pintarLuna(Imagen& imagen) {
    for (int y = int(LUNA_Y - LUNA_R - 2); y <= int(LUNA_Y + LUNA_R + 2); y++) {
        for (int x = int(LUNA_X - LUNA_R - 2); x <= int(LUNA_X + LUNA_R + 2); x++) {
            const double d = distanciaLuna(x + 0.5, y + 0.5);
            // Coverage falls from 1 to 0 over one pixel across the rim: at d = 86 it is 0.5.
            const double cubierto = std::clamp(LUNA_R - d + 0.5, 0.0, 1.0);
            if (cubierto <= 0) continue;
            // Darker seas on the face and a soft limb.
            const double mar = std::clamp((Ruido::fractal(x / 38.0 + 40, y / 38.0 + 40, 4) - 0.45) * 2.5, 0.0, 1.0);
            const double limbo = 1 - 0.18 * std::pow(d / LUNA_R, 4);
            const Color cara = mezcla(Color{255, 250, 232}, Color{205, 200, 196}, mar * 0.7) * float(limbo);
            imagen(x, y) = imagen(x, y).hacia(cara, float(cubierto));
        }
    }
}

// A ridge line: its height above the row `base` along x.
double cresta(double x, double base, double alto, double escala, double semilla) {
    double suma = 0, peso = 1, total = 0, f = 1;
    for (int i = 0; i < 5; i++) {
        // Folds the noise about its middle: 0.5 becomes 1 while 0 and 1 become 0, which turns
        // smooth hills into sharp crests. Squaring narrows the crests further.
        const double n = 1 - std::abs(2 * Ruido::valor(x / escala * f + semilla, semilla * 3) - 1);
        suma += peso * n * n;
        total += peso;
        peso *= 0.5;
        f *= 2.1;
    }
    return base - alto * suma / total;
}

// Everything below a line, with smooth edges.
template <typename Linea>
Mascara bajo(Linea linea) {
    Mascara m(W, H);
    for (int x = 0; x < W; x++) {
        const double cima = linea(x + 0.5);
        for (int y = std::max(0, int(cima)); y < HORIZONTE; y++) {
            // A line at 400.3 covers row 400 by 0.7 and the rows below it in full; rows from the
            // horizon down stay empty.
            m(x, y) = float(std::clamp(y + 1 - cima, 0.0, 1.0));
        }
    }
    return m;
}

// The light of the moon on the edges of a silhouette that stands before it.
Mascara contraluz(const Mascara& silueta, double alcance) {
    Mascara borde(W, H);
    for (int y = 1; y < H; y++) {
        for (int x = 1; x < W - 1; x++) {
            const double dx = LUNA_X - x, dy = LUNA_Y - y, d = std::hypot(dx, dy);
            const int hx = x + int(std::lround(2 * dx / d)), hy = y + int(std::lround(2 * dy / d));
            // Light falls where the silhouette covers this pixel but not the one about two pixels
            // nearer the moon; where both are covered the product is 0.
            borde(x, y) = silueta.en(x, y) * (1 - silueta.en(hx, hy)) * float(std::exp(-d / alcance));
        }
    }
    return borde;
}

void pintarMontes(Imagen& imagen) {
    struct Capa {
        double base, alto, escala, semilla;
        Color color;
    };
    // The far range comes first, as the nearer, darker one has to cover its foot.
    const Capa capas[] = {
        {600, 250, 280, 1.7, {58, 48, 100}},
        {602, 150, 190, 4.2, {30, 25, 60}},
    };
    for (const Capa& capa : capas) {
        // Higher towards the sides, so that the valley opens on the moon.
        const Mascara monte = bajo([&](double x) {
            const double lado = 0.25 + 0.75 * std::pow(std::abs(x - W / 2.0) / (W / 2.0), 1.5);
            // Scales the height of the ridge, not its row: with base 600, a crest at 400 and
            // `lado` 0.25, the line is at 550.
            return capa.base - (capa.base - cresta(x, capa.base, capa.alto, capa.escala, capa.semilla)) * lado;
        });
        // Mist gathers at the foot of each range.
        imagen.cubrir(monte, [&](int, int y) {
            // The cube keeps the mist low: halfway down the range it takes about 9 per cent, near
            // the foot close to 70.
            return mezcla(capa.color, cielo(y) * 0.75f, std::pow((y - (capa.base - capa.alto)) / capa.alto, 3) * 0.7);
        });
        // Added after the range is covered, since covering it later would paint over the lit edge.
        imagen.sumar(contraluz(monte, 110), {70, 66, 100});
    }
}

// A crag in the middle of the valley and the castle on it, before the moon.
void pintarCastillo(Imagen& imagen) {
    // The castle is laid out on a grid of its own and drawn larger about its foot.
    const double pie = 518, escala = 1.3;
    // Both functions stretch about a fixed point: column 590 goes to 512 + 78 * 1.3 = 613.4, and
    // row 426 to 518 - 92 * 1.3 = 398.4.
    auto cx = [&](double x) { return LUNA_X + (x - LUNA_X) * escala; };
    auto cy = [&](double y) { return pie + (y - pie) * escala; };
    const Mascara castillo = Mascara::dibujada(
        W, H,
        [&](BITMAP* b, double e) {
            auto r = [&](double x0, double y0, double x1, double y1) {
                // `rectfill` includes both corners, so the -1 keeps the rectangle from growing by
                // one sample.
                rectfill(b, int(cx(x0) * e), int(cy(y0) * e), int(cx(x1) * e) - 1, int(cy(y1) * e) - 1, 255);
            };
            auto techo = [&](double x0, double x1, double y, double punta) {
                triangle(b, int(cx(x0) * e), int(cy(y) * e), int(cx(x1) * e), int(cy(y) * e),
                         int(cx((x0 + x1) / 2) * e), int(cy(punta) * e), 255);
            };
            // The crag: a rough outline from the left foot over the top to the right foot.
            std::vector<int> roca;
            Ruido azar(7);
            for (int i = 0; i <= 40; i++) {
                const double t = i / 40.0, x = 370 + 300 * t;
                // About row 512 in the middle and 604 at the feet, give or take 5. The outline is
                // in picture pixels and does not go through cx and cy.
                const double cima = 512 + std::pow(std::abs(t - 0.5) * 2, 2.2) * 92 + azar.entre(-5, 5);
                roca.push_back(int(x * e));
                roca.push_back(int(std::min(cima, 603.0) * e));
            }
            roca.push_back(int(670 * e));
            roca.push_back(int(603 * e));
            roca.push_back(int(370 * e));
            roca.push_back(int(603 * e));
            polygon(b, int(roca.size() / 2), roca.data(), 255);

            r(456, 486, 590, 518);  // curtain wall
            // Merlons 5 units wide with gaps of 4; they reach one unit into the wall, so no slit
            // opens between them.
            for (double x = 456; x < 590; x += 9) r(x, 480, x + 5, 487);
            r(490, 426, 534, 518);  // keep
            for (double x = 490; x < 534; x += 8) r(x, 420, x + 5, 427);
            techo(486, 538, 421, 372);
            r(510.5, 352, 513.5, 374);  // the keep's spire
            r(462, 452, 480, 518);      // towers
            techo(458, 484, 452, 414);
            r(548, 440, 568, 518);
            techo(544, 572, 440, 398);
            r(578, 470, 590, 518);
            techo(575, 593, 470, 446);
            r(444, 474, 455, 520);
            techo(441, 458, 474, 452);
        },
        4);
    imagen.cubrir(castillo, {14, 11, 30});
    imagen.sumar(contraluz(castillo, 90), {110, 104, 150});

    // Lit windows and their glow.
    const Mascara ventanas = Mascara::dibujada(
        W, H,
        [&](BITMAP* b, double e) {
            const int huecos[][2] = {{500, 440}, {520, 440}, {510, 462}, {468, 470}, {556, 458},
                                     {556, 484}, {470, 494}, {540, 500}, {582, 484}, {447, 490}};
            for (const auto& h : huecos) {
                rectfill(b, int(cx(h[0]) * e), int(cy(h[1]) * e), int(cx(h[0] + 3.5) * e) - 1,
                         int(cy(h[1] + 6) * e) - 1, 255);
            }
        },
        4);
    // The glow goes first, so that covering afterwards gives the panes their own colour.
    imagen.sumar(ventanas.desenfocada(10), {255, 150, 60});
    imagen.cubrir(ventanas, {255, 214, 140});
}

// The lake mirrors the valley, broken by ripples, with the moon's path on it.
void pintarLago(Imagen& imagen) {
    for (int y = HORIZONTE; y < H; y++) {
        const double hondo = double(y - HORIZONTE) / (H - HORIZONTE);
        for (int x = 0; x < W; x++) {
            // Sideways shift of the reflection: at most 2 pixels at the horizon, nearly 17 at the
            // bottom of the picture.
            const double onda = (Ruido::fractal(x / 90.0, y / 3.0, 3) - 0.5) * (4 + 30 * hondo);
            const int fx = std::clamp(int(x + onda), 0, W - 1);
            // Row 700 mirrors row 600 - 115 - 1 = 484. The upper limit of HORIZONTE - 1 keeps the
            // source above the water, so the loop never reads lake pixels it has already written;
            // steep depths that would pass the top repeat row 0.
            const int fy = std::clamp(int(HORIZONTE - (y - HORIZONTE) * 1.15 - 1), 0, HORIZONTE - 1);
            Color c = imagen(fx, fy) * float(0.62 - 0.3 * hondo) + Color{4, 6, 18};
            // The moon's path: bright ripples in a band under the moon that widens
            // towards the shore.
            const double ancho = 26 + 140 * hondo;
            // The band's half-width is 26 pixels at the horizon and nears 166 at the bottom; at
            // that distance the light is down to 37 per cent.
            const double banda = std::exp(-std::pow((x - LUNA_X) / ancho, 2));
            const double rizo =
                std::pow(std::clamp((Ruido::valor(x / (10 + 20 * hondo), y / 1.6) - 0.45) * 2.2, 0.0, 1.0), 2);
            c = c + Color{235, 232, 255} * float(banda * rizo * (0.95 - 0.45 * hondo));
            imagen(x, y) = c;
        }
    }
}

// Dark shores with pines that frame the picture at the bottom corners; the water
// widens between them towards the viewer.
void pintarOrillas(Imagen& imagen) {
    const Mascara orillas = Mascara::dibujada(
        W, H,
        [](BITMAP* b, double e) {
            Ruido azar(31);
            for (int lado = 0; lado < 2; lado++) {
                auto x = [&](double d) { return int((lado == 0 ? d : W - d) * e); };
                auto cima = [&](double d) {
                    return HORIZONTE - 30 + 26 * std::pow(d / 340, 2) + 6 * std::sin(d / 37 + lado * 2);
                };
                std::vector<int> orilla;
                for (int i = 0; i <= 34; i++) {
                    const double d = i * 10.0;
                    orilla.push_back(x(d));
                    orilla.push_back(int(cima(d) * e));
                }
                // The water's edge runs from the far end of the bank towards the corner.
                for (int i = 0; i <= 16; i++) {
                    const double t = i / 16.0;
                    // The bank reaches about 340 pixels into the picture at the horizon and about
                    // 80 at the bottom, before the sine and the jitter.
                    orilla.push_back(x(340 - 260 * std::pow(t, 0.7) + 14 * std::sin(t * 9 + lado) + azar.entre(-3, 3)));
                    orilla.push_back(int((HORIZONTE + 2 + (H - HORIZONTE) * t) * e));
                }
                orilla.push_back(x(0));
                orilla.push_back(int(H * e));
                polygon(b, int(orilla.size() / 2), orilla.data(), 255);
                // Pines, tallest near the edge of the picture.
                for (int i = 0; i < 16; i++) {
                    // The power draws the pines towards the side: 0.5 gives about 126 pixels
                    // instead of 155.
                    const double d = std::pow(azar.siguiente(), 1.3) * 310;
                    const double alto = (230 - d * 0.5) * azar.entre(0.55, 1.0), ancho = alto * 0.32;
                    const double base = cima(d) + 6;
                    const int pisos = 8;
                    for (int piso = 0; piso < pisos; piso++) {
                        // Each tier starts about 0.1 of the tree's height above the last but is
                        // 0.24 high, so neighbouring tiers overlap and leave no gaps.
                        const double y0 = base - alto * 0.1 - alto * 0.82 * piso / pisos;
                        const double a = ancho * (1 - double(piso) / pisos) * azar.entre(0.35, 0.55);
                        triangle(b, x(d - a), int(y0 * e), x(d + a), int((y0 + azar.entre(-2, 2)) * e), x(d),
                                 int((y0 - alto * 0.24) * e), 255);
                    }
                    rectfill(b, x(d - 1.5), int((base - alto * 0.15) * e), x(d + 1.5), int((base + 4) * e), 255);
                }
            }
        },
        3);
    imagen.cubrir(orillas, {5, 5, 14});
}

// A veil of mist over the water's edge.
void pintarNiebla(Imagen& imagen) {
    for (int y = HORIZONTE - 70; y < HORIZONTE + 40; y++) {
        // The mist is densest at row 592, just above the water, and down to 37 per cent 26 rows
        // away. It spreads over both sides of the horizon, so the lake has to be painted before
        // it.
        const double perfil = std::exp(-std::pow((y - HORIZONTE + 8) / 26.0, 2));
        for (int x = 0; x < W; x++) {
            const double velo = Ruido::fractal(x / 160.0, y / 18.0, 4);
            imagen(x, y) = imagen(x, y) + Color{92, 84, 130} * float(perfil * velo * 0.55);
        }
    }
}

// A four-pointed star of light.
void destello(Imagen& imagen, double x, double y, double largo) {
    for (int py = std::max(0, int(y - largo)); py <= std::min(H - 1, int(y + largo)); py++) {
        for (int px = std::max(0, int(x - largo)); px <= std::min(W - 1, int(x + largo)); px++) {
            const double dx = std::abs(px - x), dy = std::abs(py - y);
            // Two crossed arms, each fading fast across and slowly along. At `largo` an arm is
            // down to about 5 per cent, so ending the loops there leaves no visible cut.
            const double rayos =
                std::exp(-dy / 1.2) * std::exp(-dx / (largo / 3)) + std::exp(-dx / 1.2) * std::exp(-dy / (largo / 3));
            const double nucleo = std::exp(-(dx * dx + dy * dy) / 18);
            imagen(px, py) = imagen(px, py) + Color{255, 246, 220} * float(rayos * 0.9 + nucleo * 0.8);
        }
    }
}

// The game's name in gold, with a thin rule and a star beneath it.
void pintarNombre(Imagen& imagen) {
    const Tipografia letras(104, 8);
    const std::string nombre = "VELMORANDIA";
    const double linea = 236, ancho = letras.medir(nombre), x0 = (W - ancho) / 2;
    const Mascara forma = Mascara::dibujada(W, H, [&](BITMAP* b, double e) {
        letras.escribir(b, e, nombre, x0, linea);
        // The rule tapers from the star outwards.
        const double y = linea + 40, largo = ancho * 0.36;
        for (int lado = -1; lado <= 1; lado += 2) {
            const int puntos[] = {int((W / 2 + lado * 16) * e),    int((y - 1.6) * e),
                                  int((W / 2 + lado * largo) * e), int(y * e),
                                  int((W / 2 + lado * 16) * e),    int((y + 1.6) * e)};
            polygon(b, 3, puntos, 255);
        }
        Figuras::estrella(b, e, W / 2, y, 13, 4);
    });
    const Metal oro{{255, 250, 216}, {238, 166, 50}, {128, 70, 22}, {236, 166, 66}, {30, 14, 6}, {110, 60, 20}};
    // These rows span the capitals, so 104 has to match the height given to `letras`. The rule and
    // the star lie below them and take the colour of the lower edge.
    oro.fundir(imagen, forma, int(linea - 104), int(linea), 16);

    // Glints where the light catches the V's serif, the O's shoulder and the last A's apex.
    const double alto = linea - 104;
    // The glints come after the metal, which would otherwise cover them.
    destello(imagen, x0 + 8, alto + 3, 30);
    destello(imagen, x0 + letras.medir("VELM") + 10, alto + 12, 16);
    destello(imagen, x0 + ancho - letras.medir("A") / 2, alto - 1, 22);
}

void oscurecerBordes(Imagen& imagen) {
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            const double dx = (x - W / 2.0) / (W / 2.0), dy = (y - H / 2.0) / (H / 2.0);
            // The centre keeps its full light, the middle of a side about 86 per cent and a corner
            // 68.
            imagen(x, y) = imagen(x, y) * float(1 - 0.32 * std::pow((dx * dx + dy * dy) / 2, 1.2));
        }
    }
}
}  // namespace

Imagen Titulo::dibujar() {
    Imagen imagen(W, H);
    // The sky overwrites its pixels instead of blending, so anything painted above the horizon
    // before it would be lost.
    pintarCielo(imagen);
    pintarEstrellas(imagen);
    pintarLuna(imagen);
    pintarMontes(imagen);
    pintarCastillo(imagen);
    pintarLago(imagen);
    pintarOrillas(imagen);
    pintarNiebla(imagen);
    pintarNombre(imagen);
    oscurecerBordes(imagen);
    return imagen;
}

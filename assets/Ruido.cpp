/*
 * Makes repeatable noise by hashing grid corners and blending between them, and a separate random
 * sequence in which each draw advances the state.
 */
#include "Ruido.h"

#include <cmath>

namespace {
double azar(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFFFF) / double(0x1000000);
}

double suave(double t) {
    return t * t * (3 - 2 * t);
}
}  // namespace

double Ruido::valor(double x, double y) {
    // Rounding down keeps the fraction in 0..1 for negative x too: -0.3 gives cell -1 and fraction
    // 0.7.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = suave(x - fx), ty = suave(y - fy);
    const double arriba = azar(ix, iy) + (azar(ix + 1, iy) - azar(ix, iy)) * tx;
    const double abajo = azar(ix, iy + 1) + (azar(ix + 1, iy + 1) - azar(ix, iy + 1)) * tx;
    return arriba + (abajo - arriba) * ty;
}

double Ruido::fractal(double x, double y, int octavas) {
    double suma = 0, peso = 0.5, total = 0;
    for (int i = 0; i < octavas; i++) {
        suma += peso * valor(x, y);
        total += peso;
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.7;
        peso *= 0.5;
    }
    return suma / total;
}

// A state of 0 would stay 0 through the shifts, so the seed must not be zero.
double Ruido::siguiente() {
    estado ^= estado << 13;
    estado ^= estado >> 17;
    estado ^= estado << 5;
    return (estado & 0xFFFFFF) / double(0x1000000);
}

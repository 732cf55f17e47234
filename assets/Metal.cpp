#include "Metal.h"

#include <algorithm>
#include <cmath>

namespace {
// Where the surface of the bevel faces: 1 towards the light, 0 away from it.
float luz(const Mascara& relieve, int x, int y) {
    const float dx = relieve.en(x + 1, y) - relieve.en(x - 1, y);
    const float dy = relieve.en(x, y + 1) - relieve.en(x, y - 1);
    // The light comes from the upper left, a little in front of the picture.
    const float nx = -dx * 3, ny = -dy * 3, nz = 1;
    const float lx = -0.55f, ly = -0.7f, lz = 0.45f;
    return std::clamp((nx * lx + ny * ly + nz * lz) / std::sqrt(nx * nx + ny * ny + nz * nz), 0.0f, 1.0f);
}
}  // namespace

void Metal::fundir(Imagen& imagen, const Mascara& forma, int arriba, int abajo, int radioHalo) const {
    imagen.sumar(forma.desenfocada(radioHalo), halo);
    imagen.sumar(forma.desenfocada(radioHalo * 3), halo * 0.5f);
    imagen.cubrir(forma.engrosada(std::max(2, radioHalo / 6)), borde);

    const Mascara relieve = forma.desenfocada(std::max(2, (abajo - arriba) / 28));
    imagen.cubrir(forma, [&](int x, int y) {
        const float t = std::clamp(float(y - arriba) / float(abajo - arriba), 0.0f, 1.0f);
        Color base = t < 0.52f ? claro.hacia(medio, t / 0.52f) : banda.hacia(hondo, (t - 0.52f) / 0.48f);
        const float l = luz(relieve, x, y);
        const float brillo = std::pow(l, 12.0f);
        base = base * (0.55f + 0.6f * l);
        return base.hacia({255, 255, 250}, brillo * 0.8f);
    });
}

#ifndef RUIDO_H
#define RUIDO_H

#include <cstdint>

// Deterministic noise and random numbers, so that every build draws the same pictures.
class Ruido {
public:
    // Smooth value noise in 0..1 with features about one unit apart.
    static double valor(double x, double y);
    // Several octaves of value noise, 0..1, for clouds, ridges and ripples.
    static double fractal(double x, double y, int octavas);

    explicit Ruido(std::uint32_t semilla) : estado(semilla) {}
    // Uniform in [0, 1).
    double siguiente();
    double entre(double minimo, double maximo) { return minimo + (maximo - minimo) * siguiente(); }

private:
    std::uint32_t estado;
};

#endif

// Synthesizes the start-up chime: a rising arpeggio of glassy bells over a soft
// swell, written as raw signed 16-bit little-endian mono samples at 44100 Hz to the
// file given. The build adds the room and the header with sox.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
const int FRECUENCIA = 44100;
const double DURACION = 3.2;
const double PI = 3.14159265358979;

// A struck bell: slightly stretched partials, the higher ones dying sooner.
void campana(std::vector<double>& sonido, double inicio, double tono, double volumen) {
    const double parciales[][3] = {
        {1.0, 1.0, 1.8}, {2.0, 0.42, 1.0}, {3.01, 0.2, 0.55}, {4.2, 0.1, 0.32}, {5.43, 0.05, 0.2}};
    const size_t desde = static_cast<size_t>(inicio * FRECUENCIA);
    for (size_t i = desde; i < sonido.size(); i++) {
        const double t = double(i - desde) / FRECUENCIA;
        const double ataque = std::min(1.0, t / 0.004);
        double muestra = 0;
        for (const auto& p : parciales) {
            muestra += p[1] * std::exp(-t / p[2]) * std::sin(2 * PI * tono * p[0] * t);
        }
        sonido[i] += volumen * ataque * muestra;
    }
}

// A chord that swells in and fades, two slightly detuned voices a note.
void crecida(std::vector<double>& sonido, std::initializer_list<double> tonos, double volumen) {
    for (size_t i = 0; i < sonido.size(); i++) {
        const double t = double(i) / FRECUENCIA;
        const double envolvente = std::pow(std::sin(PI * std::min(1.0, t / (DURACION - 0.2))), 2);
        double muestra = 0;
        for (double tono : tonos) {
            muestra += std::sin(2 * PI * (tono - 0.4) * t) + std::sin(2 * PI * (tono + 0.4) * t);
        }
        sonido[i] += volumen * envolvente * muestra;
    }
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s SALIDA.raw\n", argv[0]);
        return 2;
    }
    std::vector<double> sonido(static_cast<size_t>(DURACION * FRECUENCIA), 0.0);
    crecida(sonido, {146.83, 220.0, 293.66}, 0.05);
    // D major, rising: D5 A5 D6 F#6 A6, and D7 to close.
    const double notas[] = {587.33, 880.0, 1174.66, 1479.98, 1760.0, 2349.32};
    for (int i = 0; i < 6; i++) {
        campana(sonido, 0.02 + i * 0.11, notas[i], 0.22 * (1 - i * 0.09));
    }

    const double pico =
        *std::max_element(sonido.begin(), sonido.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    std::FILE* salida = std::fopen(argv[1], "wb");
    if (!salida) {
        std::perror(argv[1]);
        return 1;
    }
    for (double muestra : sonido) {
        const auto valor = static_cast<std::int16_t>(std::lround(muestra / std::fabs(pico) * 26000));
        const unsigned char bytes[2] = {static_cast<unsigned char>(valor & 0xFF),
                                        static_cast<unsigned char>((valor >> 8) & 0xFF)};
        std::fwrite(bytes, 1, 2, salida);
    }
    return std::fclose(salida) == 0 ? 0 : 1;
}

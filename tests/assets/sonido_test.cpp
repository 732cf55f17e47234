// inicio.wav as the game loads it with load_sample.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {
class Sonido : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        muestra = load_sample(DIRECTORIO_RUN "/inicio.wav");
    }
    static void TearDownTestSuite() {
        if (muestra) {
            destroy_sample(muestra);
        }
        allegro_exit();
    }
    void SetUp() override { ASSERT_NE(muestra, nullptr) << "load_sample cannot read inicio.wav"; }

    // The loudest deviation from silence in a stretch, on the 16-bit scale; the
    // library keeps 16-bit samples unsigned, centred on 32768.
    static int pico(double desde, double hasta) {
        const auto* datos = static_cast<const unsigned short*>(muestra->data);
        const int canales = muestra->stereo ? 2 : 1;
        const unsigned long primero = static_cast<unsigned long>(desde * muestra->freq);
        const unsigned long ultimo =
            std::min<unsigned long>(muestra->len, static_cast<unsigned long>(hasta * muestra->freq));
        int mayor = 0;
        for (unsigned long i = primero * canales; i < ultimo * canales; i++) {
            mayor = std::max(mayor, std::abs(int(datos[i]) - 32768));
        }
        return mayor;
    }

    static double segundos() { return double(muestra->len) / muestra->freq; }

    static SAMPLE* muestra;
};
SAMPLE* Sonido::muestra = nullptr;

TEST_F(Sonido, IsSixteenBitAndLastsTwoToFourSeconds) {
    EXPECT_EQ(muestra->bits, 16);
    EXPECT_GE(segundos(), 2.0);
    EXPECT_LE(segundos(), 4.0);
}

// It starts with the slide, so it must be heard at once, and it must die away
// rather than stop with a click.
TEST_F(Sonido, SoundsAtOnceAndDiesAway) {
    EXPECT_GT(pico(0, 0.1), 8000);
    EXPECT_GT(pico(0, segundos()), 20000);
    EXPECT_LT(pico(segundos() - 0.02, segundos()), 300);
}
}  // namespace

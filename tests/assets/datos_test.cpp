// velmorandia.dat as the game loads it: at 32 bits per pixel, after the library
// has started.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "velmorandia_dat.h"

namespace {

class Datafile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        set_color_depth(32);
        datos = load_datafile(DIRECTORIO_RUN "/velmorandia.dat");
    }
    static void TearDownTestSuite() {
        if (datos) {
            unload_datafile(datos);
        }
        allegro_exit();
    }
    void SetUp() override { ASSERT_NE(datos, nullptr) << "velmorandia.dat does not load"; }

    static BITMAP* imagen(int objeto) { return static_cast<BITMAP*>(datos[objeto].dat); }

    static DATAFILE* datos;
};
DATAFILE* Datafile::datos = nullptr;

bool pareceMascara(int pixel) {
    return getr32(pixel) == 255 && getg32(pixel) == 0 && getb32(pixel) == 255;
}

TEST_F(Datafile, HoldsTheFivePicturesInTheirOrder) {
    struct Objeto {
        int indice;
        const char* nombre;
    };
#define OBJETO(indice) \
    { indice, #indice }
    const Objeto objetos[] = {OBJETO(TITULO_BMP), OBJETO(PIEZA_IZQUIERDA_BMP), OBJETO(LOGO_BMP),
                              OBJETO(PIEZA_DERECHA_BMP), OBJETO(EMBLEMA_BMP)};
#undef OBJETO
    for (const Objeto& objeto : objetos) {
        SCOPED_TRACE(objeto.nombre);
        ASSERT_NE(datos[objeto.indice].type, DAT_END);
        EXPECT_EQ(datos[objeto.indice].type, DAT_BITMAP);
        EXPECT_EQ(bitmap_color_depth(imagen(objeto.indice)), 32);
    }
    EXPECT_EQ(datos[EMBLEMA_BMP + 1].type, DAT_END);
}

TEST_F(Datafile, PicturesMeetTheSizesOfARegularLayout) {
    const BITMAP* logo = imagen(LOGO_BMP);
    const BITMAP* izquierda = imagen(PIEZA_IZQUIERDA_BMP);
    const BITMAP* derecha = imagen(PIEZA_DERECHA_BMP);
    const BITMAP* emblema = imagen(EMBLEMA_BMP);
    const int alcance = logo->w / 2 + emblema->w / 2;

    EXPECT_LT(izquierda->w, alcance);
    EXPECT_LT(derecha->w, alcance);
    EXPECT_EQ(izquierda->h, logo->h);
    EXPECT_LE(derecha->h, logo->h);
    EXPECT_LE(logo->w, 1024);
    EXPECT_LE(logo->h, 768);
    EXPECT_LE(emblema->w, logo->w);
    EXPECT_LE(emblema->h, logo->h);

    const BITMAP* titulo = imagen(TITULO_BMP);
    EXPECT_GE(titulo->w, 800);
    EXPECT_LE(titulo->w, 1024);
    EXPECT_GE(titulo->h, 600);
    EXPECT_LE(titulo->h, 768);
}

// A sprite shows black beneath wherever it is transparent: there its pixels must be
// exactly the mask colour, alpha bits included, or draw_sprite would paint them.
class Sprite : public Datafile, public ::testing::WithParamInterface<int> {};

TEST_P(Sprite, IsTransparentExactlyInTheMaskColour) {
    BITMAP* sprite = imagen(GetParam());
    const int mascara = bitmap_mask_color(sprite);
    EXPECT_EQ(mascara, MASK_COLOR_32);
    long transparentes = 0, opacos = 0;
    for (int y = 0; y < sprite->h; y++) {
        for (int x = 0; x < sprite->w; x++) {
            const int pixel = getpixel(sprite, x, y);
            if (pareceMascara(pixel)) {
                ASSERT_EQ(pixel, mascara) << "at " << x << ", " << y;
            }
            (pixel == mascara ? transparentes : opacos)++;
        }
    }
    EXPECT_GT(transparentes, 0);
    EXPECT_GT(opacos, 0);
}

// Each sprite is cut out of black: a glow or a stroke that reached its edge would end
// there in a visible straight line. The pieces' inner edges run through the empty
// room between the words.
TEST_P(Sprite, HasATransparentBorder) {
    BITMAP* sprite = imagen(GetParam());
    const int mascara = bitmap_mask_color(sprite);
    for (int x = 0; x < sprite->w; x++) {
        ASSERT_EQ(getpixel(sprite, x, 0), mascara) << "top, x " << x;
        ASSERT_EQ(getpixel(sprite, x, sprite->h - 1), mascara) << "bottom, x " << x;
    }
    for (int y = 0; y < sprite->h; y++) {
        ASSERT_EQ(getpixel(sprite, 0, y), mascara) << "left, y " << y;
        ASSERT_EQ(getpixel(sprite, sprite->w - 1, y), mascara) << "right, y " << y;
    }
}

std::string nombreDelSprite(const ::testing::TestParamInfo<int>& parametro) {
    switch (parametro.param) {
    case PIEZA_IZQUIERDA_BMP:
        return "LeftPiece";
    case LOGO_BMP:
        return "AssembledLogo";
    case PIEZA_DERECHA_BMP:
        return "RightPiece";
    case EMBLEMA_BMP:
        return "Emblem";
    default:
        return "Object" + std::to_string(parametro.param);
    }
}

INSTANTIATE_TEST_SUITE_P(PiecesAndLogos, Sprite,
                         ::testing::Values(PIEZA_IZQUIERDA_BMP, LOGO_BMP, PIEZA_DERECHA_BMP, EMBLEMA_BMP),
                         nombreDelSprite);

// Drawn at their targets, the left piece at 0 and the right one right-aligned at
// (W/2)*2 - R, the pieces must give the assembled logo, so that the slide's final
// frame swaps them for it without a visible change of the picture.
TEST_F(Datafile, PiecesAtTheirTargetsFormTheAssembledLogo) {
    BITMAP* logo = imagen(LOGO_BMP);
    BITMAP* izquierda = imagen(PIEZA_IZQUIERDA_BMP);
    BITMAP* derecha = imagen(PIEZA_DERECHA_BMP);
    BITMAP* piezas = create_bitmap(logo->w, logo->h);
    BITMAP* entero = create_bitmap(logo->w, logo->h);
    const int fondo = makecol(20, 200, 40);
    clear_to_color(piezas, fondo);
    clear_to_color(entero, fondo);

    draw_sprite(piezas, izquierda, 0, 0);
    draw_sprite(piezas, derecha, (logo->w / 2) * 2 - derecha->w, 0);
    draw_sprite(entero, logo, 0, 0);

    long distintos = 0;
    for (int y = 0; y < logo->h; y++) {
        for (int x = 0; x < logo->w; x++) {
            distintos += getpixel(piezas, x, y) != getpixel(entero, x, y);
        }
    }
    EXPECT_EQ(distintos, 0);
    destroy_bitmap(piezas);
    destroy_bitmap(entero);
}

// The slide moves the right piece by the floored fraction s of its remaining
// distance, s = sin(pi / 12000 * r) with r from 200 to 299, so it stops where that
// step floors to 0, up to 1 / sin(pi / 60) = 19.1 pixels short of its target, while
// the left piece reaches its own. The words keep far enough from the seam that the
// pieces do not overlap even then.
TEST_F(Datafile, PiecesStoppedShortOfTheirTargetDoNotOverlap) {
    BITMAP* logo = imagen(LOGO_BMP);
    BITMAP* izquierda = imagen(PIEZA_IZQUIERDA_BMP);
    BITMAP* derecha = imagen(PIEZA_DERECHA_BMP);
    int ultimaIzquierda = -1, primeraDerecha = derecha->w;
    for (int y = 0; y < logo->h; y++) {
        for (int x = 0; x < izquierda->w; x++) {
            if (getpixel(izquierda, x, y) != MASK_COLOR_32) ultimaIzquierda = std::max(ultimaIzquierda, x);
        }
        for (int x = 0; x < derecha->w; x++) {
            if (getpixel(derecha, x, y) != MASK_COLOR_32) primeraDerecha = std::min(primeraDerecha, x);
        }
    }
    const int destino = (logo->w / 2) * 2 - derecha->w;
    EXPECT_LT(ultimaIzquierda, destino - 19 + primeraDerecha);
}

// The emblem stands alone before the slide, centred where the pieces start: it is a
// picture of its own, not that part of the logo again.
TEST_F(Datafile, EmblemIsNotACropOfTheLogo) {
    BITMAP* logo = imagen(LOGO_BMP);
    BITMAP* emblema = imagen(EMBLEMA_BMP);
    const int x0 = logo->w / 2 - emblema->w / 2;
    long distintos = 0;
    for (int y = 0; y < emblema->h; y++) {
        for (int x = 0; x < emblema->w; x++) {
            distintos += getpixel(emblema, x, y) != getpixel(logo, x0 + x, y);
        }
    }
    EXPECT_GT(distintos, long(emblema->w) * emblema->h / 10);
}

// The fade-in shows a title pixel once its brightness value, (r + g + b) / 2, exceeds
// the level, which falls from 255 by 2 a frame. A title that builds up in visible
// steps has pixels that show in the first quarter of the frames (bright highlights),
// many in between (mid-tones) and a dark ground that shows only in the last quarter.
TEST_F(Datafile, TitleHoldsHighlightsMidTonesAndDarkGround) {
    BITMAP* titulo = imagen(TITULO_BMP);
    long primeros = 0, medios = 0, ultimos = 0;
    for (int y = 0; y < titulo->h; y++) {
        for (int x = 0; x < titulo->w; x++) {
            const int pixel = getpixel(titulo, x, y);
            const int brillo = (getr(pixel) + getg(pixel) + getb(pixel)) / 2;
            if (brillo > 191) {
                primeros++;
            } else if (brillo > 64) {
                medios++;
            } else {
                ultimos++;
            }
        }
    }
    const double total = double(titulo->w) * titulo->h;
    EXPECT_GT(primeros / total, 0.01);
    EXPECT_GT(medios / total, 0.2);
    EXPECT_GT(ultimos / total, 0.1);
}
}  // namespace

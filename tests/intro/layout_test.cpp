// Where the intro places the canvas and the logo pieces, from the pictures'
// sizes and the screen size.
#include <allegro.h>
#include <gtest/gtest.h>

#include "acceso_presentacion.h"
#include "game_files.h"
#include "graphics_environment.h"
#include "velmorandia_dat.h"

namespace {

using Disposicion = AccesoPresentacion::Disposicion;

// Layouts are compared as text so that a failure prints all six values with their names.
std::string text(const Disposicion& d) {
    return "posY " + std::to_string(d.posY) + ", posX " + std::to_string(d.posX) + ", xDerecha " +
           std::to_string(d.xDerecha) + ", xDerechaDestino " + std::to_string(d.xDerechaDestino) + ", xIzquierda " +
           std::to_string(d.xIzquierda) + ", xIzquierdaDestino " + std::to_string(d.xIzquierdaDestino);
}

struct Case {
    const char* what;
    Sizes sizes;
    Disposicion expected;
};

void expectLayout(const Case& c) {
    SCOPED_TRACE(c.what);
    // Must come before the Presentacion, which finds its datafile in the working directory set
    // here.
    GameFiles files(c.sizes);
    Presentacion presentacion;
    EXPECT_EQ(text(c.expected), text(AccesoPresentacion::disposicion(presentacion)));
    const BITMAP* lienzo = AccesoPresentacion::lienzo(presentacion);
    // The canvas has the assembled logo's size, whatever the pieces measure.
    EXPECT_EQ(c.sizes.W, lienzo->w);
    EXPECT_EQ(c.sizes.H, lienzo->h);
}

TEST(Layout, OnTheProgramsScreenEachHalvingIsTakenOnItsOwn) {
    ASSERT_EQ(1024, SCREEN_W);
    ASSERT_EQ(768, SCREEN_H);
    // In the first row posY is 384 - 50 = 334 and posX is 512 - 200 = 312; the emblem's edges lie
    // at 200 - 100 = 100 and 200 + 100 = 300, so the left piece starts at 300 - 150 = 150. The
    // right piece's target is 2 * 200 - 150 = 250. Odd sizes tell separate halvings from a joint
    // one: for W = 401, 512 - 200 gives 312, but (1024 - 401) / 2 would give 311.
    const Case cases[] = {
        {"sample sizes", SAMPLE_SIZES, {334, 312, 100, 250, 150, 0}},
        {"odd canvas and emblem: W - 1 is left free", {401, 100, 201, 150, 100, 150}, {334, 312, 100, 250, 150, 0}},
        {"odd emblem", {400, 100, 201, 150, 100, 150}, {334, 312, 100, 250, 150, 0}},
        {"placed by the left piece's height", {400, 100, 200, 150, 120, 150}, {324, 312, 100, 250, 150, 0}},
        {"odd left piece's height", {400, 101, 200, 150, 101, 150}, {334, 312, 100, 250, 150, 0}},
        {"left piece starting at its target", {400, 100, 200, 300, 100, 150}, {334, 312, 100, 250, 0, 0}},
        {"left piece wider than that", {400, 100, 200, 320, 100, 150}, {334, 312, 100, 250, -20, 0}},
        {"right piece whose target lies to its left", {400, 100, 200, 150, 100, 310}, {334, 312, 100, 90, 150, 0}},
    };
    for (const Case& c : cases) expectLayout(c);
}

TEST(Layout, WithoutAGraphicsDriverTheScreenCountsAsZeroByZero) {
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    ASSERT_EQ(0, SCREEN_W);
    ASSERT_EQ(0, SCREEN_H);
    // Only the position on the screen changes: 0 - 101 / 2 = -50 and 0 - 401 / 2 = -200. The
    // pieces' places are relative to the canvas and stay as they were.
    expectLayout({"no driver", {401, 100, 200, 150, 101, 150}, {-50, -200, 100, 250, 150, 0}});
    // The environment sets the mode only once, so later tests need it put back here.
    setProgramGraphicsMode();
}

// The program's own object numbers against the datafile's header (the title's in the timeline test).
TEST(Layout, PicturesAreTakenByTheirRoles) {
    GameFiles files(SAMPLE_SIZES);
    Presentacion presentacion;
    const DATAFILE* datos = AccesoPresentacion::datos(presentacion);
    // Comparing pointers shows both that the right object is taken and that the datafile's own
    // bitmap is used, not a copy.
    EXPECT_EQ(datos[PIEZA_IZQUIERDA_BMP].dat, AccesoPresentacion::piezaIzquierda(presentacion));
    EXPECT_EQ(datos[LOGO_BMP].dat, AccesoPresentacion::imagenCompleta(presentacion));
    EXPECT_EQ(datos[PIEZA_DERECHA_BMP].dat, AccesoPresentacion::piezaDerecha(presentacion));
    EXPECT_EQ(datos[EMBLEMA_BMP].dat, AccesoPresentacion::imagenInicial(presentacion));
    EXPECT_EQ(32, bitmap_color_depth(AccesoPresentacion::lienzo(presentacion)));
}

}  // namespace

// One frame of the split-logo slide per call, with the random draw scripted.
#include <allegro.h>
#include <gtest/gtest.h>

#include <array>

#include "acceso_presentacion.h"
#include "game_files.h"
#include "library_seams.h"

namespace {

using A = AccesoPresentacion;

// The canvas's first content is undefined; start it black so that the
// first frame can be compared whole like every later one.
void startOnBlackCanvas(const Presentacion& p) {
    clear_to_color(A::lienzo(p), 0);
}

// After a call the canvas is black and the screen shows, at (posX, posY),
// the pieces at their stored positions on black, or the assembled logo.
void expectFrameShown(const Presentacion& p, bool assembled) {
    BITMAP* lienzo = A::lienzo(p);
    const A::Disposicion d = A::disposicion(p);
    BITMAP* expected = create_bitmap(lienzo->w, lienzo->h);
    clear_to_color(expected, 0);
    if (assembled) {
        draw_sprite(expected, A::imagenCompleta(p), 0, 0);
    } else {
        draw_sprite(expected, A::piezaIzquierda(p), d.xIzquierda, 0);
        draw_sprite(expected, A::piezaDerecha(p), d.xDerecha, 0);
    }
    long wrongOnScreen = 0;
    long leftOnCanvas = 0;
    for (int y = 0; y < lienzo->h; y++) {
        for (int x = 0; x < lienzo->w; x++) {
            const int shown = getpixel(screen, d.posX + x, d.posY + y);
            if ((shown ^ getpixel(expected, x, y)) & 0xFFFFFF) wrongOnScreen++;
            if (getpixel(lienzo, x, y) != 0) leftOnCanvas++;
        }
    }
    destroy_bitmap(expected);
    EXPECT_EQ(0, wrongOnScreen) << "pixels of the screen's canvas rectangle unlike the "
                                << (assembled ? "assembled logo" : "pieces at their positions");
    EXPECT_EQ(0, leftOnCanvas) << "pixels of the canvas not black after the call";
}

// One call, checked for its result and its frame.
bool frame(Presentacion& p) {
    const bool ended = p.moverImagenesSJ();
    expectFrameShown(p, ended);
    return ended;
}

void drawAlways(int r) {
    seams::scriptDraws([r](int) { return r; });
}

struct WorkedExample {
    int r;
    std::array<int, 4> left, right;  // after each of the first four calls
    int callsUntilLeftAtZero;
    int rightAtTheEnd;
};

TEST(Slide, WorkedExamplesOnTheSampleSizes) {
    const WorkedExample examples[] = {
        {200, {142, 134, 126, 119}, {107, 114, 121, 127}, 50, 231},
        {299, {138, 127, 117, 107}, {111, 121, 131, 140}, 38, 238},
    };
    GameFiles files(SAMPLE_SIZES);
    for (const WorkedExample& e : examples) {
        SCOPED_TRACE("r = " + std::to_string(e.r));
        Presentacion p;
        startOnBlackCanvas(p);
        drawAlways(e.r);
        for (int call = 1; call <= e.callsUntilLeftAtZero; call++) {
            ASSERT_FALSE(frame(p)) << "call " << call;
            const A::Disposicion d = A::disposicion(p);
            if (call <= 4) {
                EXPECT_EQ(e.left[call - 1], d.xIzquierda) << "call " << call;
                EXPECT_EQ(e.right[call - 1], d.xDerecha) << "call " << call;
            }
            EXPECT_EQ(call == e.callsUntilLeftAtZero, d.xIzquierda == 0) << "call " << call;
        }
        EXPECT_TRUE(frame(p));
        EXPECT_EQ(e.rightAtTheEnd, A::disposicion(p).xDerecha);
        EXPECT_EQ(e.callsUntilLeftAtZero, seams::drawsMade());

        // The ended state is never left.
        for (int more = 0; more < 3; more++) EXPECT_TRUE(frame(p));
        EXPECT_EQ(0, A::disposicion(p).xIzquierda);
        EXPECT_EQ(e.rightAtTheEnd, A::disposicion(p).xDerecha);
        EXPECT_EQ(e.callsUntilLeftAtZero, seams::drawsMade()) << "a draw after the end";
    }
}

// The first call from the layout's start positions, with one draw: a piece
// that starts at its target ends the slide before any draw is made.
TEST(Slide, TheFirstCallFromTheStartPositions) {
    struct Positions {
        int left, right;
    };
    struct Case {
        const char* what;
        Sizes sizes;
        int r;
        Positions before, after;
        bool ends;
    };
    const Case cases[] = {
        {"the left piece at its target", {400, 100, 200, 300, 100, 150}, 250, {0, 100}, {0, 100}, true},
        {"the right piece at its target", {400, 100, 200, 150, 100, 300}, 250, {150, 100}, {150, 100}, true},
        // Only the left piece's new position is taken as an absolute value.
        {"the left piece from a negative x", {400, 100, 200, 320, 100, 150}, 250, {-20, 100}, {19, 109}, false},
        // An emblem wider than the canvas.
        {"the right piece from a negative x", {400, 100, 440, 150, 100, 150}, 250, {270, -20}, {252, -3}, false},
        // With r = 291, 473 x (1 - s) is 437.00002 for pi to five decimals and
        // 436.99999 for the full value (or a divisor of 11999).
        {"the slide's own constants", {800, 100, 200, 27, 100, 150}, 291, {473, 300}, {437, 326}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFiles files(c.sizes);
        Presentacion p;
        startOnBlackCanvas(p);
        ASSERT_EQ(c.before.left, A::disposicion(p).xIzquierda);
        ASSERT_EQ(c.before.right, A::disposicion(p).xDerecha);
        drawAlways(c.r);
        EXPECT_EQ(c.ends, frame(p));
        EXPECT_EQ(c.after.left, A::disposicion(p).xIzquierda);
        EXPECT_EQ(c.after.right, A::disposicion(p).xDerecha);
        EXPECT_EQ(c.ends ? 0 : 1, seams::drawsMade());
    }
}

// Floored steps to the right: a piece k pixels short of its target moves one
// pixel only with a draw of at least the threshold.
TEST(Slide, ARightPieceShortOfItsTargetMovesOnlyWithALargeEnoughDraw) {
    struct Case {
        int shortBy;
        int threshold;  // 300: with no draw at all
    };
    const Case cases[] = {{12, 300}, {13, 295}, {19, 202}, {20, 200}};
    for (const Case& c : cases) {
        // xDerecha is 100 and its target 400 - R.
        GameFiles files({400, 100, 200, 150, 100, 300 - c.shortBy});
        for (int r = 200; r <= 299; r++) {
            SCOPED_TRACE(std::to_string(c.shortBy) + " short, r = " + std::to_string(r));
            Presentacion p;
            startOnBlackCanvas(p);
            ASSERT_EQ(100 + c.shortBy, A::disposicion(p).xDerechaDestino);
            drawAlways(r);
            EXPECT_FALSE(frame(p));
            EXPECT_EQ(r >= c.threshold ? 101 : 100, A::disposicion(p).xDerecha);
        }
    }
}

TEST(Slide, ALeftPieceAtOneReachesZeroWithAnyDrawAndTheNextCallEnds) {
    GameFiles files({400, 100, 200, 299, 100, 150});
    for (int r = 200; r <= 299; r++) {
        SCOPED_TRACE("r = " + std::to_string(r));
        Presentacion p;
        startOnBlackCanvas(p);
        ASSERT_EQ(1, A::disposicion(p).xIzquierda);
        drawAlways(r);
        EXPECT_FALSE(frame(p));
        EXPECT_EQ(0, A::disposicion(p).xIzquierda);
        EXPECT_TRUE(frame(p));
        EXPECT_EQ(1, seams::drawsMade());
    }
}

TEST(Slide, ARightPieceWhoseTargetLiesToItsLeftLandsOnItAndEndsTheSlide) {
    GameFiles files({400, 100, 200, 150, 100, 310});
    Presentacion p;
    startOnBlackCanvas(p);
    ASSERT_EQ(100, A::disposicion(p).xDerecha);
    ASSERT_EQ(90, A::disposicion(p).xDerechaDestino);
    drawAlways(200);
    int previous = 100;
    for (int call = 1; A::disposicion(p).xDerecha != 90; call++) {
        ASSERT_LE(call, 10) << "a piece moving left advances at least one pixel a call";
        ASSERT_FALSE(frame(p)) << "call " << call;
        const int now = A::disposicion(p).xDerecha;
        EXPECT_LT(now, previous);
        EXPECT_GE(now, 90);
        previous = now;
    }
    EXPECT_GT(A::disposicion(p).xIzquierda, 0);
    EXPECT_TRUE(frame(p));
}

// Notes each acquire and release of the screen while it lives, and puts the
// screen's own methods back on every way out.
class ScreenMethodsNoted {
public:
    ScreenMethodsNoted() : noting_(*screen->vtable) {
        original = screen->vtable;
        noting_.acquire = acquire;
        noting_.release = release;
        screen->vtable = &noting_;
    }
    ~ScreenMethodsNoted() { screen->vtable = original; }
    ScreenMethodsNoted(const ScreenMethodsNoted&) = delete;
    ScreenMethodsNoted& operator=(const ScreenMethodsNoted&) = delete;

private:
    static void acquire(BITMAP* b) {
        seams::note("acquire screen");
        original->acquire(b);
    }
    static void release(BITMAP* b) {
        seams::note("release screen");
        original->release(b);
    }
    static GFX_VTABLE* original;
    GFX_VTABLE noting_;
};
GFX_VTABLE* ScreenMethodsNoted::original = nullptr;

TEST(Slide, TheCanvasIsCopiedWhileTheScreenIsAcquiredAndClearedAfter) {
    GameFiles files(SAMPLE_SIZES);
    Presentacion p;
    ASSERT_TRUE(screen->vtable->acquire && screen->vtable->release);
    {
        seams::Recording recording;
        seams::name(A::lienzo(p), "lienzo");
        drawAlways(200);
        const ScreenMethodsNoted noted;
        p.moverImagenesSJ();
    }

    const std::vector<std::string> expected = {"rand", "acquire screen", "blit lienzo 0,0 -> screen 312,334 400x100",
                                               "release screen", "clear_bitmap lienzo"};
    EXPECT_EQ(expected, seams::log());
}

}  // namespace

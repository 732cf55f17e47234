// The Windows driver's smooth scaling, built and run natively: scaling again only the
// rows that changed gives what scaling the whole picture gives, and says which rows
// it made anew; the whole picture comes out as the harness's reference scales it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PantallaEscalador.h"
#include "picture_fit.h"

namespace {

constexpr int WIDTH = 1024, HEIGHT = 768;

struct Size {
    int width, height;
};

// The places of the screens rows, and a monitor smaller than the picture.
const Size SIZES[] = {{1440, 1080}, {960, 720}, {1067, 800}, {1050, 788}, {2880, 2160}, {800, 600}};

// Pixels as unlike their neighbours as can be, where a stale or misweighed row shows most.
class Picture {
public:
    Picture() : pixels(static_cast<size_t>(WIDTH) * HEIGHT) { redraw(0, HEIGHT); }
    // Redraws rows top up to, but not including, bottom. The generator carries on from its last
    // state instead of starting again, so redrawn rows get new values and not the ones they had.
    void redraw(int top, int bottom) {
        for (int y = top; y < bottom; y++)
            for (int x = 0; x < WIDTH; x++) pixels[static_cast<size_t>(y) * WIDTH + x] = next();
    }
    const uint32_t* data() const { return pixels.data(); }

private:
    // A linear congruential step that wraps at 32 bits. The shift drops the low bits, which repeat
    // soonest, and leaves the top byte zero: the first state, 1015568748, gives 0x3c8859.
    uint32_t next() {
        state = state * 1664525U + 1013904223U;
        return state >> 8;
    }
    uint32_t state = 1;
    std::vector<uint32_t> pixels;
};

Image asImage(const uint32_t* pixels, int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x3c8859 becomes 60,
            // 136, 89.
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            image.set(
                x, y,
                Rgb{static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff), static_cast<int>(p & 0xff)});
        }
    return image;
}

struct Band {
    const char* name;
    int top, bottom;
};

TEST(PantallaEscalador, ScalingTheChangedRowsAgainGivesTheWholeScalingAndSaysWhichRowsItMade) {
    // Each band is a half-open range of source rows, so {301, 302} redraws row 301 alone.
    const Band bands[] = {
        {"the first row", 0, 1}, {"the last row", HEIGHT - 1, HEIGHT}, {"one row", 301, 302},
        {"a band", 100, 157},    {"another band", 500, 700},           {"every row", 0, HEIGHT},
    };
    for (const Size& size : SIZES) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const size_t length = static_cast<size_t>(size.width) * size.height;
        Picture picture;
        // One scaler serves all the bands of a size, so a row left stale by one band can still
        // show up in a later one. The first full scaling gives it a complete image to update.
        PantallaEscalador partial(WIDTH, HEIGHT, size.width, size.height);
        partial.escalar(picture.data(), WIDTH, 0, HEIGHT);
        for (const Band& band : bands) {
            SCOPED_TRACE(band.name);
            // A copy, since the next partial scaling writes into the scaler's own image and the
            // old pixels are needed for the comparison.
            const std::vector<uint32_t> before(partial.destino(), partial.destino() + length);
            picture.redraw(band.top, band.bottom);
            const PantallaRectangulo made = partial.escalar(picture.data(), WIDTH, band.top, band.bottom);
            // A new scaler has no earlier rows to keep, so its image shows what the partial one
            // must equal, pixel for pixel.
            PantallaEscalador whole(WIDTH, HEIGHT, size.width, size.height);
            whole.escalar(picture.data(), WIDTH, 0, HEIGHT);

            // Each holds the first offending row, or -1 while there is none.
            int stale = -1, outside = -1;
            for (int y = 0; y < size.height; y++) {
                const size_t row = static_cast<size_t>(y) * size.width;
                bool same = true, unchanged = true;
                for (int x = 0; x < size.width; x++) {
                    same = same && partial.destino()[row + x] == whole.destino()[row + x];
                    unchanged = unchanged && partial.destino()[row + x] == before[row + x];
                }
                if (!same && stale < 0) stale = y;
                // Only changes outside the reported rows count: with y 100 and alto 50, rows 100
                // to 149 may change. A reported row that came out the same is accepted.
                if (!unchanged && (y < made.y || y >= made.y + made.alto) && outside < 0) outside = y;
            }
            EXPECT_EQ(-1, stale) << "row " << stale << " differs from the whole picture's scaling";
            EXPECT_EQ(-1, outside) << "row " << outside << " changed outside the rows said to be made anew, " << made.y
                                   << " to " << made.y + made.alto - 1;
            EXPECT_EQ(0, made.x);
            EXPECT_EQ(size.width, made.ancho);
        }
    }
}

TEST(PantallaEscalador, TheWholePictureComesOutAsTheReferenceScalesIt) {
    const Picture picture;
    const Image reference = asImage(picture.data(), WIDTH, HEIGHT);
    for (const Size& size : SIZES) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        PantallaEscalador escalador(WIDTH, HEIGHT, size.width, size.height);
        escalador.escalar(picture.data(), WIDTH, 0, HEIGHT);
        const Image scaled = asImage(escalador.destino(), size.width, size.height);
        const PictureFit fit(Area{0, 0, size.width, size.height});
        const Image expected = fit.scaled(reference);
        // Closeness to the reference is asked for here, not equality. The mean is checked as well
        // because a slight shift in one direction could leave most pixels near enough.
        EXPECT_GE(fit.nearShare(scaled, expected), PictureFit::MOSTLY);
        EXPECT_NEAR(0.0, meanDifference(scaled, expected), PictureFit::EVEN) << "darker or lighter on average";
    }
}

}  // namespace

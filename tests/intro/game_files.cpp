/*
 * Builds the data the intro loads and makes its scratch directory the working directory. The
 * constructor switches there first, because every file is then written under a relative name: the
 * numbered bitmaps, the datafile packed from them and the sound. The destructor switches back.
 */
#include "game_files.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "game_run.h"
#include "velmorandia_dat.h"

namespace {

// Relies on EMBLEMA_BMP being the highest index and on the five pictures filling every slot from
// 0, since each slot is saved.
const int PICTURES = EMBLEMA_BMP + 1;

// Colours of their own for each picture, sprinkled with the mask colour
// that draw_sprite leaves out.
BITMAP* patterned(int w, int h, int seed) {
    BITMAP* picture = create_bitmap(w, h);
    drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            // Red stays within 40..239, so no ordinary pixel can equal the mask colour (255, 0,
            // 255).
            const int colour = (x + 2 * y) % 9 == 0 ? makecol(255, 0, 255)
                                                    : makecol(40 + (3 * x + 50 * seed) % 200,
                                                              40 + (7 * y + 30 * seed) % 200, 40 + 40 * seed);
            putpixel(picture, x, y, colour);
        }
    }
    return picture;
}

void save(const std::string& file, BITMAP* picture) {
    // The result is kept until the bitmap is destroyed, so a failed save does not leak it.
    const int failed = save_bitmap(file.c_str(), picture, nullptr);
    destroy_bitmap(picture);
    if (failed) throw std::runtime_error("cannot save " + file);
}

void put(std::ofstream& out, std::uint32_t value, int bytes) {
    // Lowest byte first, as WAV requires: 11025 is 0x2B11 and goes out as 11 2B 00 00.
    for (int i = 0; i < bytes; i++) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A quarter second of silence, 8-bit mono PCM at 11025 Hz.
void saveSound(const std::string& file) {
    const std::uint32_t rate = 11025;
    const std::uint32_t length = rate / 4;
    std::ofstream out(file, std::ios::binary);
    out << "RIFF";
    // The size of all that follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the
    // data header, then 2756 samples, 2792 in all.
    put(out, 36 + length, 4);
    out << "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);  // PCM
    put(out, 1, 2);  // mono
    put(out, rate, 4);
    put(out, rate, 4);  // bytes per second
    put(out, 1, 2);     // block size
    put(out, 8, 2);     // bits per sample
    out << "data";
    put(out, length, 4);
    // 8-bit PCM is unsigned, so silence is the midpoint 128, not 0.
    for (std::uint32_t i = 0; i < length; i++) out.put(static_cast<char>(128));
    if (!out) throw std::runtime_error("cannot write " + file);
}

}  // namespace

GameFiles::GameFiles(const Sizes& s) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory_.path());

    // Each picture saved as <n>.bmp, n its index in the game's datafile, and packed in that order.
    BITMAP* pictures[PICTURES] = {};
    pictures[TITULO_BMP] = patterned(s.titleW, s.titleH, 0);
    // Must follow patterned, which puts the mask colour at (0, 0).
    putpixel(pictures[TITULO_BMP], TITLE_PROBE_X, TITLE_PROBE_Y, makecol(255, 255, 0));
    pictures[PIEZA_IZQUIERDA_BMP] = patterned(s.L, s.Lh, 1);
    pictures[LOGO_BMP] = patterned(s.W, s.H, 2);
    pictures[PIEZA_DERECHA_BMP] = patterned(s.R, s.H, 3);
    pictures[EMBLEMA_BMP] = patterned(s.E, s.H, 4);
    std::string files;
    for (int n = 0; n < PICTURES; n++) {
        files += " " + std::to_string(n) + ".bmp";
        save(std::to_string(n) + ".bmp", pictures[n]);
    }
    Process::run(std::string(ALLEGRO_DAT_PROGRAM) + " -n0 -s1 -a -bpp 32 -t BMP velmorandia.dat" + files +
                 " >dat.log 2>&1");
    saveSound("inicio.wav");
}

GameFiles::~GameFiles() {
    // Runs before the member directory_ is destroyed, so the process has left the scratch
    // directory by then.
    std::filesystem::current_path(previous_);
}

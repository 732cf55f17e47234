/*
 * Turns what Allegro draws or loads into plain values for a test to compare: bitmaps become RGB
 * images, and a sound file becomes the span of seconds in which it is not silent. Whatever creates
 * a bitmap or loads a file here starts the library first. Drawing goes to a 32-bit memory bitmap,
 * which picture() reads back and which is destroyed before the function returns, so the caller has
 * nothing to free. Bitmaps taken from a Datafile stay its property and last only as long as it
 * does.
 */
#include "allegro_pictures.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace allegro_pictures {

void startWithoutDisplay() {
    static bool started = false;
    if (started) return;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) throw std::runtime_error("install_allegro");
    set_color_depth(32);
    // Set only after success, so a failed start throws and the next call tries again.
    started = true;
}

Image picture(BITMAP* bitmap) {
    Image image(bitmap->w, bitmap->h);
    for (int y = 0; y < bitmap->h; y++)
        for (int x = 0; x < bitmap->w; x++) {
            // The 32-bit getters fit only a 32-bit bitmap; nothing here checks the depth.
            const int c = getpixel(bitmap, x, y);
            image.set(x, y, Rgb{getr32(c), getg32(c), getb32(c)});
        }
    return image;
}

Image text(const std::string& text) {
    startWithoutDisplay();
    BITMAP* bitmap = create_bitmap_ex(32, text_length(font, text.c_str()), text_height(font));
    textout_ex(bitmap, font, text.c_str(), 0, 0, makecol32(255, 255, 255), makecol32(0, 0, 0));
    Image image = picture(bitmap);
    destroy_bitmap(bitmap);
    return image;
}

Datafile::Datafile(const std::string& path) {
    startWithoutDisplay();
    data_ = load_datafile(path.c_str());
    if (!data_) throw std::runtime_error("cannot load " + path);
}

Datafile::~Datafile() {
    unload_datafile(data_);
}

BITMAP* Datafile::bitmap(int object) const {
    // The array carries no length, only a DAT_END entry, so the walk stops there: asking five
    // objects for number 5 meets it at i = 5 and throws.
    for (int i = 0; i <= object; i++)
        if (data_[i].type == DAT_END) throw std::runtime_error("no object " + std::to_string(object));
    if (data_[object].type != DAT_BITMAP)
        throw std::runtime_error("object " + std::to_string(object) + " is no bitmap");
    return static_cast<BITMAP*>(data_[object].dat);
}

Image spritesOnBlack(int width, int height, const std::vector<Sprite>& sprites) {
    startWithoutDisplay();
    BITMAP* canvas = create_bitmap_ex(32, width, height);
    clear_to_color(canvas, makecol32(0, 0, 0));
    for (const Sprite& sprite : sprites) draw_sprite(canvas, sprite.bitmap, sprite.x, sprite.y);
    Image image = picture(canvas);
    destroy_bitmap(canvas);
    return image;
}

std::optional<Audible> audibleSample(const std::string& path) {
    startWithoutDisplay();
    SAMPLE* sample = load_sample(path.c_str());
    if (!sample) throw std::runtime_error("cannot load " + path);
    // The length counts frames: 1000 stereo frames hold 2000 values.
    const long values = static_cast<long>(sample->len) * (sample->stereo ? 2 : 1);
    long first = -1;
    long last = -1;
    for (long i = 0; i < values; i++) {
        // The library keeps samples unsigned: silence is the middle value.
        const bool silent = sample->bits == 8 ? static_cast<const uint8_t*>(sample->data)[i] == 0x80
                                              : static_cast<const uint16_t*>(sample->data)[i] == 0x8000;
        if (!silent) {
            if (first < 0) first = i;
            last = i;
        }
    }
    const int perFrame = sample->stereo ? 2 : 1;
    const double rate = sample->freq;
    destroy_sample(sample);
    if (first < 0) return std::nullopt;
    // Whole frames: a stereo value belongs to the frame it is part of.
    const long firstFrame = first / perFrame;
    // The end is exclusive. In stereo, first = 5 and last = 8 give frames 2 to 4, so the span runs
    // from 2 / rate to 5 / rate.
    const long endFrame = last / perFrame + 1;
    return Audible{static_cast<double>(firstFrame) / rate, static_cast<double>(endFrame) / rate};
}

}  // namespace allegro_pictures

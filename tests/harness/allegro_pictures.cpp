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
    started = true;
}

Image fromBitmap(BITMAP* bitmap) {
    Image image(bitmap->w, bitmap->h);
    for (int y = 0; y < bitmap->h; y++)
        for (int x = 0; x < bitmap->w; x++) {
            const int c = getpixel(bitmap, x, y);
            image.set(x, y, Rgb{getr32(c), getg32(c), getb32(c)});
        }
    return image;
}

Image text(const std::string& text) {
    startWithoutDisplay();
    BITMAP* bitmap = create_bitmap_ex(32, text_length(font, text.c_str()), text_height(font));
    textout_ex(bitmap, font, text.c_str(), 0, 0, makecol32(255, 255, 255), makecol32(0, 0, 0));
    Image image = fromBitmap(bitmap);
    destroy_bitmap(bitmap);
    return image;
}

}  // namespace allegro_pictures

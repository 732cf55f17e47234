#ifndef HARNESS_ALLEGRO_PICTURES_H
#define HARNESS_ALLEGRO_PICTURES_H

#include <optional>
#include <string>
#include <vector>

#include "image.h"
#include "recorded_sound.h"

struct BITMAP;
struct DATAFILE;

// What the library itself draws and loads, computed in the test process so that
// screenshots are compared with the library's own output, not with stored
// pictures of the program.
namespace allegro_pictures {

// Starts the library without a display, at colour depth 32; idempotent.
void startWithoutDisplay();

// The built-in font's rendering of |text|, white on opaque black.
Image text(const std::string& text);

Image picture(BITMAP* bitmap);

// A datafile as the library loads it at colour depth 32.
class Datafile {
public:
    explicit Datafile(const std::string& path);
    ~Datafile();
    Datafile(const Datafile&) = delete;
    Datafile& operator=(const Datafile&) = delete;

    BITMAP* bitmap(int object) const;

private:
    DATAFILE* data_;
};

struct Sprite {
    BITMAP* bitmap;
    int x, y;
};

// A black |width| x |height| picture with the sprites drawn on it in order by the
// library's draw_sprite, which leaves out their pixels in the mask colour.
Image spritesOnBlack(int width, int height, const std::vector<Sprite>& sprites);

// The audible part of a sound file as the library loads it; none when all is silence.
std::optional<Audible> audibleSample(const std::string& path);

}  // namespace allegro_pictures

#endif

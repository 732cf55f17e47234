#ifndef HARNESS_ALLEGRO_PICTURES_H
#define HARNESS_ALLEGRO_PICTURES_H

#include <string>

#include "image.h"

// What the library itself draws, computed in the test process so that
// screenshots are compared with the library's own output, not with stored
// pictures of the program.
namespace allegro_pictures {

// Starts the library without a display, at colour depth 32; idempotent.
void startWithoutDisplay();

// The built-in font's rendering of |text|, white on opaque black.
Image text(const std::string& text);

}  // namespace allegro_pictures

#endif

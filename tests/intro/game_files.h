#ifndef INTRO_GAME_FILES_H
#define INTRO_GAME_FILES_H

#include <string>

#include "scratch_directory.h"

// Sizes of the intro's pictures: W x H the assembled logo, E the emblem's
// width, L x Lh the left piece, R the right piece's width; the emblem and the
// right piece are H high.
struct Sizes {
    int W, H, E, L, Lh, R;
    int titleW = 64;
    int titleH = 48;
};

// Canvas 400 x 100, emblem 200 wide, both pieces 150 x 100.
const Sizes SAMPLE_SIZES{400, 100, 200, 150, 100, 150};

// Where the title has the colour (255, 255, 0), whose brightness value is 255.
const int TITLE_PROBE_X = 0;
const int TITLE_PROBE_Y = 0;

// A scratch working directory holding a velmorandia.dat, made with the
// library's dat tool from patterned pictures of the given sizes, and a short
// inicio.wav; it is the working directory while the object lives.
class GameFiles {
public:
    explicit GameFiles(const Sizes& sizes);
    ~GameFiles();
    GameFiles(const GameFiles&) = delete;
    GameFiles& operator=(const GameFiles&) = delete;

private:
    std::string previous_;
    ScratchDirectory directory_{"intro"};
};

#endif

#include "intro_pictures.h"

namespace {
const int TITLE = 0;
const int LEFT_PIECE = 1;
const int ASSEMBLED_LOGO = 2;
const int RIGHT_PIECE = 3;
const int INITIAL_LOGO = 4;

// Text drawn centred on x with its top at y, as the library's textprintf_centre_ex places it.
Area centredText(const Image& text, int x, int y) {
    return {x - text.width() / 2, y, text.width(), text.height()};
}
}  // namespace

IntroPictures::IntroPictures(const std::string& runDirectory)
    : datafile_(std::make_unique<allegro_pictures::Datafile>(runDirectory + "/velmorandia.dat")) {
    using allegro_pictures::picture;
    const allegro_pictures::Datafile& data = *datafile_;
    title = picture(data.bitmap(TITLE));
    leftPiece = picture(data.bitmap(LEFT_PIECE));
    assembledLogo = picture(data.bitmap(ASSEMBLED_LOGO));
    rightPiece = picture(data.bitmap(RIGHT_PIECE));
    initialLogo = picture(data.bitmap(INITIAL_LOGO));

    // Each term halved on its own, as the layout does.
    const int w = assembledLogo.width();
    const int i = initialLogo.width();
    posY = SCREEN_HEIGHT / 2 - leftPiece.height() / 2;
    posX = SCREEN_WIDTH / 2 - w / 2;
    rightStart = w / 2 - i / 2;
    rightTarget = (w / 2) * 2 - rightPiece.width();
    leftStart = w / 2 + i / 2 - leftPiece.width();
    initialX = SCREEN_WIDTH / 2 - i / 2;

    firstLogoScreen =
        allegro_pictures::spritesOnBlack(SCREEN_WIDTH, SCREEN_HEIGHT, {{data.bitmap(INITIAL_LOGO), initialX, posY}});
    assembledScreen = withCanvas(firstLogoScreen, allegro_pictures::spritesOnBlack(
                                                      w, assembledLogo.height(), {{data.bitmap(ASSEMBLED_LOGO), 0, 0}}));
    caption = allegro_pictures::text("Presenta...");
    prompt = allegro_pictures::text("- Pulsa Escape para Salir -");
}

Area IntroPictures::titleArea() const {
    return {SCREEN_WIDTH / 2 - title.width() / 2, SCREEN_HEIGHT / 2 - title.height() / 2, title.width(),
            title.height()};
}

Area IntroPictures::captionBox() const {
    return centredText(caption, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
}

Area IntroPictures::promptBox() const {
    return centredText(prompt, SCREEN_WIDTH / 2, SCREEN_HEIGHT - 10);
}

Image IntroPictures::slideCanvas(int left, int right) const {
    return allegro_pictures::spritesOnBlack(assembledLogo.width(), assembledLogo.height(),
                                            {{datafile_->bitmap(LEFT_PIECE), left, 0},
                                             {datafile_->bitmap(RIGHT_PIECE), right, 0}});
}

Image IntroPictures::withCanvas(Image picture, const Image& canvas) const {
    const Area place = this->canvas();
    for (int y = 0; y < canvas.height(); y++)
        for (int x = 0; x < canvas.width(); x++)
            if (screen().contains(place.x + x, place.y + y))
                picture.set(place.x + x, place.y + y, canvas.at(x, y));
    return picture;
}

/*
 * Loads the intro's pictures from the datafile, derives the layout from their sizes and composes
 * the screens expected at the fixed moments. The constructor works in that order because each step
 * reads the one before. The datafile stays open in the object, as slideCanvas draws the pieces
 * from it again for each frame asked for.
 */
#include "intro_pictures.h"

#include "velmorandia_dat.h"

namespace {

// Text drawn centred on x with its top at y, as the library's textprintf_centre_ex places it.
Area centredText(const Image& text, int x, int y) {
    return {x - text.width() / 2, y, text.width(), text.height()};
}
}  // namespace

IntroPictures::IntroPictures(const std::string& runDirectory)
    : datafile_(std::make_unique<allegro_pictures::Datafile>(runDirectory + "/velmorandia.dat")) {
    using allegro_pictures::picture;
    const allegro_pictures::Datafile& data = *datafile_;
    title = picture(data.bitmap(TITULO_BMP));
    leftPiece = picture(data.bitmap(PIEZA_IZQUIERDA_BMP));
    assembledLogo = picture(data.bitmap(LOGO_BMP));
    rightPiece = picture(data.bitmap(PIEZA_DERECHA_BMP));
    emblem = picture(data.bitmap(EMBLEMA_BMP));

    // Each term halved on its own, as the layout does.
    const int w = assembledLogo.width();
    const int e = emblem.width();
    posY = SCREEN_HEIGHT / 2 - leftPiece.height() / 2;
    posX = SCREEN_WIDTH / 2 - w / 2;
    // The piece positions count from the canvas's left edge, not the screen's: posX + rightStart
    // equals emblemX, so the right piece starts at the emblem's left edge.
    rightStart = w / 2 - e / 2;
    // Halving before doubling drops an odd pixel: a logo 301 wide puts the right piece's right
    // edge at 300.
    rightTarget = (w / 2) * 2 - rightPiece.width();
    leftStart = w / 2 + e / 2 - leftPiece.width();
    emblemX = SCREEN_WIDTH / 2 - e / 2;

    firstLogoScreen =
        allegro_pictures::spritesOnBlack(SCREEN_WIDTH, SCREEN_HEIGHT, {{data.bitmap(EMBLEMA_BMP), emblemX, posY}});
    // withCanvas takes its place from posX, posY and the logo's size, so these must be set by now.
    assembledScreen = withCanvas(
        firstLogoScreen, allegro_pictures::spritesOnBlack(w, assembledLogo.height(), {{data.bitmap(LOGO_BMP), 0, 0}}));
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
    return allegro_pictures::spritesOnBlack(
        assembledLogo.width(), assembledLogo.height(),
        {{datafile_->bitmap(PIEZA_IZQUIERDA_BMP), left, 0}, {datafile_->bitmap(PIEZA_DERECHA_BMP), right, 0}});
}

Image IntroPictures::withCanvas(Image picture, const Image& canvas) const {
    // The parameter hides the method of the same name, hence this->.
    const Area place = this->canvas();
    for (int y = 0; y < canvas.height(); y++)
        for (int x = 0; x < canvas.width(); x++)
            if (screen().contains(place.x + x, place.y + y)) picture.set(place.x + x, place.y + y, canvas.at(x, y));
    return picture;
}

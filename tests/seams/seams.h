#ifndef SEAMS_SEAMS_H
#define SEAMS_SEAMS_H

#include <allegro.h>

class ArchivoDatos;

// Link-time seams on the library and C runtime calls of the intro: linked
// with -Wl,--wrap=<function> for each (the target velmorandia_seams adds
// them), every such call of code in the executable reaches the observer
// installed here; the library's own internal calls do not. The observer
// forwards to the real function unless it overrides the call.
namespace seams {

class Observer {
public:
    virtual int rand();
    virtual void srand(unsigned int seed);
    virtual void rest(unsigned int time);
    // The game's load of its datafile, ArchivoDatos::cargar, wrapped by its linker name.
    virtual DATAFILE* loadGameDatafile(ArchivoDatos* archivo, int imagenes);
    virtual void unloadDatafile(DATAFILE* datos);
    virtual BITMAP* createBitmap(int width, int height);
    virtual void destroyBitmap(BITMAP* bitmap);
    virtual void clearBitmap(BITMAP* bitmap);
    virtual void blit(BITMAP* source, BITMAP* dest, int sourceX, int sourceY, int destX, int destY, int width,
                      int height);
    virtual void drawingMode(int mode, BITMAP* pattern, int xAnchor, int yAnchor);
    virtual int makecol(int red, int green, int blue);
    virtual void setBurnBlender(int r, int g, int b, int a);
    virtual void setWriteAlphaBlender();
    virtual void setAlphaBlender();
    // textprintf_centre_ex with its text already formatted.
    virtual void textprintfCentreEx(BITMAP* bitmap, const FONT* f, int x, int y, int colour, int background,
                                    const char* text);
    virtual SAMPLE* loadSample(const char* filename);
    virtual int playSample(const SAMPLE* sample, int volume, int pan, int frequency, int loop);
    virtual void destroySample(SAMPLE* sample);

protected:
    // Trivial, so that the forwarding observer outlives every static object that still draws.
    ~Observer() = default;
};

// Every wrapped call goes to |observer| from now on; null forwards them all.
void observe(Observer* observer);

}  // namespace seams

#endif

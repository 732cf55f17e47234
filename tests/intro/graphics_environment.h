#ifndef INTRO_GRAPHICS_ENVIRONMENT_H
#define INTRO_GRAPHICS_ENVIRONMENT_H

// Every test of the intro runs with the library started on a private X
// server, sound on the library's "none" driver, 32-bit colour and the
// program's full-screen 1024 x 768 mode.
void setProgramGraphicsMode();

#endif

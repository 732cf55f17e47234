#ifndef BENCH_SWITCH_TIMING_H
#define BENCH_SWITCH_TIMING_H

#include <string>

#include "intro_pictures.h"
#include "x_server.h"

// From Alt+Enter's Enter to the whole picture shown in the new form, into the window and back,
// at the prompt, where the picture is still, for |rounds| rounds on the game's |window|, full on the screen at first;
// printed on one line after |desktop|. A screenshot of the window a few milliseconds apart tells when the picture is
// there, so each figure is late by up to one.
void printSwitchTimes(const char* desktop, const XServer& server, unsigned long window, const IntroPictures& intro,
                      int rounds);
// Once the game's full screen shows the prompt: the switch times of its window, of class
// |windowClass|, five rounds; then Escape.
void measureAtThePrompt(const char* desktop, const XServer& server, const IntroPictures& intro,
                        const std::string& windowClass);

#endif

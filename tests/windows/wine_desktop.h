#ifndef WINDOWS_WINE_DESKTOP_H
#define WINDOWS_WINE_DESKTOP_H

#include <vector>

#include "x_server.h"

// The game under Wine on a desktop with a window manager, as the window manager shows it.
namespace wine_desktop {

// The managed windows of the game: Wine gives them the executable's class.
std::vector<unsigned long> gameWindows(const XServer& server);
// The first managed window once there is one, such as a terminal started first; 0 when none comes.
unsigned long firstManaged(const XServer& server);
// Whether |window| becomes the active one with the keyboard's focus within a few seconds.
bool becomesActive(const XServer& server, unsigned long window);

}  // namespace wine_desktop

#endif

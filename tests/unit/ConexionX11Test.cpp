// The X error handler on the real library on a private X server: an error of
// another connection of the process goes to the handler that was there before,
// and the game plays on.
#include <gtest/gtest.h>
// After the test framework, whose names the X headers' macros (None) would replace.
#include <X11/Xlib.h>
#include <allegro.h>

#include <cstdlib>
#include <iostream>

#include "ConexionX11.h"
#include "x_server.h"

namespace {

int errorsBefore = 0;

int countError(Display* /*display*/, XErrorEvent* /*error*/) {
    errorsBefore++;
    return 0;
}

// What the game would tell before it ends: here, that the test fails so.
void lost() {
    std::cerr << "the game's handler took another connection's error for its own and ends the process\n";
}

TEST(ConexionX11, AnErrorOfAnotherConnectionGoesToTheHandlerSetBefore) {
    const XServer server;
    setenv("DISPLAY", server.display().c_str(), 1);
    ASSERT_EQ(0, allegro_init()) << allegro_error;
    XSetErrorHandler(countError);
    ConexionX11::vigilar(lost);

    Display* other = XOpenDisplay(server.display().c_str());
    ASSERT_NE(nullptr, other);
    // A window that does not exist: BadWindow, on this connection only.
    XUnmapWindow(other, static_cast<Window>(0x1fffffff));
    XSync(other, False);
    EXPECT_EQ(1, errorsBefore);
    XCloseDisplay(other);
    allegro_exit();
}

}  // namespace

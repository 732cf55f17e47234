// The desktop's close on the real library on a private X server: taken by the
// library's input thread while the main thread draws, it ends the next wait at
// once instead of after it.
#include <gtest/gtest.h>

#include <allegro.h>
#include <xalleg.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "Interrupcion.h"
#include "x_server.h"

namespace {

// Far below the 2 s the intro waits between its pictures, which a player would notice.
constexpr std::chrono::milliseconds AT_ONCE{500};

TEST(Interrupcion, ACloseThatComesWhileAFrameIsDrawnEndsTheNextWaitAtOnce) {
    const XServer server;
    setenv("DISPLAY", server.display().c_str(), 1);
    ASSERT_EQ(0, allegro_init()) << allegro_error;
    ASSERT_EQ(0, install_timer()) << "rest() sleeps on the library's timer";
    Interrupcion::instalar();
    ASSERT_NE(nullptr, _xwin.close_button_callback);

    // Outside a wait, as while a frame is drawn, from the thread that reads the window's events.
    std::thread(_xwin.close_button_callback).join();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(Interrupcion::esperar(2000), Interrupcion::Cierre);
    EXPECT_LT(std::chrono::steady_clock::now() - start, AT_ONCE) << "the close slept through the wait";
    allegro_exit();
}

}  // namespace

/*
 * Starts the X server and the library once for the whole test run, in an order that matters:
 * DISPLAY must name the server before install_allegro connects to it.
 */
#include "graphics_environment.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "x_server.h"

void setProgramGraphicsMode() {
    set_color_depth(32);
    ASSERT_EQ(0, set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 1024, 768, 0, 0)) << allegro_error;
}

namespace {

class GraphicsEnvironment : public testing::Environment {
public:
    void SetUp() override {
        server_ = std::make_unique<XServer>();
        setenv("DISPLAY", server_->display().c_str(), 1);
        ASSERT_EQ(0, install_allegro(SYSTEM_AUTODETECT, &errno, atexit)) << allegro_error;
        ASSERT_EQ(0, install_sound(DIGI_NONE, MIDI_NONE, nullptr)) << allegro_error;
        setProgramGraphicsMode();
    }

    void TearDown() override {
        // The library closes its display connection while the server still runs.
        allegro_exit();
        server_.reset();
    }

private:
    std::unique_ptr<XServer> server_;
};

// Registered during static initialisation, before main runs the tests; googletest owns and deletes
// the object.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new GraphicsEnvironment);

}  // namespace

// The presenting thread's hand-off: what is asked of it while it presents comes
// together in the one present that follows, exposures united, and nothing is
// presented before the window is first exposed.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "PantallaPresentador.h"
#include "rectangles.h"

namespace {

// The presents the thread made, each held until the test lets it end.
struct Presents {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<PantallaRectangulo> exposed;  // what each present was given, in order
    size_t allowed = 0;                       // how many may end

    void waitUntilEntered(size_t count) {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return exposed.size() >= count; });
    }
    // Whether |count| presents began within |time|.
    bool enteredWithin(size_t count, std::chrono::milliseconds time) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, time, [&] { return exposed.size() >= count; });
    }
    void clear() {
        std::lock_guard<std::mutex> hold(lock);
        exposed.clear();
        allowed = 0;
    }
    void allow(size_t count) {
        {
            std::lock_guard<std::mutex> hold(lock);
            allowed = count;
        }
        changed.notify_all();
    }
} presents;

void present(const PantallaRectangulo& exposed) {
    std::unique_lock<std::mutex> hold(presents.lock);
    presents.exposed.push_back(exposed);
    const size_t index = presents.exposed.size();
    presents.changed.notify_all();
    presents.changed.wait(hold, [&] { return presents.allowed >= index; });
}

TEST(PantallaPresentador, WhatIsAskedDuringAPresentComesTogetherInTheNextOne) {
    presents.clear();
    PantallaPresentador presentador(present);
    ASSERT_TRUE(presentador.arrancar());
    presentador.expuesta({0, 0, 1920, 1080});
    presents.waitUntilEntered(1);

    // While the first present is in the window system: drawings and two exposures.
    presentador.pedir();
    presentador.expuesta({100, 0, 10, 10});
    presentador.pedir();
    presentador.expuesta({0, 100, 20, 10});
    presentador.pedir();
    presents.allow(2);
    presents.waitUntilEntered(2);
    presents.allow(SIZE_MAX);
    presentador.parar();

    ASSERT_EQ(2U, presents.exposed.size()) << "the requests made during a present were not coalesced into one";
    EXPECT_EQ((PantallaRectangulo{0, 0, 1920, 1080}), presents.exposed[0]);
    EXPECT_EQ((PantallaRectangulo{0, 0, 110, 110}), presents.exposed[1]) << "the exposures were not united";
    EXPECT_EQ(2, presentador.cifras().cuantas);
}

TEST(PantallaPresentador, NothingIsPresentedBeforeTheWindowIsFirstExposed) {
    presents.clear();
    PantallaPresentador presentador(present);
    ASSERT_TRUE(presentador.arrancar());
    presentador.pedir();
    // Time for the thread to present, which it must not.
    EXPECT_FALSE(presents.enteredWithin(1, std::chrono::milliseconds(100))) << "a present came before the exposure";
    presentador.expuesta({0, 0, 1024, 768});
    presents.waitUntilEntered(1);
    presents.allow(SIZE_MAX);
    presentador.parar();
    EXPECT_EQ((PantallaRectangulo{0, 0, 1024, 768}), presents.exposed[0]) << "the first present is not the exposure's";
}

}  // namespace

// The library alone waiting as the game waits at its prompt: started with
// the timer, polling every 20 ms until it is killed. Beside the game it shows
// how much of the idle processor time is the library's own.
#include <allegro.h>

int main() {
    allegro_init();
    install_timer();
    while (!key[KEY_ESC]) {
        rest(20);
    }
    return 0;
}
END_OF_MAIN()

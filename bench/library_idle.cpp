// The library alone waiting as the game waits at its prompt: started with
// the timer, polling every 20 ms until it is killed. Beside the game it shows
// how much of the idle processor time is the library's own. With an argument
// ("sound") the sound is installed as the game installs it, playing nothing.
#include <allegro.h>

int main(int argc, char** /*argv*/) {
    allegro_init();
    install_timer();
    if (argc > 1) {
        install_sound(DIGI_AUTODETECT, MIDI_NONE, "");
    }
    while (!key[KEY_ESC]) {
        rest(20);
    }
    return 0;
}
END_OF_MAIN()

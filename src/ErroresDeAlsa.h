#ifndef ERRORESDEALSA_H
#define ERRORESDEALSA_H

// The sound library's own error lines: one for every device that its configuration names and
// cannot open (eight on a machine without a sound card), and for a mixer it cannot find, all
// on standard error, where a player reads them as the game's. They mean no more to the game
// than that it plays without sound, which it says itself.
class ErroresDeAlsa {
public:
    // Before the library's sound driver opens anything.
    static void silenciar();
};

#endif

// Makes the Wine prefix that every Windows test of a run copies: the wine_prefix fixture's setup.
#include <cstdio>
#include <exception>

#include "wine_prefix.h"

int main() {
    try {
        WinePrefix::makeShared(VELMORANDIA_WINE_PREFIX);
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "make_wine_prefix: %s\n", failure.what());
        return 1;
    }
}

/*
 * Keeps an xterm running for as long as the object lives.
 */
#include "terminal.h"

#include <string>
#include <vector>

using namespace std::chrono_literals;

// directory_ is declared before process_, so its path exists here.
Terminal::Terminal(const XServer& server)
    : process_(std::vector<std::string>{"xterm", "-geometry", "40x10+20+20"}, directory_.path(),
               {{"DISPLAY", server.display()}}, directory_.path() + "/out", directory_.path() + "/err") {
}

Terminal::~Terminal() {
    process_.stop(2s);
}
